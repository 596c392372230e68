#include "pdf/document/doc_writer_impl.h"

#include "foundation/messages.h"
#include "foundation/profile_internal.h"
#include "foundation/trace_settings.h"
#include "foundation/unicode_converter_stream.h"
#include "foundation/warnings.h"
#include "foundation/zlib_stream_output.h"
#include "pdf/canvas/canvas_color.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/canvas/color_resources.h"
#include "pdf/canvas/document_fonts.h"
#include "pdf/canvas/image_xobject.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/canvas/struct_tree.h"
#include "pdf/canvas/tiling_pattern_impl.h"
#include "pdf/navigation/catalog_options.h"
#include "pdf/navigation/destination_list.h"
#include "pdf/navigation/doc_outline_impl.h"
#include "pdf/document/embedded_files.h"
#include "pdf/document/facturx.h"
#include "pdf/document/output_intent.h"
#include "pdf/objects/content_stream.h"
#include "resources/color/color_space_man_impl.h"
#include "resources/fonts/text_shaper.h"
#include "resources/fonts/type_man_impl.h"

#include <boost/make_shared.hpp>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace kest {
namespace pdf {

namespace {

// The header's second line holds four bytes above 127 so that transfer
// programs treat the file as binary (PDF Reference, 3.4.1).
const char k_binary_marker[] = "\xD8\xE5\xE5\xD8";

}  // namespace

DocWriterImpl::DocWriterImpl(boost::shared_ptr<kstd::ISeqStreamOutputControl> output,
                             IProfile* given, bool stage_tokens)
    : output_(boost::make_shared<kstd::GuardedStreamOutput>(output)),
      deflate_pool_(std::make_shared<kstd::DeflatePool>()),
      info_(*this)
{
    // Everything below reads the document's own copy: the caller's profile
    // is only cloned, never changed, so that its key checking stays on and
    // threads may share it.
    profile_ptr holder = given ? profile_ptr(given) : create_profile();
    context_.reset(new ExecContextImpl(profile_internal_ptr(&internal(*holder))));
    IProfileInternal& profile = context_->config();

    kstd::apply_creation_trace_settings(profile);

    text_converter_.reset(new kstd::LazyUnicodeConverterStream("UTF-8", "UTF-16BE"));
    const int threads = profile.get_int("doc.threads");
    if (threads < 1 || threads > k_max_threads)
        throw exception_invalid_value(msg_option_out_of_range("doc.threads"));
    if (stage_tokens)
        stage_.reset(new ChunkStage);
    kstd::ISeqStreamOutput* bottom = output_.get();
    if (threads > 1) {
        pipeline_.reset(new StreamPipeline(*output_, stage_.get(), static_cast<unsigned>(threads),
                                           kstd::compression_mode_of(profile.get("doc.compression"))));
        bottom = pipeline_.get();
    }
    if (stage_) {
        stage_->set_target(bottom);
        fmt_.reset(new ObjFmt(*stage_, this));
    } else {
        fmt_.reset(new ObjFmt(*bottom, this));
    }
    fmt_->basic().set_text_converter(text_converter_.get());
    catalog_.reset(new PDFCatalog(*this));
    resources_.reset(new ResourceManagement(*this));
    install_color_resources(*this);
    install_image_resources(*this);
    resource_ctx_.set_type_man(boost::make_shared<resources::TypeManImpl>());
    fonts_.reset(new DocumentFonts(*this));

    version_ = profile.get_int("doc.version");
    if (version_ < 2 || version_ > 6)
        throw exception_invalid_value(msg_option_out_of_range("doc.version"));
    // Without a version of the caller's, a feature of a later one raises it
    // (see version_check); a version the caller set is a limit.
    version_chosen_ = profile.is_set("doc.version");
    static_file_id_ = profile.get_int("doc.static_file_id") != 0;
    topdown_ = profile.get_int("doc.topdown") != 0;
    compressed_ = profile.get_int("doc.compressed") != 0;
    decimals_ = profile.get_int("doc.decimals");
    if (decimals_ < 1 || decimals_ > 5)
        throw exception_invalid_value(msg_option_out_of_range("doc.decimals"));
    deflate_pool_ = std::make_shared<kstd::DeflatePool>(
        kstd::compression_mode_of(profile.get("doc.compression")));
    // A shaping mode the fonts would refuse later fails here, at creation.
    resources::shaping_mode_of("text.shaping", profile.get("text.shaping"));
    if (compressed_)
        default_filters_.push_back(filter_flate);
    // doc.pdfa, before anything that depends on the version or on what
    // PDF/A allows.
    pdfa_ = PdfaConformance(profile.get("doc.pdfa"));
    const int pdfua = profile.get_int("doc.pdfua");
    if (pdfua != 0 && pdfua != 1)
        throw exception_invalid_value(msg_option_out_of_range("doc.pdfua"));
    xmp_on_ = pdfa_.on() || pdfua || profile.get_int("doc.xmp_metadata") != 0;
    if (pdfa_.on()) {
        if (*profile.get("doc.encryption"))
            pdfa_.forbid("encryption");
        if (profile.get_int("fonts.embedded") == 0)
            pdfa_.forbid("fonts that are not embedded (fonts.embedded is off)");
        // Every font embedded (ISO 19005-1, 6.3.4): the standard 14 as
        // their URW equivalents, in the document's own copy of the profile.
        profile.set("fonts.embed_standard", "1");
        // PDF/A-1 is PDF 1.4 (ISO 19005-1, 5.0); the later parts take every
        // version from 1.4, where output intents begin.
        // In PDF/A-1, 1.4 is also the limit: a later feature is refused,
        // not a reason to raise the version.
        if (pdfa_.part() == 1) {
            version_ = 4;
            version_chosen_ = true;
        } else if (version_ < 4 && !version_chosen_) {
            version_ = 4;
        } else if (version_ < 4)
            throw exception_invalid_operation(
                msg_pdfa_requires(pdfa_.part(), "PDF 1.4 or later (doc.version 4 to 6)"));
        fmt_->set_eol_after_obj(true);
        output_intent_.reset(new OutputIntent(*this, profile.get("doc.output_intent")));
        pdfa_.set_intent_components(output_intent_->components());
    } else if (*profile.get("doc.output_intent")) {
        // Outside PDF/A the intent is written when one is given; output
        // intents are PDF 1.4 (PDF Reference, 10.10.4), a version pinned
        // below fails here.
        version_check(4, "output intents", true);
        output_intent_.reset(new OutputIntent(*this, profile.get("doc.output_intent")));
    }
    if (xmp_on_) {
        // The texts the packet repeats are checked now, at the call that
        // gives them, not at finalize.
        DocumentInfo probe(*this);
        probe.prepare_info(profile, true);
        XmpPacket packet;
        probe.add_to_xmp(packet);
    }
    catalog_->set_extra_entries([this](ObjFmt& fmt) { write_archive_entries(fmt); });
    if (pdfa_.on())
        image_man(*this).set_load_check([this](resources::IImageData& image) { check_pdfa_image(image); });
    destinations_.reset(new DestinationList(*this));
    catalog_options_.reset(new CatalogOptions(*this, profile));
    catalog_->set_navigation(nullptr, catalog_options_.get());
    // Tagged PDF (PDF 1.4: MarkInfo, Lang) and PDF/UA-1, which needs the
    // tree, embedded fonts, a title shown in the window and the page
    // order of links (Tabs, written for PDF/UA in a PDF 1.4 file too).
    // PDF/A level a is tagged too (ISO 19005-2, 6.8).
    lang_ = profile.get("doc.lang");
    if (pdfua || pdfa_.conformance() == 'a' || profile.get_int("doc.tagged") != 0) {
        version_check(4, pdfua ? "PDF/UA" : "tagged PDF");
        if (pdfua) {
            if (!*profile.get("info.title"))
                throw exception_invalid_value(msg_ua_title_missing());
            catalog_options_->display_doc_title();
            // Every font embedded (ISO 14289-1, 7.21.4.1): the standard 14
            // as their URW equivalents; a font that is not fails its load.
            profile.set("fonts.embed_standard", "1");
        }
        struct_tree_.reset(new StructTree(*this, pdfua != 0));
    }
    catalog_->set_structure(struct_tree_.get(), lang_);
    // doc.encryption installs the standard security handler here, before
    // the header, so that every later string and stream is encrypted. A
    // value that names no method fails: writing the file in the clear would
    // report as protected what is not.
    const std::string encryption = profile.get("doc.encryption");
    if (!encryption.empty()) {
        encryption_method method = method_rc4;
        if (encryption == "aes-128")
            method = method_aes_128;
        else if (encryption != "standard")
            throw exception_invalid_value(msg_unknown_profile_value("doc.encryption", encryption));
        if (method == method_aes_128)
            version_check(6, "AES-128 encryption");
        const file_id id = file_identifier();
        security_.reset(new StandardSecurityHandler(*this, id.data(), method));
        encryption_.reset(new EncryptionStream(fmt_->output(), *security_));
        fmt_->basic().set_encryptor(encryption_.get());
    }

    // doc.object_streams: from PDF 1.5 on, whatever the strict mode: a
    // reader of an older version finds no object in such a file.
    if (profile.get_int("doc.object_streams") != 0) {
        // PDF/A-1 is PDF 1.4, which has no object streams (ISO 19005-1,
        // 6.1.4).
        if (pdfa_.part() == 1)
            throw exception_invalid_operation(
                msg_pdfa_forbids(1, "object streams (doc.object_streams)"));
        version_check(5, "object streams");
        packer_.reset(new ObjectStreamWriter(
            *this, xref_, security_ ? &security_->encrypt_dictionary() : nullptr));
        fmt_->set_packer(packer_.get());
    }

    char header[32];
    header_version_ = version_;
    int n = std::snprintf(header, sizeof header, "%%PDF-1.%u\n%%%s\n",
                          static_cast<unsigned>(version_), k_binary_marker);
    fmt_->basic().raw(header, static_cast<std::size_t>(n));
}

DocWriterImpl::~DocWriterImpl()
{
    if (!finalized_ && std::uncaught_exceptions() <= uncaught_at_creation_ &&
        !kstd::release_after_failure())
        kstd::report_warning(kstd::warn_not_finalized);
    // A document given up before finalize leaves in its file what it wrote,
    // the streams still on the workers too; then the workers are joined.
    try {
        if (stage_)
            stage_->flush();
        if (pipeline_)
            pipeline_->drain();
    } catch (...) {
    }
    pipeline_.reset();
}

int DocWriterImpl::next_object_number()
{
    if (pdfa_.on() && object_counter_ >= object_limit_)
        pdfa_.forbid("more than 8388607 indirect objects");
    return ++object_counter_;
}

void DocWriterImpl::xref_set(int number, int generation, std::uint32_t offset)
{
    if (pipeline_)
        pipeline_->xref(number, generation, offset, xref_);
    else
        xref_.set(number, generation, offset);
}

void DocWriterImpl::write_finished_streams()
{
    if (!pipeline_)
        return;
    try {
        pipeline_->pump();
    } catch (...) {
        raise_output_failure();
        throw;
    }
}

void DocWriterImpl::settle_streams()
{
    if (!pipeline_)
        return;
    if (stage_)
        stage_->flush();
    pipeline_->drain();
    pipeline_->settle();
}

void DocWriterImpl::version_check(int minimum, const char* feature, bool mandatory)
{
    if (version_ >= minimum)
        return;
    // Raised before the header is written, the header says the new
    // version; after it, the catalog's /Version does (PDF 1.4 and later
    // headers, which the default is).
    if (!version_chosen_ && (header_version_ == 0 || header_version_ >= 4)) {
        version_ = minimum;
        return;
    }
    if (!mandatory && context_->config().get_int("doc.strict_mode") == 0)
        return;
    throw exception_invalid_operation(msg_feature_not_supported(feature, version_, minimum));
}

void DocWriterImpl::page_start(double width, double height)
{
    if (finalized_)
        throw exception_invalid_operation();
    if (current_page_)
        throw exception_invalid_operation(msg_page_already_started());
    write_finished_streams();
    // The page's boxes are real numbers of the file (ISO 19005-1, 6.1.12).
    const double size[2] = {width, height};
    pdfa_.limit_reals(size, 2, "a page size");
    std::unique_ptr<PageCanvas>& handle = page_canvases_[pages_started_ % k_canvas_ring];
    if (!handle)
        handle.reset(new PageCanvas);
    current_page_.reset(new PageObject(*this, width, height, *handle));
    ++pages_started_;
}

void DocWriterImpl::page_end()
{
    output_->check();
    if (!current_page_)
        throw exception_invalid_operation(msg_no_page_started());
    current_page_->check_end();
    try {
        current_page_->end_page();
    } catch (...) {
        raise_output_failure();
        throw;
    }
    // The page is written now; what fails on the way loses it.
    try {
        catalog_->add_page(std::move(current_page_));
    } catch (...) {
        raise_output_failure();
        throw;
    }
    write_finished_streams();
}

void DocWriterImpl::raise_output_failure()
{
    // What failed on the way (a font wraps the failures of its writing) is
    // less to the point than the bytes the file lost.
    output_->check();
}

IPage& DocWriterImpl::page()
{
    if (!current_page_)
        throw exception_invalid_operation();
    return *current_page_;
}

ICanvas& DocWriterImpl::canvas_create()
{
    if (finalized_)
        throw exception_invalid_operation();
    return create_free_canvas(*this);
}

IFont* DocWriterImpl::font_load(const char* spec)
{
    if (finalized_)
        throw exception_invalid_operation();
    if (!spec)
        throw exception_invalid_value(msg_null_pointer());
    return &fonts_->font_load(spec);
}

IDocumentOutline& DocWriterImpl::outline()
{
    if (finalized_)
        throw exception_invalid_operation();
    // Made on the first request, so a document that never asks for an outline leaves the catalog
    // with null. Later calls return the same object.
    if (!outline_) {
        outline_.reset(new DocOutlineImpl(*this, *destinations_));
        catalog_->set_navigation(outline_.get(), catalog_options_.get());
    }
    return *outline_;
}

int DocWriterImpl::destination_define(const char* spec)
{
    if (finalized_)
        throw exception_invalid_operation();
    // page_number() passes the index of the page now open, or of the next one when none is open.
    return destinations_->define(spec, page_number());
}

int DocWriterImpl::destination_reserve()
{
    if (finalized_)
        throw exception_invalid_operation();
    return destinations_->reserve();
}

void DocWriterImpl::destination_define_reserved(int id, const char* spec)
{
    if (finalized_)
        throw exception_invalid_operation();
    destinations_->define_reserved(id, spec, page_number());
}

object_ref DocWriterImpl::destination_ref(int id)
{
    // Does not test finalized_, unlike the defining calls: finalize_doc sets that flag before it
    // writes, and references can still be needed then.
    return destinations_->ref(id);
}

IImageDef* DocWriterImpl::image_definition()
{
    if (finalized_)
        throw exception_invalid_operation();
    return &image_man(*this).image_definition();
}

IImage* DocWriterImpl::image_load(IImageDef* definition)
{
    if (finalized_)
        throw exception_invalid_operation();
    return &image_man(*this).image_load(definition, *context_);
}

IImage* DocWriterImpl::image_load_file(const char* file_name, int format)
{
    if (finalized_)
        throw exception_invalid_operation();
    return &image_man(*this).image_load_file(file_name, format, *context_);
}

image_mask_ptr DocWriterImpl::define_image_mask()
{
    return image_man(*this).define_image_mask();
}

int DocWriterImpl::register_image_mask(IImageMask* mask)
{
    if (finalized_)
        throw exception_invalid_operation();
    return static_cast<int>(image_man(*this).register_image_mask(mask));
}

int DocWriterImpl::color_space_load(const char* spec)
{
    if (finalized_)
        throw exception_invalid_operation();
    return load_color_space(*this, spec);
}

int DocWriterImpl::function_2_load(const char* spec)
{
    if (finalized_)
        throw exception_invalid_operation();
    return load_function_2(*this, spec);
}

int DocWriterImpl::function_3_load(const char* spec, const int* functions, unsigned count)
{
    if (finalized_)
        throw exception_invalid_operation();
    return load_function_3(*this, spec, functions, count);
}

int DocWriterImpl::function_4_load(const char* spec)
{
    if (finalized_)
        throw exception_invalid_operation();
    return load_function_4(*this, spec);
}

int DocWriterImpl::shading_pattern_load(const char* spec, int color_space, int function)
{
    if (finalized_)
        throw exception_invalid_operation();
    // The single function is passed as an array of one; the pointer to the parameter is good only
    // during this call.
    return load_shading_pattern(*this, spec, color_space, &function, 1);
}

int DocWriterImpl::shading_pattern_load(const char* spec, int color_space, const int* functions,
                                        unsigned count)
{
    if (finalized_)
        throw exception_invalid_operation();
    return load_shading_pattern(*this, spec, color_space, functions, count);
}

int DocWriterImpl::tiling_pattern_load(const char* spec, ICanvas* canvas)
{
    if (finalized_)
        throw exception_invalid_operation();
    return load_tiling_pattern(*this, spec, canvas);
}

void DocWriterImpl::write_archive_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    if (metadata_) {
        b.name("Metadata");
        b.space();
        fmt.reference(*metadata_);
    }
    if (output_intent_)
        output_intent_->write_entry(fmt);
    if (attachments_ && !attachments_->empty())
        attachments_->write_catalog_entries(fmt);
}

void DocWriterImpl::check_pdfa_image(resources::IImageData& image)
{
    // A transfer function is what the gamma correction is drawn with
    // (ISO 19005-1, 6.2.8; 19005-2, 6.2.5): the samples are corrected
    // instead where the image can, which shows the same.
    if (image.has_gamma() && std::fabs(1 - image.gamma()) > 0.00001) {
        if (!image.gamma_in_samples())
            pdfa_.forbid("transfer functions (an image's gamma correction)");
        kstd::report_warning(kstd::warn_pdfa_adjusted,
                             "an image's gamma correction is applied to its samples");
    }
    if (image.mask_type() == resources::mask_image) {
        resources::IImageMaskData& mask =
            image_man(*this).image_mask(static_cast<unsigned>(image.image_mask()));
        if (mask.bits_per_component() > 1)
            pdfa_.forbid_in_part_1("transparency (an image with an alpha channel or soft mask)");
    }
    check_pdfa_color_space(*this, image.color_space());
}

EmbeddedFiles& DocWriterImpl::attachments()
{
    if (!attachments_)
        attachments_.reset(new EmbeddedFiles(*this));
    return *attachments_;
}

void DocWriterImpl::check_attachment_allowed() const
{
    if (finalized_)
        throw exception_invalid_operation();
    if (version_ < 3)
        throw exception_invalid_operation(msg_attachment_needs_version());
    // PDF/A-2 takes only attachments that are PDF/A files themselves
    // (ISO 19005-2, 6.8), which the library cannot tell: refused, as in
    // PDF/A-1, which takes none.
    if (pdfa_.part() == 1 || pdfa_.part() == 2)
        pdfa_.forbid("attached files");
}

std::string DocWriterImpl::default_attachment_date() const
{
    if (context_->config().get_int("info.creation_date") == 0)
        return std::string();
    return pdf_date(std::time(nullptr));
}

void DocWriterImpl::attach_file(const char* name, const void* data, std::size_t size,
                                const char* options)
{
    check_attachment_allowed();
    if (!name || (!data && size))
        throw exception_invalid_value(msg_null_pointer());
    const AttachmentOptions o = parse_attachment_options(options);
    attachments().add_data(name, data, size, o, default_attachment_date());
}

void DocWriterImpl::attach_file_path(const char* name, const char* path, const char* options)
{
    check_attachment_allowed();
    if (!name || !path)
        throw exception_invalid_value(msg_null_pointer());
    const AttachmentOptions o = parse_attachment_options(options);
    attachments().add_path(name, path, o, default_attachment_date());
}

void DocWriterImpl::attach_facturx(const void* xml, std::size_t size, const char* options)
{
    if (finalized_)
        throw exception_invalid_operation();
    if (pdfa_.part() != 3)
        throw exception_invalid_operation(msg_facturx_needs_pdfa3());
    if (facturx_)
        throw exception_invalid_operation();
    if (!xml && size)
        throw exception_invalid_value(msg_null_pointer());
    const FacturxInvoice invoice = parse_facturx_options(options);
    attachments().add_data(invoice.file_name, xml, size, invoice.attachment,
                           default_attachment_date());
    add_facturx_xmp(xmp_, invoice);
    facturx_ = true;
}

std::unique_ptr<ContentStream> DocWriterImpl::create_content_stream()
{
    return std::unique_ptr<ContentStream>(new ContentStream(*this, default_filters_));
}

std::unique_ptr<CanvasImpl> DocWriterImpl::create_canvas()
{
    return std::unique_ptr<CanvasImpl>(new CanvasImpl(*this));
}

int DocWriterImpl::color_space_components(int handle)
{
    return resource_ctx_.color_space_man()->num_components(handle);
}

int DocWriterImpl::page_number() const
{
    // Pages join the catalog when they end, so the count is the zero-based index of the open page:
    // with two pages ended and a third open it is 2.
    return static_cast<int>(catalog_->page_count());
}

object_ref DocWriterImpl::page_ref(std::size_t index)
{
    return catalog_->page_ref(index);
}

double DocWriterImpl::page_height(std::size_t index)
{
    if (index == catalog_->page_count() && current_page_)
        return current_page_->height();
    return catalog_->page_height(index);
}

void DocWriterImpl::object_start(IIndirectObject& obj)
{
    // The standard handler's key for a string or stream depends on the object's number and
    // generation, so the encryption must know which object is being written. Each start needs its
    // object_end.
    if (encryption_)
        encryption_->object_start(obj);
}

void DocWriterImpl::object_end(IIndirectObject&)
{
    if (encryption_)
        encryption_->object_end();
}

file_id DocWriterImpl::file_identifier()
{
    // Computed once and kept, because its inputs, the output position and the object count, change
    // as the file grows. With encryption the first call comes from the constructor, before the
    // header; otherwise it comes when the trailer asks.
    if (!file_id_) {
        file_id_offset_ = fmt_->output().tell();
        file_id_ = compute_file_identifier(static_file_id_, file_id_offset_,
                                           static_cast<std::uint32_t>(object_counter_));
    }
    return *file_id_;
}

namespace {

const char k_ns_pdfuaid[] = "http://www.aiim.org/pdfua/ns/id/";

// The PDF/UA identification (ISO 14289-1, 5), with its extension schema
// under PDF/A, which predefines no such schema.
void add_pdfua_xmp(XmpPacket& packet, bool pdfa)
{
    packet.text("pdfuaid", k_ns_pdfuaid, "part", "1");
    if (!pdfa)
        return;
    XmpExtensionSchema schema;
    schema.description = "PDF/UA identification schema";
    schema.namespace_uri = k_ns_pdfuaid;
    schema.prefix = "pdfuaid";
    schema.properties.push_back(
        XmpExtensionProperty{"part", "Integer", "internal", 
                              "Indicates, which part of ISO 14289 standard is followed"});
    packet.extension_schema(schema);
}

}  // namespace

// A function try block, so that whatever fails on the way gives way to the
// output's own failure when there was one.
void DocWriterImpl::finalize_doc()
try {
    // A document whose file lost bytes is never finished, however often
    // finalize is called.
    output_->check();
    if (finalized_)
        throw exception_invalid_operation();
    // What only the end can know is checked before anything is written: a
    // failure then leaves the document as it was, to be mended.
    if (struct_tree_)
        struct_tree_->check_end();
    if (catalog_->page_count() != 0) {
        destinations_->check();
        catalog_->check();
    }
    finalized_ = true;
    // A page left open is not part of the document: its canvas refuses
    // calls from now on.
    if (current_page_)
        page_canvases_[(pages_started_ - 1) % k_canvas_ring]->detach();
    if (catalog_->page_count() == 0) {
        kstd::report_warning(kstd::warn_no_pages);
    } else {
        destinations_->write_all();
        info_.prepare_info(context_->config(), xmp_on_);
        if (xmp_on_) {
            XmpPacket packet;
            if (pdfa_.on()) {
                packet.text("pdfaid", k_ns_pdfaid, "part", std::to_string(pdfa_.part()));
                packet.text("pdfaid", k_ns_pdfaid, "conformance",
                            std::string(1, static_cast<char>(pdfa_.conformance() - 'a' + 'A')));
            }
            if (struct_tree_ && struct_tree_->pdfua())
                add_pdfua_xmp(packet, pdfa_.on());
            info_.add_to_xmp(packet);
            packet.merge(xmp_);
            // Never compressed: a reader that does not know the file's
            // structure still finds the packet (XMP part 3, 1.1.3).
            metadata_.reset(new ContentStream(*this, filter_list()));
            const std::string text = packet.str();
            metadata_->data_sink().write(text.data(), static_cast<std::uint32_t>(text.size()));
            metadata_->set_dictionary_extension([](ObjFmt& fmt) {
                fmt.basic().name("Type");
                fmt.basic().name("Metadata");
                fmt.basic().name("Subtype");
                fmt.basic().name("XML");
            });
        }
        if (version_ > header_version_)
            catalog_->set_version(version_);
        catalog_->output();
        // Then the encryption dictionary and the fonts: the resource
        // dictionaries written with the pages have named every font used.
        if (security_)
            security_->encrypt_dictionary().output();
        fonts_->output_fonts();
        if (metadata_)
            metadata_->output();
        if (output_intent_)
            output_intent_->output();
        if (attachments_)
            attachments_->output();
        info_.output_info();
        IIndirectObject* encrypt = security_ ? &security_->encrypt_dictionary() : nullptr;
        // Every stream on a worker is written before the offsets are.
        if (packer_) {
            packer_->flush();
            settle_streams();
            info_.write_xref_stream(*fmt_, xref_, *catalog_, encrypt,
                                    [this] { return file_identifier(); }, compressed_);
        } else {
            settle_streams();
            xref_.write(fmt_->basic());
            info_.write_trailer(*fmt_, xref_, *catalog_, encrypt,
                                [this] { return file_identifier(); });
        }
    }
    settle_streams();
    if (stage_)
        stage_->close();
    output_->flush();
    output_->close();
} catch (...) {
    raise_output_failure();
    throw;
}

}  // namespace pdf
}  // namespace kest
