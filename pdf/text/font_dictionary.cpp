/*
 * Collects what was shown with a font and writes the PDF font object from it. FontDictionary picks
 * one of three handlers when built: for standard fonts, simple TrueType fonts or composite fonts.
 * While pages are drawn, text output marks byte codes or records glyphs in the handler. At output,
 * on_before_output first writes the objects the dictionary points to and keeps their references,
 * then on_output writes the dictionary with them. Except for standard fonts that are not embedded,
 * the descriptor must be set before that.
 */
#include "pdf/text/font_dictionary.h"

#include "foundation/messages.h"
#include "foundation/warnings.h"
#include "pdf/objects/content_stream.h"
#include "pdf/text/cid_font_dictionary.h"
#include "pdf/text/enc_diff_dict.h"
#include "pdf/text/font_descriptor.h"
#include "pdf/text/font_registry.h"
#include "pdf/text/glyph_space.h"
#include "pdf/text/to_unicode_cmap.h"
#include "resources/fonts/embedded_standard_face.h"
#include "resources/fonts/t1_adobe_standard_face.h"

#include <boost/optional.hpp>

#include <cstdio>
#include <string>

namespace kest {
namespace pdf {

void report_character_not_shown(std::uint32_t c, const char* font_name)
{
    // The longest 32-bit value takes 11 bytes with its terminator. Four digits are a minimum: 0x41
    // gives U+0041, 0x1F600 gives U+1F600.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(c));
    kstd::report_warning(kstd::warn_character_not_shown,
                         std::string(code) + " in font " + font_name);
}

namespace {

const int k_encoding_winansi = 2;

// Simple fonts: the range of the byte codes shown.
class SimpleFontHandlerBase : public IUsedCharsHandler {
public:
    // A byte per code: the text output marks the lowest and the highest
    // code of each string while it escapes it, which keeps the range.
    std::uint8_t* byte_marks() override { return used_; }
    void glyphs_for_codepoints(const std::uint32_t*, std::size_t, std::uint16_t*) override
    {
        throw exception_internal_error(msg_internal_error());
    }
    void record_glyphs(const std::uint16_t*, std::size_t) override
    {
        throw exception_internal_error(msg_internal_error());
    }
    bool on_before_output(FontDictionary&) override { return true; }
    resources::UsedGlyphs& used_glyphs() override
    {
        throw exception_internal_error(msg_internal_error());
    }

protected:
    // The lowest and highest code shown.
    std::pair<int, int> used_range() const
    {
        // Scans from both ends towards the marks: with only 65 and 90 marked the result is 65 to
        // 90, with 65 alone it is 65 to 65.
        int first = 0, last = 255;
        while (first < 256 && !used_[first])
            ++first;
        if (first == 256)
            throw exception_operation_failed(msg_font_unused());
        // No bound is needed: the check above leaves at least one mark, at first, where this loop
        // stops at the latest.
        while (!used_[last])
            --last;
        return std::make_pair(first, last);
    }

    // The widths of the codes first..last, decoded with the dictionary's
    // converter (or taken as codes of the face's own encoding).
    static void write_widths(FontDictionary& dict, ObjFmtBasic& b, int first, int last)
    {
        const resources::ITypeface& face = dict.typeface();
        const std::int32_t upem = face.metrics().units_per_em;
        b.name("Widths");
        b.array_start();
        // Writes last - first + 1 numbers, codes in between that were not shown included, since a
        // reader finds a width by its offset from FirstChar: 65 to 90 gives 26 entries, and code
        // 67 is the third.
        for (int c = first; c <= last; ++c) {
            const std::uint32_t code = dict.codepoint_of(static_cast<unsigned char>(c));
            b.integer(glyph_space(face.char_advance(code), upem));
            b.space();
        }
        b.array_end();
    }

    static void first_last(ObjFmtBasic& b, std::pair<int, int> range)
    {
        b.name("FirstChar");
        b.space();
        b.integer(range.first);
        b.name("LastChar");
        b.space();
        b.integer(range.second);
    }

private:
    // 1 at the lowest and highest code of every string shown; the range of
    // the marks is the range of the codes.
    std::uint8_t used_[256] = {};
};

// A standard 14 font: Type1, never embedded, no descriptor.
class Standard14T1Handler : public SimpleFontHandlerBase {
public:
    // The encoding dictionary and the ToUnicode stream are objects of their own, so they are
    // written before the dictionary that refers to them. For an embedded face the descriptor
    // receives the glyphs here, so it must be set already and written later.
    bool on_before_output(FontDictionary& dict) override
    {
        if (resources::has_differences(dict.encoding_id()))
            encoding_ = dict.registry().encoding_dictionary(dict.encoding_id());
        write_symbolic_to_unicode(dict);
        if (const auto* embedded =
                dynamic_cast<const resources::EmbeddedStandardFace*>(&dict.typeface())) {
            // The URW glyphs of the codes shown.
            const std::pair<int, int> range = used_range();
            resources::UsedGlyphs& glyphs = dict.descriptor()->used_glyphs();
            for (int c = range.first; c <= range.second; ++c) {
                // The marks give only the ends of the range; the codes really shown come from
                // check_codes. After the text AZ the range is 65 to 90, but only 65 and 90 get
                // past this test.
                if (!dict.code_shown(static_cast<unsigned char>(c)))
                    continue;
                const std::uint32_t code = dict.codepoint_of(static_cast<unsigned char>(c));
                if (embedded->has_char(code))
                    if (const std::uint16_t g = embedded->program_glyph(code))
                        glyphs.add_glyph(g);
            }
        }
        return true;
    }
    void on_output(FontDictionary& dict, ObjFmt& fmt) override
    {
        // Called even when no widths follow, so a standard font that showed nothing fails here
        // instead of giving an unused dictionary.
        const std::pair<int, int> range = used_range();
        ObjFmtBasic& b = fmt.basic();
        b.dict_start();
        b.name("Type");
        b.name("Font");
        b.name("Subtype");
        b.name("Type1");
        b.name("BaseFont");
        FontDescriptor* descriptor = dict.descriptor();
        if (descriptor)
            b.escaped_name(descriptor->font_name().c_str());
        else
            b.escaped_name(dict.typeface().postscript_name());
        // Three cases: an encoding with differences is referenced, WinAnsi goes by its predefined
        // name, and otherwise the entry is left out, which leaves the font's built-in encoding in
        // force.
        if (!encoding_) {
            if (dict.encoding_id() == k_encoding_winansi) {
                b.name("Encoding");
                b.name("WinAnsiEncoding");
            }
        } else {
            b.name("Encoding");
            b.space();
            fmt.reference(*encoding_);
        }
        // An embedded font has its widths (those of its program) and
        // descriptor; the others only when their encoding differs from the
        // built-in one.
        if (encoding_ || descriptor) {
            first_last(b, range);
            write_widths(dict, b, range.first, range.second);
        }
        if (descriptor) {
            b.name("FontDescriptor");
            b.space();
            fmt.reference(*descriptor);
        }
        if (to_unicode_) {
            b.name("ToUnicode");
            b.space();
            fmt.reference(*to_unicode_);
        }
        b.dict_end();
    }

private:
    // Symbol and ZapfDingbats show their own codes, which only their
    // built-in encodings give meaning: readers without those tables need a
    // ToUnicode map to extract the text. It covers the codes from the
    // lowest to the highest one shown.
    void write_symbolic_to_unicode(FontDictionary& dict)
    {
        const auto* face = dynamic_cast<const resources::T1AdobeStandardFace*>(&dict.typeface());
        if (!face || !face->record().symbolic)
            return;
        const std::pair<int, int> range = used_range();
        std::vector<std::pair<std::uint8_t, std::uint32_t>> codes;
        const resources::StandardFaceRecord& record = face->record();
        for (std::size_t i = 0; i < record.glyph_count; ++i) {
            const resources::StandardGlyph& g = record.glyphs[i];
            // The range lies within 0 to 255, so a code that passes fits the byte it is cast to.
            // With 97 to 99 shown, a glyph at 98 is kept, one at 120 or at a negative code is not.
            if (g.code >= range.first && g.code <= range.second && g.codepoint > 0)
                codes.emplace_back(static_cast<std::uint8_t>(g.code),
                                   static_cast<std::uint32_t>(g.codepoint));
        }
        if (codes.empty())
            return;
        std::unique_ptr<ContentStream> stream = dict.registry().doc().create_content_stream();
        write_simple_to_unicode_cmap(stream->stream_formatter(), codes);
        stream->output();
        to_unicode_ = object_ref(stream->object_number(), stream->generation_number());
    }

    boost::optional<object_ref> encoding_;
    boost::optional<object_ref> to_unicode_;
};

// A simple TrueType font in windows-1252, embedded whole.
class UsedChars8 : public SimpleFontHandlerBase {
public:
    // The descriptor is used without a test because the registry sets one for TrueType fonts
    // before writing the dictionary. WinAnsiEncoding can be fixed here: the registry makes a
    // TrueType font simple only for that encoding.
    void on_output(FontDictionary& dict, ObjFmt& fmt) override
    {
        const std::pair<int, int> range = used_range();
        FontDescriptor& descriptor = *dict.descriptor();
        ObjFmtBasic& b = fmt.basic();
        b.dict_start();
        b.name("Type");
        b.name("Font");
        b.name("Subtype");
        b.name("TrueType");
        b.name("BaseFont");
        b.escaped_name(descriptor.font_name().c_str());
        b.name("FontDescriptor");
        b.space();
        fmt.reference(descriptor);
        first_last(b, range);
        b.name("Encoding");
        b.name("WinAnsiEncoding");
        write_widths(dict, b, range.first, range.second);
        b.dict_end();
    }
};

// A composite font: Type0 over a CIDFont, glyph indices as CIDs
// (Identity-H), with a ToUnicode map for text extraction.
class UsedCodepoints : public IUsedCharsHandler {
public:
    explicit UsedCodepoints(const resources::ITypeface& face) : used_(&face) {}

    std::uint8_t* byte_marks() override { throw exception_internal_error(msg_internal_error()); }
    void glyphs_for_codepoints(const std::uint32_t* codepoints, std::size_t n,
                               std::uint16_t* out) override
    {
        used_.glyphs_for_codepoints(codepoints, n, out);
    }
    void record_glyphs(const std::uint16_t* glyphs, std::size_t n) override
    {
        for (std::size_t i = 0; i < n; ++i)
            used_.add_glyph(glyphs[i]);
    }
    resources::UsedGlyphs& used_glyphs() override { return used_; }

    bool on_before_output(FontDictionary& dict) override
    {
        // Must come before the set is read, both by the test for an unused font and for the
        // ToUnicode map below.
        used_.complete();
        if (used_.glyphs().empty())
            throw exception_operation_failed(msg_font_unused());
        IDocServices& doc = dict.registry().doc();
        CIDFontDictionary cid(doc, dict);
        cid.output();
        cid_font_ = object_ref(cid.object_number(), cid.generation_number());
        const resources::ITypeface& face = dict.typeface();
        resources::CodepointMap by_cid;
        std::map<std::uint16_t, std::u32string> texts_by_cid;
        // With Identity-H the codes in the page text are CIDs, and ToUnicode is keyed by those
        // codes. When a face's CIDs are not its glyph indices, both maps are keyed anew: U+0041
        // with glyph 5 and CID 34 gets its entry under 34. If two glyphs share a CID, emplace
        // keeps the text of the first.
        if (face.cids_differ()) {
            used_.codepoints().for_each([&](std::uint32_t c, std::uint16_t g) {
                by_cid.insert(c, face.glyph_cid(g));
            });
            for (const auto& t : used_.glyph_texts())
                texts_by_cid.emplace(face.glyph_cid(t.first), t.second);
        }
        const resources::CodepointMap& map = face.cids_differ() ? by_cid : used_.codepoints();
        const std::map<std::uint16_t, std::u32string>& texts =
            face.cids_differ() ? texts_by_cid : used_.glyph_texts();
        // A font whose glyphs have neither a code point worth an entry nor a text gets no stream,
        // and on_output then leaves ToUnicode out.
        if (to_unicode_has_entries(map) || !texts.empty()) {
            std::unique_ptr<ContentStream> stream = doc.create_content_stream();
            write_to_unicode_cmap(stream->stream_formatter(), map, &texts);
            stream->output();
            to_unicode_ = object_ref(stream->object_number(), stream->generation_number());
        }
        return true;
    }
    void on_output(FontDictionary& dict, ObjFmt& fmt) override
    {
        ObjFmtBasic& b = fmt.basic();
        b.dict_start();
        b.name("Type");
        b.name("Font");
        b.name("Subtype");
        b.name("Type0");
        b.name("BaseFont");
        b.escaped_name(dict.descriptor()->font_name().c_str());
        b.name("Encoding");
        b.name("Identity-H");
        b.name("DescendantFonts");
        b.array_start();
        // on_before_output either stores this reference or throws, so it holds a value here as
        // long as that ran first.
        fmt.reference(*cid_font_);
        b.array_end();
        if (to_unicode_) {
            b.name("ToUnicode");
            b.space();
            fmt.reference(*to_unicode_);
        }
        b.dict_end();
    }

private:
    resources::UsedGlyphs used_;
    boost::optional<object_ref> cid_font_;
    boost::optional<object_ref> to_unicode_;
};

}  // namespace

FontDictionary::FontDictionary(IDocServices& doc, FontRegistry& registry,
                               const resources::ITypeface& typeface, bool composite,
                               int encoding_id, const std::string& converter_name, int id)
    : IndirectObjectImpl(doc),
      registry_(registry),
      typeface_(typeface),
      composite_(composite),
      encoding_id_(encoding_id),
      converter_(composite ? std::string() : converter_name),
      id_(id)
{
    // Composite is tested first because it overrides the kind of typeface: a TrueType face takes
    // UsedCodepoints when composite and UsedChars8 when not. The converter name is dropped for
    // composite fonts, whose codes are not single bytes to decode.
    if (composite)
        handler_.reset(new UsedCodepoints(typeface));
    else if (typeface.typeface_type() == resources::typeface_standard)
        handler_.reset(new Standard14T1Handler);
    else
        handler_.reset(new UsedChars8);
}

FontDictionary::~FontDictionary() = default;

void FontDictionary::check_code(unsigned char code)
{
    // Set before the test for 0x1A, so that check_codes passes over this code from now on and
    // code_shown counts it as shown.
    checked_.set(code);
    // 0x1A is what a code page writes for a character it cannot hold,
    // which the conversion has reported already.
    if (code == 0x1A)
        return;
    const std::uint32_t c = codepoint_of(code);
    if (!typeface_.has_char(c))
        report_unshown(c);
}

std::uint32_t FontDictionary::codepoint_of(unsigned char code)
{
    // A separate bit tells whether a code was decoded, since 0 is a valid code point and cannot
    // stand for an empty entry.
    if (decoded_[code])
        return codepoints_[code];
    std::uint32_t c = code;
    if (kstd::Converter* conv = converter()) {
        // Codes are decoded singly, in whatever order they come, so state left by an earlier call
        // must not reach this one. In windows-1252 the code 0x80 becomes U+20AC; without a
        // converter it stays 0x80.
        conv->reset();
        const char byte = static_cast<char>(code);
        const char* pos = &byte;
        c = static_cast<std::uint32_t>(conv->next_codepoint(pos, &byte + 1));
    }
    decoded_.set(code);
    codepoints_[code] = c;
    return c;
}

bool FontDictionary::on_before_output()
{
    // The wrapper adds the typeface's name and keeps the failure, such as a font that showed
    // nothing, as the cause. Exceptions not derived from kest::exception pass through unchanged.
    try {
        return handler_->on_before_output(*this);
    } catch (const kest::exception& e) {
        throw exception_operation_failed(msg_cannot_output_font(typeface_.full_name()), &e);
    }
}

void FontDictionary::on_output(ObjFmt& fmt)
{
    try {
        handler_->on_output(*this, fmt);
    } catch (const kest::exception& e) {
        throw exception_operation_failed(msg_cannot_output_font(typeface_.full_name()), &e);
    }
}

}  // namespace pdf
}  // namespace kest
