/*
 * Carries one page from its first drawing call to its page dictionary. While the page is open it
 * gathers links and creates a canvas on demand; end_page writes the content and frees the canvas,
 * keeping only a reference and a packed resource list. on_before_output then writes the resource
 * dictionary and the annotations, and on_output builds the page dictionary from the references
 * gathered so far. That order matters, as each step uses what the one before left in the members.
 */
#include "pdf/document/page_object.h"

#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/document/page_canvas.h"
#include "pdf/canvas/resource_dictionary.h"
#include "pdf/canvas/struct_tree.h"
#include "pdf/canvas/transparency_use.h"
#include "pdf/document/page_tree_builder.h"
#include "pdf/navigation/annotation_impl.h"
#include "pdf/objects/pdfa_conformance.h"

#include <cmath>

namespace kest {
namespace pdf {

// The size tests are written as !(x > 0) because a comparison with NaN is false, so NaN is refused
// along with zero and negative sizes.
PageObject::PageObject(IDocServices& doc, double width, double height, PageCanvas& handle)
    : TreeNodeImpl(doc), width_(width), height_(height), handle_(handle)
{
    // The MediaBox of the page; a NaN or an infinity has no PDF syntax, and
    // a page without area shows nothing.
    if (!(width > 0) || !(height > 0) || !std::isfinite(width) || !std::isfinite(height))
        throw exception_invalid_value(msg_invalid_argument());
    // Comes after the size check, so a refused page is never announced to the structure tree.
    if (StructTree* tree = doc.struct_tree())
        tree->page_start(*this);
}

PageObject::~PageObject()
{
    // Covers a page destroyed without end_page: the handle outlives it and must not keep a pointer
    // to the canvas freed with this object.
    handle_.detach();
}

void PageObject::annotation_uri(double x, double y, double width, double height, const char* uri,
                                const char*)
{
    add_annotation(AnnotationImpl::create_uri(doc(), height_, x, y, width, height, uri));
}

void PageObject::annotation_goto(double x, double y, double width, double height,
                                 const char* spec, const char*)
{
    add_annotation(AnnotationImpl::create_goto(doc(), height_, x, y, width, height, spec));
}

void PageObject::annotation_goto(double x, double y, double width, double height,
                                 int destination, const char*)
{
    add_annotation(AnnotationImpl::create_goto(doc(), height_, x, y, width, height, destination));
}

// Takes ownership. The limit is tested with the count as it will be after the addition: with 4
// links present, 5 is passed.
void PageObject::add_annotation(std::unique_ptr<AnnotationImpl> annotation)
{
    // The page's /Annots array.
    doc().pdfa().limit_array(annotations_.size() + 1, "a page's links");
    // In a tagged document a link inside a Link element is its kid, and
    // takes the element's alternative text as its Contents.
    if (StructTree* tree = doc().struct_tree()) {
        tree->link_check();
        // Reserving first means the push_back below cannot fail on memory once the structure tree
        // has recorded the link.
        annotations_.reserve(annotations_.size() + 1);
        std::string contents;
        const int key = tree->link_added(*annotation, contents);
        annotation->set_structure(key, contents);
    }
    annotations_.push_back(std::move(annotation));
}

void PageObject::check_annotations() const
{
    // Runs from the last link to the first, the same order in which on_before_output writes them.
    for (auto it = annotations_.rbegin(); it != annotations_.rend(); ++it)
        (*it)->check();
}

// Tells whether a link leads to a page beyond the first given number, counting from 0: with pages
// at 3, target 2 is present and target 3 is ahead.
bool PageObject::links_ahead(std::size_t pages) const
{
    for (const auto& a : annotations_) {
        const int target = a->target_page();
        // The sign test has to come first, as a negative target cast to size_t would become a huge
        // page number.
        if (target >= 0 && static_cast<std::size_t>(target) >= pages)
            return true;
    }
    return false;
}

// Created on the first call; later calls while the page is open return the same handle. The
// topdown flip maps y to height - y: on a page 842 high, 0 becomes 842 and 100 becomes 742.
ICanvas& PageObject::canvas()
{
    if (!canvas_) {
        std::unique_ptr<CanvasImpl> c = doc().create_canvas();
        c->set_page_canvas();
        c->set_struct_tree(doc().struct_tree());
        // The flip comes before anything the caller draws.
        if (doc().topdown())
            c->transform(1, 0, 0, -1, 0, height_);
        // Stored and attached only after the setup has succeeded, so a failure above leaves the
        // page without a canvas and the handle detached.
        canvas_ = std::move(c);
        handle_.attach(canvas_.get());
    }
    return handle_;
}

void PageObject::check_end() const
{
    if (StructTree* tree = const_cast<PageObject*>(this)->doc().struct_tree())
        tree->page_check_end();
}

void PageObject::end_page()
{
    // Done before the early return, so that the tree also learns of the end of a page that never
    // had a canvas; it gets a null pointer then.
    if (StructTree* tree = doc().struct_tree())
        struct_parents_ = tree->page_end(canvas_.get());
    if (!canvas_)
        return;
    // The canvas handed out refuses calls from now on, also when the
    // output below fails.
    handle_.detach();
    // An empty stream is not written, and the page then gets no Contents entry.
    if (!canvas_->content_stream().is_empty()) {
        canvas_->output();
        contents_ = object_ref(canvas_->object_number(), canvas_->generation_number());
        if (const std::shared_ptr<ResourceList>& list = canvas_->resource_list()) {
            // PDF/A-2 and 3: a page that paints with transparency says the
            // space it blends in (ISO 19005-2, 6.2.10.3), that of the
            // output intent.
            transparency_group_ = doc().pdfa().part() >= 2 && uses_transparency(doc(), *list);
            // The canvas is freed below, while the resource dictionary is written only in
            // on_before_output; the packed list carries the resources across.
            content_resources_ = PackedResourceList(*list);
        }
    }
    canvas_.reset();
}

bool PageObject::on_before_output()
{
    if (has_contents() && !content_resources_.empty()) {
        // The flip height is part of the match below, because it is passed to
        // write_resource_dictionary. Topdown pages of heights 842 and 595 do not share a
        // dictionary even with equal lists; without topdown both use 0 and can.
        const double flip = doc().topdown() ? height_ : 0;
        if (shared_ && shared_->ref.first != -1 && shared_->flip_height == flip &&
            shared_->list == content_resources_) {
            resources_ = shared_->ref;
        } else {
            boost::optional<object_ref> r =
                write_resource_dictionary(doc(), content_resources_.unpack(), flip);
            // Without a result resources_ stays unset, and on_output writes an empty dictionary.
            if (r) {
                resources_ = *r;
                if (shared_) {
                    // Only the latest dictionary is remembered: for pages with lists A, B, A the
                    // third is written anew. The list is moved out last, after unpack has used it.
                    shared_->list = std::move(content_resources_);
                    shared_->flip_height = flip;
                    shared_->ref = *r;
                }
            }
        }
        content_resources_ = PackedResourceList();
    }
    annotation_refs_.reserve(annotations_.size());
    for (auto it = annotations_.rbegin(); it != annotations_.rend(); ++it) {
        (*it)->output();
        // The reference is saved here because the annotation objects are freed right after the
        // loop.
        annotation_refs_.push_back((*it)->ref());
    }
    annotations_.clear();
    annotations_.shrink_to_fit();
    return true;
}

void PageObject::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Page");
    b.name("Parent");
    b.space();
    // The tree builder, if there is one, decides the parent; parent_ serves otherwise.
    fmt.reference(tree_ ? tree_->next_parent() : parent_);
    b.name("MediaBox");
    b.array_start();
    b.integer(0);
    b.space();
    b.integer(0);
    b.space();
    b.real(width_);
    b.space();
    b.real(height_);
    b.array_end();
    if (has_contents()) {
        b.name("Contents");
        b.space();
        fmt.reference(contents_);
    }
    // Written even when the page uses no resources, since a page without the key would inherit
    // that of its parent node.
    b.name("Resources");
    if (resources_.first != -1) {
        b.space();
        fmt.reference(resources_);
    } else {
        b.dict_start();
        b.dict_end();
    }
    if (!annotation_refs_.empty()) {
        b.name("Annots");
        fmt.reference_array(annotation_refs_);
        // Tagged: the links are visited in the order of the structure.
        // /Tabs is PDF 1.5; PDF/UA-1 (7.18.3) wants it in every version,
        // and older readers pass over the key.
        StructTree* tree = doc().struct_tree();
        if (tree && (doc().pdf_version() >= 5 || tree->pdfua())) {
            b.name("Tabs");
            b.name("S");
        }
    }
    if (transparency_group_) {
        const int n = doc().pdfa().intent_components();
        b.name("Group");
        b.dict_start();
        b.name("Type");
        b.name("Group");
        b.name("S");
        b.name("Transparency");
        b.name("CS");
        // Any count other than 4 or 1 falls to DeviceRGB.
        b.name(n == 4 ? "DeviceCMYK" : n == 1 ? "DeviceGray" : "DeviceRGB");
        b.dict_end();
    }
    // -1 means that the structure tree gave this page no key.
    if (struct_parents_ != -1) {
        b.name("StructParents");
        b.space();
        b.integer(struct_parents_);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
