#include "pdf/canvas/document_fonts.h"

#include "foundation/encoding_table.h"
#include "foundation/exec_context.h"
#include "foundation/messages.h"
#include "foundation/text_encoding.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/canvas/struct_tree.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/text/font_descriptor.h"
#include "resources/fonts/font_ex.h"

namespace kest {
namespace pdf {

namespace {

const int k_encoding_builtin = 36;

}  // namespace

DocumentFonts& IDocServices::fonts()
{
    throw exception_internal_error(msg_internal_error());
}

DocumentFonts::DocumentFonts(IDocServices& doc) : doc_(doc), registry_(doc) {}

DocumentFonts::~DocumentFonts() = default;

void DocumentFonts::refresh_text_encoding()
{
    // The document's profile is its own copy and never changes; only the
    // process-wide override can, so the profile is read once.
    const char* override_name = kstd::text_encoding_override();
    if (text_encoding_known_ && override_name == last_override_)
        return;
    last_override_ = override_name;
    const char* name = kstd::text_encoding(doc_.exec_context().config());
    // A changed override can still lead to the same encoding name; the canonical name and the
    // converter then remain valid and are kept.
    if (text_encoding_known_ && text_encoding_ == name)
        return;
    text_encoding_ = name;
    canonical_.clear();
    text_converter_.reset();
    text_encoding_known_ = true;
    if (!text_encoding_.empty()) {
        // canonical_ stays empty for a name that is not recognized, and font_load turns that into
        // an error. An empty text encoding leaves the converter null as well, which means no
        // conversion.
        const char* canonical = kstd::canonical_encoding_name(text_encoding_);
        if (canonical)
            canonical_ = canonical;
        text_converter_.reset(new kstd::LazyConverter(text_encoding_, true));
    }
}

const std::string& DocumentFonts::text_encoding()
{
    refresh_text_encoding();
    return text_encoding_;
}

const std::string& DocumentFonts::canonical_text_encoding()
{
    refresh_text_encoding();
    return canonical_;
}

kstd::Converter* DocumentFonts::text_converter()
{
    refresh_text_encoding();
    return text_converter_ ? text_converter_->acquire() : nullptr;
}

IFontAdapter& DocumentFonts::font_load(const char* spec)
{
    FontRegistration& r = registry_.font_load(spec);
    auto it = handles_.find(&r);
    if (it != handles_.end())
        return *it->second;
    resources::IFontEx& font = r.font();
    // PDF/UA-1 (7.21.4.1): every font program is embedded.
    if (!r.embedded() && doc_.struct_tree() && doc_.struct_tree()->pdfua())
        throw exception_invalid_operation(msg_ua_font_not_embedded(font.typeface().full_name()));
    check_pdfa_name(r);
    std::unique_ptr<IFontAdapter> handle;
    // Text for a multi-encoding font is UTF-8 whatever the text encoding,
    // and text in a face's own encoding is never converted.
    if (font.is_multi_encoding() || font.encoding_id() == k_encoding_builtin) {
        handle.reset(new FontAdapter(r));
    } else {
        const std::string& te = text_encoding();
        if (!te.empty() && canonical_text_encoding().empty())
            throw exception_invalid_value(msg_unrecognized_encoding(te));
        if (!te.empty() && canonical_text_encoding() != font.encoding_name())
            handle.reset(new FontInfoReencoder(r, canonical_text_encoding()));
        else
            handle.reset(new FontAdapter(r));
    }
    IFontAdapter& result = *handle;
    owned_.insert(static_cast<const IFont*>(&result));
    handles_.emplace(&r, std::move(handle));
    return result;
}

void DocumentFonts::check_pdfa_name(FontRegistration& r)
{
    const PdfaConformance& pdfa = doc_.pdfa();
    // A font over several encodings is one of the standard fonts, of
    // short names, and has no single face.
    if (!pdfa.on() || !r.embedded() || r.font().is_multi_encoding())
        return;
    // The name becomes /BaseFont and /FontName, with a subset tag of seven
    // bytes ("ABCDEF+") when the program is subset, which is decided only
    // when the font is written: the tag is counted whenever subsetting is on.
    const resources::ITypeface& face = r.font().typeface();
    std::size_t bytes = base_font_name(face.postscript_name(), face.family_name()).size();
    if (doc_.exec_context().config().get_int("fonts.subset") != 0)
        bytes += 7;
    pdfa.limit_name(bytes, "a font's name with its subset tag");
}

bool DocumentFonts::kerning()
{
    // A negative value means not read yet; afterwards it is 0 or 1.
    if (kerning_ < 0)
        kerning_ = doc_.exec_context().config().get_int("text.kerning") != 0;
    return kerning_ != 0;
}

IFontAdapter& DocumentFonts::default_font()
{
    // Going through font_load gives the default font an ordinary handle, shared with a caller who
    // loads the same font.
    if (!default_font_)
        default_font_ = &font_load(doc_.exec_context().config().get("fonts.default"));
    return *default_font_;
}

void DocumentFonts::output_fonts()
{
    registry_.output_fonts(doc_.resource_management().used_fonts());
}

}  // namespace pdf
}  // namespace kest
