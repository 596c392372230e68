// The font handles a document gives its callers: FontAdapter forwards to
// the registered font; FontInfoReencoder first converts the caller's text
// from the text encoding into the font's encoding, for measuring. One
// handle per registered font, owned by the document.
#ifndef FOLVANE_PDF_TEXT_FONT_ADAPTER_H
#define FOLVANE_PDF_TEXT_FONT_ADAPTER_H

#include "foundation/converter.h"
#include "pdf/text/font_registry.h"

#include <folvane/font.h>

#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

class IFontAdapter : public IFont {
public:
    // The registration behind the handle (owned by the font registry).
    virtual FontRegistration& registration() = 0;
    ~IFontAdapter() override = default;
};

class FontAdapter : public IFontAdapter {
public:
    explicit FontAdapter(FontRegistration& registration)
        : registration_(registration), font_(registration.font())
    {
    }

    bool is_bold() const override { return font_.is_bold(); }
    bool is_italic() const override { return font_.is_italic(); }
    double size() const override { return font_.size(); }
    const char* family_name() const override { return font_.family_name(); }
    double advance(const char* text) override { return font_.advance(text); }
    double glyph_width(std::uint16_t gid) const override { return font_.glyph_width(gid); }
    double height() const override { return font_.height(); }
    double ascender() const override { return font_.ascender(); }
    double descender() const override { return font_.descender(); }
    double cap_height() const override { return font_.cap_height(); }
    double x_height() const override { return font_.x_height(); }
    double bbox_xmin() const override { return font_.bbox_xmin(); }
    double bbox_ymin() const override { return font_.bbox_ymin(); }
    double bbox_xmax() const override { return font_.bbox_xmax(); }
    double bbox_ymax() const override { return font_.bbox_ymax(); }
    const char* style_name() const override { return font_.style_name(); }
    bool is_embedded() const override { return registration_.embedded(); }
    bool is_subset() const override { return registration_.subset(); }
    FontRegistration& registration() override { return registration_; }

protected:
    FontRegistration& registration_;
    resources::IFontEx& font_;
};

class FontInfoReencoder : public FontAdapter {
public:
    // Opens converters for text_encoding (a canonical converter name) and
    // for the font's encoding. Raises err_invalid_input "ICU failed with
    // code %1%: %2%." when one cannot be opened.
    FontInfoReencoder(FontRegistration& registration, const std::string& text_encoding);

    // The width of the text as it is shown: for a simple font converted
    // from the text encoding into the font's code page (characters the
    // code page lacks count as its substitution character), for a
    // composite font decoded from the text encoding.
    double advance(const char* text) override;

private:
    std::shared_ptr<kstd::Converter> from_;
    std::shared_ptr<kstd::Converter> to_;
    std::vector<char16_t> units_;
    std::vector<unsigned char> bytes_;
};

}  // namespace pdf
}  // namespace kest

#endif
