// FontDictionary: the PDF font object that every font of one typeface, one
// kind (simple or composite) and one encoding shares, whatever its size
// (the size goes into the Tf operator). While pages are drawn, text output
// records the codes, code points or glyphs it showed; at finalize the font
// registry writes the dictionary from them.
#ifndef FOLVANE_PDF_TEXT_FONT_DICTIONARY_H
#define FOLVANE_PDF_TEXT_FONT_DICTIONARY_H

#include "foundation/converter.h"
#include "pdf/objects/indirect_object.h"
#include "resources/fonts/typeface.h"
#include "resources/fonts/used_glyphs.h"

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>

namespace kest {
namespace pdf {

class FontDescriptor;
class FontDictionary;
class FontRegistry;

// Warning 10220 "Character %s cannot be shown." for code point c in the
// font of that name ("U+20BF in font DejaVu Sans").
void report_character_not_shown(std::uint32_t c, const char* font_name);

// What a font dictionary keeps of the text shown with it, and how it is
// written: one class per kind of font object.
class IUsedCharsHandler {
public:
    // Simple fonts: one mark per byte code, set to 1 by the text output for
    // every code it shows (256 entries, owned by the handler).
    virtual std::uint8_t* byte_marks() = 0;
    // Composite fonts: the glyphs of n code points into out, recorded.
    virtual void glyphs_for_codepoints(const std::uint32_t* codepoints, std::size_t n,
                                       std::uint16_t* out) = 0;
    // Composite fonts: glyphs shown by index.
    virtual void record_glyphs(const std::uint16_t* glyphs, std::size_t n) = 0;
    virtual void on_output(FontDictionary& dict, ObjFmt& fmt) = 0;
    virtual bool on_before_output(FontDictionary& dict) = 0;
    virtual resources::UsedGlyphs& used_glyphs() = 0;
    virtual ~IUsedCharsHandler() = default;
};

class FontDictionary : public IndirectObjectImpl {
public:
    // converter_name: the encoding that decodes the codes of a simple font
    // for its Widths array (empty for composite fonts and for the
    // typeface's own encoding). The typeface must outlive the dictionary.
    FontDictionary(IDocServices& doc, FontRegistry& registry, const resources::ITypeface& typeface,
                   bool composite, int encoding_id, const std::string& converter_name, int id);
    ~FontDictionary() override;

    // 1, 2, 3 ... in order of creation; the resource name is "fn" and the id.
    int id() const { return id_; }
    bool composite() const { return composite_; }
    // The CharEncoding id of the dictionary; 30 (Identity) for composite
    // fonts.
    int encoding_id() const { return encoding_id_; }
    const resources::ITypeface& typeface() const { return typeface_; }
    FontRegistry& registry() { return registry_; }

    // Forwarded to the handler. A simple font raises err_internal_error for
    // the glyph operations, a composite font for byte_marks.
    std::uint8_t* byte_marks() { return handler_->byte_marks(); }
    void glyphs_for_codepoints(const std::uint32_t* codepoints, std::size_t n, std::uint16_t* out)
    {
        handler_->glyphs_for_codepoints(codepoints, n, out);
    }
    void record_glyphs(const std::uint16_t* glyphs, std::size_t n)
    {
        handler_->record_glyphs(glyphs, n);
    }
    resources::UsedGlyphs& used_glyphs() { return handler_->used_glyphs(); }

    void set_descriptor(const std::shared_ptr<FontDescriptor>& d) { descriptor_ = d; }
    // Null for standard fonts and before finalize.
    FontDescriptor* descriptor() const { return descriptor_.get(); }
    // The converter of the dictionary's encoding, or null.
    kstd::Converter* converter() { return converter_.acquire(); }
    // The character a code of a simple font stands for: decoded with the
    // converter once per code and kept; the code itself without one.
    std::uint32_t codepoint_of(unsigned char code);
    // Reports a character that text output could not show with this font
    // (the face has no glyph for it, or the code page no code), once per
    // character.
    void report_unshown(std::uint32_t c)
    {
        if (unshown_.insert(c).second)
            report_character_not_shown(c, typeface_.full_name());
    }
    // Simple fonts: reports the codes of bytes whose characters the face
    // has no glyph for. Each code is looked at once.
    // Whether a simple font has shown code (check_codes has seen it).
    bool code_shown(unsigned char code) const { return checked_[code]; }
    void check_codes(const unsigned char* bytes, std::size_t n)
    {
        for (std::size_t i = 0; i < n; ++i)
            if (!checked_[bytes[i]])
                check_code(bytes[i]);
    }

private:
    void check_code(unsigned char code);

protected:
    // Any library failure while the dictionary and the objects it writes
    // first are written becomes err_operation_failed "Cannot output font
    // %1%." (the typeface's full name) with the failure as its cause.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    FontRegistry& registry_;
    const resources::ITypeface& typeface_;
    bool composite_;
    int encoding_id_;
    kstd::LazyConverter converter_;
    std::unique_ptr<IUsedCharsHandler> handler_;
    std::shared_ptr<FontDescriptor> descriptor_;
    int id_;
    std::set<std::uint32_t> unshown_;
    std::bitset<256> checked_;
    std::bitset<256> decoded_;
    std::array<std::uint32_t, 256> codepoints_{};
};

}  // namespace pdf
}  // namespace kest

#endif
