// StructTree: the logical structure of a tagged document (PDF Reference,
// 10.6 and 10.7). Elements open and close as the canvas calls nest; what a
// page draws inside an element becomes a marked-content sequence with an
// MCID that the element lists among its kids. An element is written when it
// closes, the ParentTree entry of a page when the page ends, in leaves of a
// number tree written as they fill: the document keeps the open elements,
// the top level's kids, the entries of the leaf being filled and one
// reference per leaf, never a page's content.
#ifndef FOLVANE_PDF_CANVAS_STRUCT_TREE_H
#define FOLVANE_PDF_CANVAS_STRUCT_TREE_H

#include "pdf/objects/indirect_object.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

class CanvasImpl;

// What a canvas is about to draw, for the marked content around it.
enum struct_content { content_text, content_image, content_vector };

class StructTree {
public:
    // pdfua: refuse at the call what PDF/UA-1 forbids.
    StructTree(IDocServices& doc, bool pdfua);
    ~StructTree();

    bool pdfua() const { return pdfua_; }

    // The canvas calls (ICanvas::tag_open and the others).
    void tag_open(CanvasImpl& canvas, const char* role, const char* options);
    void tag_set(const char* key, const char* value);
    void tag_close(CanvasImpl& canvas);
    void artifact_open(CanvasImpl& canvas, const char* options);
    void artifact_close(CanvasImpl& canvas);

    // Before the page's canvas draws content of kind: begins the marked
    // content of the innermost open element when none is open; with
    // pdfua, refuses text and images outside any element or artifact and
    // wraps vector art there in an artifact, ended by content_end.
    void content_start(CanvasImpl& canvas, struct_content kind)
    {
        if (artifact_ == artifact_none && !sequence_open_)
            begin_content(canvas, kind);
    }
    void content_check(struct_content kind) const
    {
        if (pdfua_ && kind != content_vector && artifact_ == artifact_none && open_.empty())
            refuse_untagged();
    }
    // After a path is painted or a shading applied.
    void content_end(CanvasImpl& canvas)
    {
        if (artifact_ == artifact_auto)
            end_auto_artifact(canvas);
    }

    // The page cycle. page_start takes the page object; page_check_end
    // throws what page_end would, before anything is written;
    // page_end ends the open marked content on the page's canvas (null:
    // nothing drawn), writes the page's ParentTree entry and returns its
    // key for /StructParents, -1 when the page has no marked content.
    void page_start(IIndirectObject& page);
    void page_check_end() const;
    int page_end(CanvasImpl* canvas);

    // A link annotation annot of the open page: with the innermost open
    // element a Link, the annotation becomes its kid; returns its
    // /StructParent key (-1: not in a Link) and sets contents to the Link's
    // alternative text. link_check throws what link_added would (pdfua: a
    // link outside a Link element with alt text).
    void link_check() const;
    int link_added(IIndirectObject& annot, std::string& contents);

    // The end: check throws when an element is still open; output writes
    // the root, the rest of the ParentTree, the RoleMap and the IDTree, and
    // returns the root's reference.
    void check_end() const;
    object_ref output();

private:
    struct element;
    struct kid {
        enum kind_t : std::uint8_t { kid_element, kid_mcid, kid_objr } kind;
        int page;   // page object number (MCIDs and OBJRs)
        int value;  // element or annotation object number, or MCID
    };
    enum artifact_state { artifact_none, artifact_caller, artifact_auto };

    void begin_content(CanvasImpl& canvas, struct_content kind);
    [[noreturn]] static void refuse_untagged();
    void end_sequence(CanvasImpl& canvas);
    void end_auto_artifact(CanvasImpl& canvas);
    void check_place(const std::string& standard) const;
    void apply(element& e, int key, const std::string& value, bool from_set);
    void write_element(element& e);
    void write_kids(ObjFmt& fmt, const std::vector<kid>& kids, int page);
    // A ParentTree entry; keys come in ascending order.
    void parent_entry(int key, const object_ref& value);
    void flush_leaf();
    void require_page_canvas(CanvasImpl& canvas) const;

    IDocServices& doc_;
    bool pdfua_;
    std::unique_ptr<IndirectObjectFromDirect> root_;
    std::vector<std::unique_ptr<element>> open_;
    std::vector<kid> root_kids_;
    std::map<std::string, std::string> role_map_;
    std::map<std::string, int> ids_;

    // The open page.
    int page_number_ = -1;  // its object number
    int next_mcid_ = 0;
    std::vector<int> mcid_parents_;  // element object number by MCID
    bool sequence_open_ = false;
    artifact_state artifact_ = artifact_none;

    // The ParentTree: the next key, the entries of the leaf being filled,
    // and the leaves written (reference, first and last key).
    int next_key_ = 0;
    // A key and its value: an annotation's element, or (element -1) the
    // parents of a page's MCIDs.
    struct leaf_entry {
        int key;
        int element;
        std::vector<int> page_parents;
    };
    std::vector<leaf_entry> leaf_;
    struct leaf_ref {
        object_ref ref;
        int first;
        int last;
    };
    std::vector<leaf_ref> leaves_;
};

}  // namespace pdf
}  // namespace kest

#endif
