// The services a document offers to the objects it owns: object numbers,
// the cross-reference table, the object writer, the feature version check,
// new content streams and canvases, and the document-wide resource
// registry. DocWriterImpl implements it; objects see only this.
#ifndef FOLVANE_PDF_OBJECTS_DOC_SERVICES_H
#define FOLVANE_PDF_OBJECTS_DOC_SERVICES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace kest {
class IExecContext;
namespace kstd {
class DeflatePool;
}
namespace pdf {

class CanvasImpl;
class ContentStream;
class DocumentFonts;
class StreamPipeline;
class StructTree;
class IResourceCtx;
class ObjFmt;
class PdfaConformance;
class ResourceManagement;

// Stream filters, by the id written into a stream's filter list.
enum StreamFilter { filter_flate = 0, filter_dct = 1 };
typedef std::vector<int> filter_list;

class IDocServices {
public:
    // Increments the object counter and returns its new value (from 1).
    virtual int next_object_number() = 0;
    // Records that object number (generation) starts at offset.
    virtual void xref_set(int number, int generation, std::uint32_t offset) = 0;
    virtual ObjFmt& obj_fmt() = 0;
    // Fails with err_invalid_operation naming the feature when the
    // document's PDF version is below minimum (unless the check is not
    // mandatory and doc.strict_mode is off).
    virtual void version_check(int minimum, const char* feature, bool mandatory = true) = 0;
    virtual int pdf_version() const = 0;
    virtual IExecContext& exec_context() = 0;

    // Flate when doc.compressed is on, nothing otherwise.
    virtual const filter_list& default_filters() const = 0;
    // A new, empty content stream with the default filters; owned by the
    // caller.
    virtual std::unique_ptr<ContentStream> create_content_stream() = 0;
    // A new canvas with the default filters and no transformation; owned by
    // the caller.
    virtual std::unique_ptr<CanvasImpl> create_canvas() = 0;
    // doc.topdown: page canvases start flipped, y growing downwards.
    virtual bool topdown() const = 0;
    // The number of ended pages.
    virtual std::size_t page_count() const = 0;
    // The (number, generation) of the index-th ended page.
    virtual std::pair<int, int> page_ref(std::size_t index) = 0;
    // The height of the index-th ended page, or of the open page when index
    // equals the page count.
    virtual double page_height(std::size_t index) = 0;
    // Whether a page is open (between page_start and page_end).
    virtual bool page_open() const { return false; }
    // The (number, generation) of the document's destination id, numbered
    // if needed; err_invalid_value "Invalid argument." for an id never
    // handed out (services without destinations: every id).
    virtual std::pair<int, int> destination_ref(int id);
    // The registry of the resource objects written once per document.
    virtual ResourceManagement& resource_management() = 0;
    // The image, color space and type managers.
    virtual IResourceCtx& resource_ctx() = 0;
    // The number of color components of a color space handle that is not a
    // device or pattern space.
    virtual int color_space_components(int handle) = 0;
    // The document's fonts: handles, the default font and the font registry.
    // Services without fonts (test doubles) raise err_internal_error.
    virtual DocumentFonts& fonts();
    // The deflate states that the document's compressed streams pass on to
    // each other; none (each stream starts its own) by default.
    virtual std::shared_ptr<kstd::DeflatePool> deflate_pool()
    {
        return std::shared_ptr<kstd::DeflatePool>();
    }
    // doc.decimals: the decimals of coordinates in content streams.
    virtual int decimals() const { return 5; }

    // The PDF/A level of the document (doc.pdfa) and its checks; none by
    // default.
    virtual const PdfaConformance& pdfa() const;
    // The structure tree of a tagged document (doc.tagged, doc.pdfua); null
    // when the document is not tagged.
    virtual StructTree* struct_tree() { return nullptr; }
    // doc.threads above 1: the output that compresses streams on worker
    // threads; null (every stream compressed as it is written) by default.
    virtual StreamPipeline* stream_pipeline() { return nullptr; }

protected:
    ~IDocServices() = default;
};

}  // namespace pdf
}  // namespace kest

#endif
