/*
 * Turns a font request into a cached font object. A request given as text is parsed into a spec
 * and joins the spec path, which validates it, loads it and, on a library exception, may try the
 * profile's fallback font once. Loading picks a typeface source, passes the new face through
 * adopt() so that equal faces collapse into one, settles the encoding, and then looks for an
 * existing font before building one. Fonts are owned by a single list, while the lookup maps
 * beside it hold plain pointers into that list.
 */
#include "resources/fonts/type_man_impl.h"

#include "foundation/messages.h"
#include "foundation/warnings.h"
#include "resources/fonts/embedded_standard_face.h"
#include "resources/fonts/font_file_record.h"
#include "resources/fonts/font_impl.h"
#include "resources/fonts/multi_enc_font_impl.h"
#include "resources/fonts/system_font_lookup.h"
#include "resources/fonts/t1_adobe_standard_face.h"
#include "resources/fonts/typeface_impl.h"

#include <cstdio>
#include <cstring>

namespace kest {
namespace resources {

namespace {

// A copy of e (same code, message, file name and system error) whose chain
// of causes ends in cause: the chain of e is rebuilt from its last link up.
std::unique_ptr<exception> with_final_cause(const exception& e, const exception& cause)
{
    // Recursion walks down to the innermost cause first. With e being A caused by B, and cause C,
    // the inner call returns B caused by C, and this call then wraps A around that.
    std::unique_ptr<exception> below =
        e.cause() ? with_final_cause(*e.cause(), cause) : std::unique_ptr<exception>(cause.clone());
    const msg_info msg{static_cast<std::uint32_t>(e.msg_id()), e.message()};
    std::unique_ptr<exception> copy;
    switch (e.error_code()) {
        case err_invalid_operation:
            copy.reset(new exception_invalid_operation(msg, below.get()));
            break;
        case err_io_error:
            copy.reset(new exception_io_error(msg, below.get()));
            break;
        case err_invalid_input:
            copy.reset(new exception_invalid_input(msg, below.get()));
            break;
        case err_invalid_value:
            copy.reset(new exception_invalid_value(msg, below.get()));
            break;
        case err_operation_failed:
            copy.reset(new exception_operation_failed(msg, below.get()));
            break;
        // A code without its own case comes out as an internal error, though with its message and
        // id kept, so another exception class needs a case here to keep its type.
        default:
            copy.reset(new exception_internal_error(msg, below.get()));
            break;
    }
    // The constructors above receive only the message and the cause, so attached details have to
    // be carried over one by one.
    if (const std::string* name = boost::get_error_info<errinfo_io_object>(e))
        *copy << errinfo_io_object(*name);
    if (const std::uint32_t* err = boost::get_error_info<errinfo_sys_error>(e))
        *copy << errinfo_sys_error(*err);
    return copy;
}

}  // namespace

TypeManImpl::TypeManImpl() = default;

const ft_library_ptr& TypeManImpl::library()
{
    // FreeType's start (every module's initialisation) is paid by the first
    // typeface read from font data: a document of standard fonts alone,
    // from their built-in metrics, never needs it.
    if (!library_)
        library_ = make_ft_library();
    return library_;
}

TypeManImpl::~TypeManImpl()
{
    // Fonts refer to typefaces: they go first, whatever the member order.
    owned_.clear();
    // These two maps hold plain pointers to fonts that are already gone, so from here they may be
    // cleared but not followed.
    multi_fonts_.clear();
    fonts_.clear();
    typefaces_.clear();
}

font_spec_ptr TypeManImpl::font_spec()
{
    return create_font_spec();
}

IFontEx* TypeManImpl::font_load(const char* spec, const IExecContext& ctx)
{
    font_spec_ptr parsed = create_font_spec();
    // Parsing happens before the other overload's try block, so a malformed string raises its own
    // error and does not lead to the fallback font.
    parse_font_spec(spec, *parsed);
    return font_load(parsed.get(), ctx);
}

IFontEx* TypeManImpl::font_load(const IFontSpec* spec, const IExecContext& ctx)
{
    if (!spec)
        throw exception_invalid_value(msg_null_pointer());
    // Validation stays outside the try block, so an invalid request is reported as such instead of
    // being replaced by the fallback.
    validate_font_spec(*spec);
    try {
        return load(*spec, ctx);
    } catch (const exception& first) {
        if (spec->adobe14())
            throw;
        const char* fallback = ctx.config().get("fonts.fallback");
        if (!fallback || !*fallback)
            throw;
        kstd::report_warning(kstd::warn_fallback_font,
                             *spec->filename() ? spec->filename() : display_name(*spec));
        try {
            // The fallback string is parsed into a copy, leaving the caller's spec unchanged.
            // Calling load() rather than font_load() means a failing fallback cannot start another
            // fallback.
            font_spec_ptr copy = copy_font_spec(*spec);
            parse_font_spec(fallback, *copy);
            return load(*copy, ctx);
        } catch (const exception& second) {
            // The resulting chain reads: default typeface not found, then the fallback's failure
            // with its own causes, and last the failure of the original request.
            std::unique_ptr<exception> chained = with_final_cause(second, first);
            throw exception_operation_failed(msg_default_typeface_not_found(), chained.get());
        }
    }
}

const ITypeface* TypeManImpl::adopt(std::unique_ptr<ITypeface> face)
{
    // When an equal face is already held, the new one is destroyed on return, so callers must go
    // on with the returned pointer only.
    auto it = typefaces_.find(face->fingerprint());
    if (it != typefaces_.end())
        return it->second.get();
    const ITypeface* held = face.get();
    typefaces_.emplace(face->fingerprint(), std::move(face));
    return held;
}

IFontEx* TypeManImpl::load(const IFontSpec& spec, const IExecContext& ctx)
{
    const kstd::CharEncodingRecord& requested = kstd::find_encoding(spec.encoding());

    std::unique_ptr<ITypeface> face;
    if (spec.adobe14()) {
        if (requested.id == kstd::enc_utf8) {
            const multi_key key(spec.size(), spec.facename());
            auto it = multi_fonts_.find(key);
            if (it != multi_fonts_.end())
                return it->second;
            std::unique_ptr<IFontEx> font(new MultiEncFontImpl(*this, ctx, spec));
            IFontEx* result = font.get();
            owned_.push_back(std::move(font));
            multi_fonts_.emplace(key, result);
            return result;
        }
        // Standard fonts come in fixed styles: bold and italic are part of
        // the name and the flags are not consulted.
        if (ctx.config().get_int("fonts.embed_standard") != 0)
            face = EmbeddedStandardFace::create(library(), spec.facename());
        else
            face = T1AdobeStandardFace::create(spec.facename());
    } else {
        if (*spec.filename()) {
            face.reset(new TypefaceImpl(library(), FontFileRecord::from_path(spec.filename())));
        } else {
            face = find_system_typeface(library(), spec, requested);
            if (!face)
                throw exception_operation_failed(msg_typeface_not_found(display_name(spec)));
        }
        // A mismatch in either direction fails: a regular request that finds a bold face is
        // refused just like a bold request that finds a regular one.
        if (ctx.config().get_int("fonts.synthesized") == 0 &&
            (spec.bold() != face->is_bold() || spec.italic() != face->is_italic())) {
            std::string name = face->family_name();
            if (spec.bold())
                name += " Bold";
            if (spec.italic())
                name += " Italic";
            throw exception_operation_failed(msg_typeface_not_found(name));
        }
    }
    const ITypeface* typeface = adopt(std::move(face));

    const kstd::CharEncodingRecord* encoding = &requested;
    // The built-in encoding is resolved through the face: no scheme name gives windows-1252,
    // "FontSpecific" keeps the built-in record, and a name such as "AdobeStandardEncoding" is
    // looked up.
    if (requested.id == kstd::enc_builtin) {
        const char* scheme = typeface->encoding_scheme();
        if (!*scheme)
            encoding = &kstd::find_encoding("windows-1252");
        else if (std::strcmp(scheme, "FontSpecific") != 0)
            encoding = &kstd::find_encoding(scheme);
    }

    // Comparing typefaces by address works because adopt() returns one pointer per fingerprint.
    // The encoding id is the resolved one, not the requested one.
    const font_key key(typeface, spec.size(), typeface->is_bold(), typeface->is_italic(),
                       encoding->id, spec.shaping());
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    std::unique_ptr<IFontEx> font(new FontImpl(spec, *typeface, *encoding, ctx));
    IFontEx* result = font.get();
    owned_.push_back(std::move(font));
    fonts_.emplace(key, result);
    return result;
}

void TypeManImpl::dump_typefaces() const
{
    // The order is that of the fingerprints, not the order of loading.
    for (const auto& entry : typefaces_)
        std::printf("%s %s\n", entry.second->family_name(), entry.second->style_name());
}

}  // namespace resources
}  // namespace kest
