// PDFCatalog: the document catalog, root of the object graph. Owns the
// ended pages; its preparation builds and writes the page tree.
#ifndef FOLVANE_PDF_DOCUMENT_PDF_CATALOG_H
#define FOLVANE_PDF_DOCUMENT_PDF_CATALOG_H

#include "pdf/document/page_object.h"
#include "pdf/document/page_tree_builder.h"

#include <boost/function.hpp>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

class CatalogOptions;
class DocOutlineImpl;
class StructTree;

class PDFCatalog : public IndirectObjectImpl {
public:
    explicit PDFCatalog(IDocServices& doc) : IndirectObjectImpl(doc) {}

    void add_page(std::unique_ptr<PageObject> page) { pages_.push_back(std::move(page)); }
    // Writes /Version 1.minor: the document's version when a feature raised
    // it above the header's.
    void set_version(int minor) { version_ = minor; }
    std::size_t page_count() const { return pages_.size(); }
    PageObject& page(std::size_t i) { return *pages_[i]; }
    // What the catalog refers to besides the pages; both owned by the
    // document, outline may be null.
    void set_navigation(DocOutlineImpl* outline, CatalogOptions* options)
    {
        outline_ = outline;
        options_ = options;
    }
    // Writes the entries of the archive parts (Metadata, OutputIntents,
    // Names with the attached files, AF) after the others.
    void set_extra_entries(const boost::function<void(ObjFmt&)>& writer) { extra_ = writer; }
    // The structure tree of a tagged document (null: none) and the
    // document's language (empty: none).
    void set_structure(StructTree* tree, const std::string& lang)
    {
        struct_tree_ = tree;
        lang_ = lang;
    }
    // What writing would fail for, in the order of writing: the pages'
    // links, the outline, the open action.
    void check() const;

protected:
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    std::vector<std::unique_ptr<PageObject>> pages_;
    PageTreeBuilder tree_;
    object_ref pages_root_{-1, 0};
    DocOutlineImpl* outline_ = nullptr;
    CatalogOptions* options_ = nullptr;
    int version_ = 0;  // 0: the header's
    object_ref outline_ref_{-1, 0};
    boost::function<void(ObjFmt&)> extra_;
    StructTree* struct_tree_ = nullptr;
    object_ref struct_tree_ref_{-1, 0};
    std::string lang_;
};

}  // namespace pdf
}  // namespace kest

#endif
