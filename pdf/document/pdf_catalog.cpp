#include "pdf/document/pdf_catalog.h"

#include "pdf/canvas/struct_tree.h"
#include "pdf/navigation/catalog_options.h"
#include "pdf/navigation/doc_outline_impl.h"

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
    if (outline_ && outline_->has_entries()) {
        outline_->output();
        outline_ref_ = outline_->ref();
    }
    if (options_)
        options_->write_viewer_preferences();
    if (struct_tree_)
        struct_tree_ref_ = struct_tree_->output();
    return true;
}

void PDFCatalog::check() const
{
    for (const auto& p : pages_)
        p->check_annotations();
    if (outline_)
        outline_->check();
    if (options_)
        options_->check();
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
    if (version_) {
        const char names[][4] = {"1.0", "1.1", "1.2", "1.3", "1.4", "1.5", "1.6", "1.7"};
        b.name("Version");
        b.name(names[version_ & 7]);
    }
    if (outline_ref_.first != -1) {
        b.name("Outlines");
        b.space();
        fmt.reference(outline_ref_);
    }
    if (options_)
        options_->write_entries(fmt);
    if (extra_)
        extra_(fmt);
    if (!lang_.empty()) {
        b.name("Lang");
        b.text_string(lang_.data(), lang_.size(), true);
    }
    if (struct_tree_ref_.first != -1) {
        b.name("MarkInfo");
        b.dict_start();
        b.name("Marked");
        b.space();
        b.boolean(true);
        b.dict_end();
        b.name("StructTreeRoot");
        b.space();
        fmt.reference(struct_tree_ref_);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
