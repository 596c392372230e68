// FontImpl: one typeface at one size in one encoding. Text is decoded with
// the encoding's converter into Unicode code points (or, in the typeface's
// own encoding, taken byte by byte as codes) and measured with the
// typeface's widths and, when text.kerning was on at creation, its kerning.
#ifndef FOLVANE_RESOURCES_FONTS_FONT_IMPL_H
#define FOLVANE_RESOURCES_FONTS_FONT_IMPL_H

#include "foundation/converter.h"
#include "foundation/encoding_table.h"
#include "foundation/exec_context.h"
#include "resources/fonts/font_ex.h"
#include "resources/fonts/font_spec.h"
#include "resources/fonts/text_shaper.h"

#include <memory>
#include <vector>

namespace kest {
namespace resources {

class FontImpl : public IFontEx {
public:
    // The typeface must outlive the font (the type manager owns both and
    // destroys fonts first). Reads text.kerning and text.shaping from the
    // context's profile now: later changes do not reach the font. Raises
    // err_invalid_value "Unknown value '%2%' for profile option '%1%'." for
    // a shaping mode it does not know.
    FontImpl(const IFontSpec& spec, const ITypeface& typeface,
             const kstd::CharEncodingRecord& encoding, const IExecContext& ctx);
    ~FontImpl() override;

    bool is_bold() const override { return bold_; }
    bool is_italic() const override { return italic_; }
    double size() const override { return size_; }
    const char* family_name() const override { return typeface_.family_name(); }
    double advance(const char* text) override;
    double glyph_width(std::uint16_t gid) const override;
    double height() const override { return typeface_.metrics().height * scale_; }
    double ascender() const override { return typeface_.metrics().ascender * scale_; }
    double descender() const override { return typeface_.metrics().descender * scale_; }
    double cap_height() const override { return typeface_.metrics().cap_height * scale_; }
    double x_height() const override { return typeface_.metrics().x_height * scale_; }
    double bbox_xmin() const override { return typeface_.metrics().bbox_xmin * scale_; }
    double bbox_ymin() const override { return typeface_.metrics().bbox_ymin * scale_; }
    double bbox_xmax() const override { return typeface_.metrics().bbox_xmax * scale_; }
    double bbox_ymax() const override { return typeface_.metrics().bbox_ymax * scale_; }
    // How a font is written is the document's decision: the handles a
    // document gives out (pdf::FontAdapter) answer these.
    bool is_embedded() const override { return false; }
    bool is_subset() const override { return false; }
    const char* style_name() const override { return typeface_.style_name(); }

    const ITypeface& typeface() const override { return typeface_; }
    int encoding_id() const override { return encoding_.id; }
    const char* encoding_name() const override { return encoding_.converter_name; }
    double advance(const char* text, std::size_t length) override;
    bool has_glyphs(const char* text, std::size_t length) override;
    double kerning_glyphs(std::uint16_t left, std::uint16_t right) const override;
    double kerning_chars(std::uint32_t left, std::uint32_t right) const override;
    bool is_multi_encoding() const override { return false; }
    // Raises err_internal_error: a plain font has one encoding.
    IFontEx* font_for_encoding(int id) override;
    kstd::MultiEncodingSplitter* splitter() override { return nullptr; }
    shaping_mode shaping() const override { return shaping_; }
    TextShaper* shaper() override;

    bool kerning() const { return kerning_; }
    double scale() const { return scale_; }

private:
    const ITypeface& typeface_;
    double size_;
    bool bold_;
    bool italic_;
    kstd::CharEncodingRecord encoding_;
    kstd::LazyConverter converter_;
    double scale_;
    bool kerning_;
    // Off for standard faces; else the font's mode or the document's.
    shaping_mode shaping_;
    std::unique_ptr<TextShaper> shaper_;
    // The code points and glyphs of the text measured last.
    std::vector<std::uint32_t> codepoints_;
    ShapedText shaped_;
};

}  // namespace resources
}  // namespace kest

#endif
