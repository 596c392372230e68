// DocWriterImpl: the document. Owns the output, the object writer and every
// PDF object; runs the page cycle and writes, at finalize, what had to wait.
#ifndef FOLVANE_PDF_DOCUMENT_DOC_WRITER_IMPL_H
#define FOLVANE_PDF_DOCUMENT_DOC_WRITER_IMPL_H

#include <folvane/document.h>

#include <exception>

#include "foundation/exec_context.h"
#include "foundation/guarded_stream_output.h"
#include "foundation/stream_interfaces.h"
#include "pdf/document/document_info.h"
#include "pdf/document/page_canvas.h"
#include "pdf/document/pdf_catalog.h"
#include "pdf/document/xmp_packet.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/doc_services.h"
#include "pdf/objects/encryption_stream.h"
#include "pdf/objects/obj_fmt.h"
#include "pdf/objects/object_stream_writer.h"
#include "pdf/objects/resource_ctx.h"
#include "pdf/objects/standard_security_handler.h"
#include "pdf/objects/stream_pipeline.h"
#include "pdf/objects/xref_table.h"

#include <boost/optional.hpp>
#include <boost/shared_ptr.hpp>
#include <deque>
#include <memory>

namespace kest {
namespace kstd {
class LazyUnicodeConverterStream;
}
namespace resources {
class IImageData;
}
namespace pdf {

class CatalogOptions;
class DestinationList;
class DocOutlineImpl;
class EmbeddedFiles;
class OutputIntent;
class StructTree;

class DocWriterImpl : public IDocument, public IDocServices, public IObjFmtReport {
public:
    // Takes ownership of the output; profile may be null (defaults). With
    // stage_tokens, the tokens of the document's own objects collect in a
    // stage that passes them on in blocks (for the file output; a caller's
    // stream has its own block size).
    DocWriterImpl(boost::shared_ptr<kstd::ISeqStreamOutputControl> output, IProfile* profile,
                  bool stage_tokens = false);
    ~DocWriterImpl() override;

    // IDocument
    void page_start(double width, double height) override;
    void page_end() override;
    void finalize_doc() override;
    IPage& page() override;
    int page_number() const override;
    int version() const override { return version_; }
    ICanvas& canvas_create() override;
    int color_space_load(const char* spec) override;
    int function_2_load(const char* spec) override;
    int function_3_load(const char* spec, const int* functions, unsigned count) override;
    int function_4_load(const char* spec) override;
    int shading_pattern_load(const char* spec, int color_space, int function) override;
    int shading_pattern_load(const char* spec, int color_space, const int* functions,
                             unsigned count) override;
    int tiling_pattern_load(const char* spec, ICanvas* canvas) override;
    IFont* font_load(const char* spec) override;
    IDocumentOutline& outline() override;
    int destination_define(const char* spec) override;
    int destination_reserve() override;
    void destination_define_reserved(int id, const char* spec) override;
    IImageDef* image_definition() override;
    IImage* image_load(IImageDef* definition) override;
    IImage* image_load_file(const char* file_name, int format = 0) override;
    image_mask_ptr define_image_mask() override;
    int register_image_mask(IImageMask* mask) override;
    void attach_file(const char* name, const void* data, std::size_t size,
                     const char* options) override;
    void attach_file_path(const char* name, const char* path, const char* options) override;
    void attach_facturx(const void* xml, std::size_t size, const char* options) override;

    // IDocServices
    // Under PDF/A, throws "PDF/A-%1% forbids more than 8388607 indirect
    // objects." for the number after the limit, at the call that asks for
    // it.
    int next_object_number() override;
    // The tests' way to reach the object limit without millions of
    // objects; not an option of the library's.
    void set_object_limit(int limit) { object_limit_ = limit; }
    void xref_set(int number, int generation, std::uint32_t offset) override;
    ObjFmt& obj_fmt() override { return *fmt_; }
    void version_check(int minimum, const char* feature, bool mandatory = true) override;
    int pdf_version() const override { return version_; }
    IExecContext& exec_context() override { return *context_; }
    const filter_list& default_filters() const override { return default_filters_; }
    std::unique_ptr<ContentStream> create_content_stream() override;
    std::unique_ptr<CanvasImpl> create_canvas() override;
    bool topdown() const override { return topdown_; }
    std::size_t page_count() const override { return catalog_->page_count(); }
    object_ref page_ref(std::size_t index) override;
    double page_height(std::size_t index) override;
    bool page_open() const override { return static_cast<bool>(current_page_); }
    object_ref destination_ref(int id) override;
    ResourceManagement& resource_management() override { return *resources_; }
    IResourceCtx& resource_ctx() override { return resource_ctx_; }
    int color_space_components(int handle) override;
    DocumentFonts& fonts() override { return *fonts_; }
    StructTree* struct_tree() override { return struct_tree_.get(); }
    std::shared_ptr<kstd::DeflatePool> deflate_pool() override { return deflate_pool_; }
    StreamPipeline* stream_pipeline() override { return pipeline_.get(); }
    int decimals() const override { return decimals_; }
    const PdfaConformance& pdfa() const override { return pdfa_; }

    // The XMP metadata packet: properties that other parts of the library
    // add (the PDF/UA identification, ...) before finalize, merged into the
    // packet the document writes (the PDF/A identification and the
    // document information come first). The packet is written when
    // xmp_enabled(): with doc.pdfa, doc.xmp_metadata, or after
    // enable_xmp().
    XmpPacket& xmp_properties() { return xmp_; }
    bool xmp_enabled() const { return xmp_on_; }
    void enable_xmp() { xmp_on_ = true; }

    bool compressed() const { return compressed_; }
    const XRefTable& xref() const { return xref_; }

    // The output offset the file identifier hashed (0 until it is made).
    std::uint32_t file_identifier_offset() const { return file_id_offset_; }

    // IObjFmtReport: the encryption filter hooks in here.
    void object_start(IIndirectObject& obj) override;
    void object_end(IIndirectObject& obj) override;

    // doc.threads: at most this many.
    enum { k_max_threads = 64 };

private:
    file_id file_identifier();
    // With doc.threads above 1: writes the streams the workers finished,
    // in order (raising an output failure as page_end would); and, at
    // finalize, waits for all of them and makes the offsets true again.
    void write_finished_streams();
    void settle_streams();
    // Raises the output's first failure, if it failed.
    void raise_output_failure();

    // The output behind a guard: once a write failed, every later call that
    // writes raises that failure again.
    boost::shared_ptr<kstd::GuardedStreamOutput> output_;
    // doc.threads above 1: between the tokens (the stage) and output_.
    std::unique_ptr<StreamPipeline> pipeline_;
    // In front of output_ when the tokens are staged: a page object is some
    // forty tokens, and a write each down to the file cost more than
    // formatting them.
    std::unique_ptr<ChunkStage> stage_;
    // Shared with every compressor, so that it outlives them all.
    std::shared_ptr<kstd::DeflatePool> deflate_pool_;
    std::unique_ptr<kstd::LazyUnicodeConverterStream> text_converter_;
    int object_counter_ = 0;
    int object_limit_ = PdfaConformance::k_max_objects;
    std::unique_ptr<ObjFmt> fmt_;
    int version_ = 5;
    // The version in the header (0 until it is written), and whether the
    // caller set doc.version.
    int header_version_ = 0;
    bool version_chosen_ = true;
    boost::optional<file_id> file_id_;
    std::uint32_t file_id_offset_ = 0;
    std::unique_ptr<ExecContextImpl> context_;
    bool static_file_id_ = false;
    bool compressed_ = true;
    int decimals_ = 5;
    bool topdown_ = false;
    filter_list default_filters_;
    // The canvases the pages hand out, used in turn: one kept after its
    // page ended refuses calls (instead of reaching the freed canvas) until
    // its turn comes again, k_canvas_ring pages later, and is never freed
    // before the document. A handle each page would cost 16 bytes a page
    // for the life of the document; the ring costs at most 64 KiB, made as
    // pages come. The pages detach theirs when their canvas goes.
    enum { k_canvas_ring = 4096 };
    std::unique_ptr<PageCanvas> page_canvases_[k_canvas_ring];
    std::size_t pages_started_ = 0;
    std::unique_ptr<PDFCatalog> catalog_;
    DocumentInfo info_;
    XRefTable xref_;
    // Resource objects, free canvases and their content streams.
    std::unique_ptr<ResourceManagement> resources_;
    ResourceCtxImpl resource_ctx_;
    // Refers to the fonts of the type manager in resource_ctx_, so it goes
    // first.
    std::unique_ptr<DocumentFonts> fonts_;
    std::unique_ptr<PageObject> current_page_;
    // Destinations, outline and the catalog's options (checked at creation).
    std::unique_ptr<DestinationList> destinations_;
    std::unique_ptr<DocOutlineImpl> outline_;
    std::unique_ptr<CatalogOptions> catalog_options_;
    // doc.encryption: the security handler and the encryption filter that
    // the object writer passes strings and stream data through.
    std::unique_ptr<StandardSecurityHandler> security_;
    std::unique_ptr<EncryptionStream> encryption_;
    // doc.object_streams: packs the objects that are not streams.
    std::unique_ptr<ObjectStreamWriter> packer_;
    // doc.pdfa, the XMP packet, the output intent and the attached files.
    PdfaConformance pdfa_;
    bool xmp_on_ = false;
    XmpPacket xmp_;
    std::unique_ptr<ContentStream> metadata_;
    std::unique_ptr<OutputIntent> output_intent_;
    std::unique_ptr<EmbeddedFiles> attachments_;
    bool facturx_ = false;
    // doc.tagged, doc.pdfua: the structure tree; null when untagged.
    std::unique_ptr<StructTree> struct_tree_;
    std::string lang_;
    bool finalized_ = false;

    EmbeddedFiles& attachments();
    // What PDF/A refuses in a loaded image (the load check of the image
    // manager).
    void check_pdfa_image(resources::IImageData& image);
    void check_attachment_allowed() const;
    std::string default_attachment_date() const;
    void write_archive_entries(ObjFmt& fmt);
    // Exceptions in flight when the document was made: one released while
    // more unwind goes with a failure the caller is about to see, and is
    // not reported as released without finalize.
    int uncaught_at_creation_ = std::uncaught_exceptions();
};

}  // namespace pdf
}  // namespace kest

#endif
