#include "pdf/document/pdf_catalog.h"

namespace kest {
namespace pdf {

bool PDFCatalog::on_before_output()
{
    std::vector<TreeNodeImpl*> leaves;
    leaves.reserve(pages_.size());
    for (auto& p : pages_)
        leaves.push_back(p.get());
    PageTreeNode* root = tree_.build(doc(), leaves);
    tree_.write(*root);
    pages_root_ = root->ref();
    // The outline and the viewer preferences are written here, after the
    // page tree, once the document has them.
    return true;
}

void PDFCatalog::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Catalog");
    b.name("Pages");
    b.space();
    fmt.reference(pages_root_);
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
