// PageObject: a leaf of the page tree and the public IPage. Its content
// stream is written when the page ends; the page object itself at
// finalize, when its parent is known, right after its resource dictionary.
#ifndef FOLVANE_PDF_DOCUMENT_PAGE_OBJECT_H
#define FOLVANE_PDF_DOCUMENT_PAGE_OBJECT_H

#include <folvane/document.h>

#include "pdf/document/tree_node_impl.h"
#include "pdf/objects/resource_list.h"

#include <memory>
#include <vector>

namespace kest {
namespace pdf {

class AnnotationImpl;
class CanvasImpl;
class PageTreeBuilder;

// The resource dictionary written last: a page that names the same
// resources (most pages of a report) refers to it instead of writing its
// own.
struct SharedResources {
    PackedResourceList list;
    double flip_height = 0;
    object_ref ref{-1, 0};
};
class PageCanvas;

class PageObject : public TreeNodeImpl, public IPage {
public:
    // handle is the canvas this page hands out; it outlives the page.
    PageObject(IDocServices& doc, double width, double height, PageCanvas& handle);
    ~PageObject() override;

    bool accept(IVisitor& v) override { return v.visit_page(*this); }

    void annotation_uri(double x, double y, double width, double height, const char* uri,
                        const char* style) override;
    void annotation_goto(double x, double y, double width, double height, const char* spec,
                         const char* style) override;
    void annotation_goto(double x, double y, double width, double height, int destination,
                         const char* style) override;
    ICanvas& canvas() override;
    // What writing the links would fail for, writing nothing.
    void check_annotations() const;
    void add_annotation(std::unique_ptr<AnnotationImpl> annotation);
    // Whether a link goes to a page at or after index pages (not made yet).
    bool links_ahead(std::size_t pages) const;
    // The parent in the page tree: a node numbered already, or the open
    // node of the tree that the page is written under at once.
    void set_parent(object_ref parent) { parent_ = parent; }
    void set_parent(PageTreeBuilder* tree) { tree_ = tree; }
    // Where the page finds the dictionary written last, and leaves its own.
    void set_shared_resources(SharedResources* shared) { shared_ = shared; }

    double width() const { return width_; }
    double height() const { return height_; }

    // Writes the canvas's content stream when something was drawn, keeps
    // its resource list packed, and destroys the canvas.
    void end_page();
    // What end_page would fail for, writing nothing.
    void check_end() const;
    bool has_contents() const { return contents_.first != -1; }

protected:
    // Writes the resource dictionary first.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    double width_;
    double height_;
    object_ref parent_{-1, 0};
    PageTreeBuilder* tree_ = nullptr;
    SharedResources* shared_ = nullptr;
    std::unique_ptr<CanvasImpl> canvas_;
    PageCanvas& handle_;
    object_ref contents_{-1, 0};
    PackedResourceList content_resources_;
    object_ref resources_{-1, 0};
    // Written just before the page, last created first.
    std::vector<std::unique_ptr<AnnotationImpl>> annotations_;
    std::vector<object_ref> annotation_refs_;
    // Its key in the ParentTree of a tagged document, -1 without one.
    int struct_parents_ = -1;
    // The page paints with transparency, under PDF/A-2 or 3: /Group.
    bool transparency_group_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
