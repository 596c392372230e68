// PDFCatalog: the document catalog, root of the object graph. Writes each
// ended page at once under the page tree it builds as it goes, and keeps of
// a page only its object number and height, packed; the catalog itself is
// written at finalize with the outline and the open action.
#ifndef FOLVANE_PDF_DOCUMENT_PDF_CATALOG_H
#define FOLVANE_PDF_DOCUMENT_PDF_CATALOG_H

#include "pdf/document/page_object.h"
#include "pdf/document/page_tree_builder.h"

#include <cstdint>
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
    explicit PDFCatalog(IDocServices& doc) : IndirectObjectImpl(doc), tree_(doc) {}

    // Writes the ended page (its resources, its links and itself) and
    // enters it in the tree. A page with a link to a page not made yet is
    // numbered and entered now and written at finalize, when its link can
    // be checked.
    void add_page(std::unique_ptr<PageObject> page);
    std::size_t page_count() const { return count_ + (writing_ ? 1 : 0); }
    object_ref page_ref(std::size_t i) const;
    double page_height(std::size_t i) const;
    // Writes /Version 1.minor: the document's version when a feature raised
    // it above the header's.
    void set_version(int minor) { version_ = minor; }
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
    // What writing would fail for, in the order of writing: the links of
    // the pages still waiting, the outline, the open action.
    void check() const;

protected:
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    void record(int number, double height);

    PageTreeBuilder tree_;
    // The page being written, counted with the others.
    PageObject* writing_ = nullptr;
    std::size_t count_ = 0;
    // Object numbers of the pages as differences from the page before
    // (255: the number is in far_), with the number of every 64th page in
    // full, so that a page costs about one byte.
    enum { k_checkpoint = 64 };
    std::vector<std::uint8_t> steps_;
    std::vector<int> checkpoints_;
    std::vector<std::pair<std::size_t, int>> far_;
    int last_number_ = 0;
    // Heights as runs: (index of the first page of the run, height).
    std::vector<std::pair<std::size_t, double>> heights_;
    SharedResources shared_resources_;
    // Pages whose links go ahead, written at finalize.
    std::vector<std::unique_ptr<PageObject>> waiting_;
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
