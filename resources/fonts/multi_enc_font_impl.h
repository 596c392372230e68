// MultiEncFontImpl: a standard font used with UTF-8 text. The standard
// fonts have no Unicode encoding, so a text is split into runs of
// single-byte code pages and each run is measured (and later shown) with the
// font of that code page, loaded through the type manager on first use.
#ifndef FOLVANE_RESOURCES_FONTS_MULTI_ENC_FONT_IMPL_H
#define FOLVANE_RESOURCES_FONTS_MULTI_ENC_FONT_IMPL_H

#include "foundation/exec_context.h"
#include "foundation/multi_encoding_splitter.h"
#include "resources/fonts/font_ex.h"
#include "resources/fonts/font_spec.h"

#include <map>
#include <vector>

namespace kest {
namespace resources {

class ITypeMan;

class MultiEncFontImpl : public IFontEx {
public:
    // Keeps a copy of spec (a standard font) and loads the ISO-8859-1 font
    // at once; raises what that load raises. The type manager and the
    // context are not owned and must outlive the font.
    MultiEncFontImpl(ITypeMan& type_man, const IExecContext& ctx, const IFontSpec& spec);

    bool is_bold() const override { return bold_; }
    bool is_italic() const override { return italic_; }
    double size() const override { return size_; }
    const char* family_name() const override { return typeface_->family_name(); }
    // The sum of the runs' widths; kerning, when on, applies within runs.
    double advance(const char* text) override;
    // Raises err_invalid_operation: the runs have no common glyph indices.
    double glyph_width(std::uint16_t gid) const override;
    double height() const override { return typeface_->metrics().height * scale_; }
    double ascender() const override { return typeface_->metrics().ascender * scale_; }
    double descender() const override { return typeface_->metrics().descender * scale_; }
    double cap_height() const override { return typeface_->metrics().cap_height * scale_; }
    double x_height() const override { return typeface_->metrics().x_height * scale_; }
    double bbox_xmin() const override { return typeface_->metrics().bbox_xmin * scale_; }
    double bbox_ymin() const override { return typeface_->metrics().bbox_ymin * scale_; }
    double bbox_xmax() const override { return typeface_->metrics().bbox_xmax * scale_; }
    double bbox_ymax() const override { return typeface_->metrics().bbox_ymax * scale_; }
    // How a font is written is the document's decision: the handles a
    // document gives out (pdf::FontAdapter) answer these.
    bool is_embedded() const override { return false; }
    bool is_subset() const override { return false; }
    const char* style_name() const override { return typeface_->style_name(); }

    // These raise err_internal_error: a multi-encoding font has no single
    // typeface, encoding or byte text.
    const ITypeface& typeface() const override;
    int encoding_id() const override;
    const char* encoding_name() const override;
    double advance(const char* text, std::size_t length) override;
    bool has_glyphs(const char* text, std::size_t length) override;
    double kerning_glyphs(std::uint16_t left, std::uint16_t right) const override;
    double kerning_chars(std::uint32_t left, std::uint32_t right) const override;

    bool is_multi_encoding() const override { return true; }
    // The font of the code page id (loaded once, then cached).
    IFontEx* font_for_encoding(int id) override;
    kstd::MultiEncodingSplitter* splitter() override { return &splitter_; }
    shaping_mode shaping() const override { return shaping_off; }
    TextShaper* shaper() override { return nullptr; }

private:
    font_spec_ptr spec_;
    kstd::MultiEncodingSplitter splitter_;
    ITypeMan& type_man_;
    const IExecContext& ctx_;
    std::map<int, IFontEx*> fonts_;
    IFontEx* first_ = nullptr;  // of the first candidate code page
    const ITypeface* typeface_;
    bool bold_;
    bool italic_;
    double scale_;
    double size_;
    std::vector<unsigned char> run_;
};

}  // namespace resources
}  // namespace kest

#endif
