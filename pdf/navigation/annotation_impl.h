// AnnotationImpl: a link annotation, a rectangle of a page that opens a URI
// or goes to a destination (PDF Reference, 8.4.5). Owned by its page and
// written just before the page object. The part that depends on what the
// link does is an IAnnotationType.
#ifndef FOLVANE_PDF_NAVIGATION_ANNOTATION_IMPL_H
#define FOLVANE_PDF_NAVIGATION_ANNOTATION_IMPL_H

#include "pdf/objects/indirect_object.h"

#include <memory>
#include <string>

namespace kest {
namespace pdf {

class IAnnotationType {
public:
    // The entries from Subtype on.
    virtual void write_entries(ObjFmt& fmt) = 0;
    // What writing would fail for, writing nothing.
    virtual void check() const {}
    // The index of the page the link goes to, -1 for none: a link to a
    // page not made yet waits with its page until finalize.
    virtual int target_page() const { return -1; }
    virtual ~IAnnotationType() = default;
};

class AnnotationImpl : public IndirectObjectImpl {
public:
    // The rectangle (x1, y1, x2, y2) in PDF coordinates.
    AnnotationImpl(IDocServices& doc, double x1, double y1, double x2, double y2,
                   std::unique_ptr<IAnnotationType> type);

    void check() const { type_->check(); }
    // In a tagged document: its ParentTree key (-1: none) and its Contents
    // (UTF-8; empty: none).
    void set_structure(int struct_parent, const std::string& contents)
    {
        struct_parent_ = struct_parent;
        contents_ = contents;
    }
    int target_page() const { return type_->target_page(); }

    // A link of the open page, its rectangle x, y, width, height in the
    // page's coordinates (from the top-left corner in a top-down
    // document). The type is built first, so that a bad uri or destination
    // fails before anything is made. Throw err_invalid_value "Null
    // pointer." for a null uri, the errors of DestinationDef for spec, and
    // "Invalid argument." for an unknown destination id or a coordinate that
    // is not a finite number.
    static std::unique_ptr<AnnotationImpl> create_uri(IDocServices& doc, double page_height,
                                                      double x, double y, double width,
                                                      double height, const char* uri);
    static std::unique_ptr<AnnotationImpl> create_goto(IDocServices& doc, double page_height,
                                                       double x, double y, double width,
                                                       double height, const char* spec);
    static std::unique_ptr<AnnotationImpl> create_goto(IDocServices& doc, double page_height,
                                                       double x, double y, double width,
                                                       double height, int destination);

protected:
    void on_output(ObjFmt& fmt) override;

private:
    static std::unique_ptr<AnnotationImpl> create(IDocServices& doc, double page_height, double x,
                                                  double y, double width, double height,
                                                  std::unique_ptr<IAnnotationType> type);

    double rect_[4];
    int struct_parent_ = -1;
    std::string contents_;
    std::unique_ptr<IAnnotationType> type_;
};

}  // namespace pdf
}  // namespace kest

#endif
