// PageObject: a leaf of the page tree and the public IPage. Written at
// finalize, when its parent is known.
#ifndef FOLVANE_PDF_PAGE_OBJECT_H
#define FOLVANE_PDF_PAGE_OBJECT_H

#include <folvane/document.h>

#include "pdf/tree_node_impl.h"

namespace kest {
namespace pdf {

class PageObject : public TreeNodeImpl, public IPage {
public:
    PageObject(IDocServices& doc, double width, double height)
        : TreeNodeImpl(doc), width_(width), height_(height)
    {
    }

    bool accept(IVisitor& v) override { return v.visit_page(*this); }

    double width() const { return width_; }
    double height() const { return height_; }

    // The page's content stream, once written.
    void set_contents(const object_ref& contents) { contents_ = contents; }
    bool has_contents() const { return contents_.first != -1; }
    // The page's resource dictionary, once written.
    void set_resources(const object_ref& resources) { resources_ = resources; }

protected:
    void on_output(ObjFmt& fmt) override;

private:
    double width_;
    double height_;
    object_ref contents_{-1, 0};
    object_ref resources_{-1, 0};
};

}  // namespace pdf
}  // namespace kest

#endif
