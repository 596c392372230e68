// DocumentFonts: a document's fonts as its callers and canvases see them:
// the font registry, one handle per registered font, the default font, and
// the working buffers that text output reuses from call to call.
#ifndef FOLVANE_PDF_CANVAS_DOCUMENT_FONTS_H
#define FOLVANE_PDF_CANVAS_DOCUMENT_FONTS_H

#include "foundation/converter.h"
#include "pdf/text/font_adapter.h"
#include "pdf/text/font_registry.h"
#include "resources/fonts/text_shaper.h"

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kest {
namespace pdf {

// Buffers of text output; their capacity grows to the longest text shown
// and is kept, so showing text allocates nothing once they have grown.
struct TextScratch {
    std::vector<char16_t> units;
    std::vector<unsigned char> bytes;
    std::vector<std::uint32_t> codepoints;
    std::vector<std::int32_t> unmappable;
    std::vector<std::uint16_t> glyphs;
    std::vector<std::pair<std::size_t, double>> kerning;
    std::vector<std::pair<std::size_t, double>> caller;
    std::vector<std::pair<std::size_t, double>> adjustments;
    std::vector<std::pair<std::size_t, double>> run_offsets;
    std::vector<unsigned char> run;
    struct run_entry {
        int encoding;
        std::size_t start;
        std::size_t length;
    };
    std::vector<run_entry> runs;
    // Shaped text: HarfBuzz's glyphs, the cluster starts, the ActualText.
    resources::ShapedText shaped;
    std::vector<std::uint32_t> clusters;
    std::vector<std::uint16_t> units16;
    std::u32string texts;
    struct span {
        std::size_t glyph_begin;
        std::size_t glyph_end;
        std::size_t text_begin;
        std::size_t text_length;
    };
    std::vector<span> spans;
    std::vector<std::uint32_t> span_text;
};

class DocumentFonts {
public:
    explicit DocumentFonts(IDocServices& doc);
    ~DocumentFonts();

    // The handle of a font option string, loaded and registered on first
    // use; the same option string gives the same handle. Owned by this
    // object. Raises what the type manager and the registry raise, and
    // err_invalid_value "Unrecognized encoding '%1%'." when the text
    // encoding in effect has no canonical converter name.
    IFontAdapter& font_load(const char* spec);
    // The font of fonts.default, loaded on the first call.
    IFontAdapter& default_font();
    // Whether font is one of the handles this object handed out; the
    // object font points to is not touched.
    bool owns(const IFont* font) const { return owned_.count(font) != 0; }
    FontRegistry& registry() { return registry_; }
    // Writes the font dictionaries that resource dictionaries referred to.
    void output_fonts();

    // The text encoding in effect (empty: text is in each font's own
    // encoding), as given and as its canonical converter name.
    const std::string& text_encoding();
    const std::string& canonical_text_encoding();
    // A converter for the text encoding in effect, or null when there is
    // none.
    kstd::Converter* text_converter();
    // text.kerning of the document's profile.
    bool kerning();
    TextScratch& scratch() { return scratch_; }

private:
    // PDF/A: throws "PDF/A-%1% forbids names longer than 127 bytes (...)."
    // for an embedded font whose name would be longer.
    void check_pdfa_name(FontRegistration& r);
    void refresh_text_encoding();

    IDocServices& doc_;
    FontRegistry registry_;
    std::map<FontRegistration*, std::unique_ptr<IFontAdapter>> handles_;
    std::set<const IFont*> owned_;
    IFontAdapter* default_font_ = nullptr;
    std::string text_encoding_;
    std::string canonical_;
    bool text_encoding_known_ = false;
    const char* last_override_ = nullptr;
    int kerning_ = -1;
    std::unique_ptr<kstd::LazyConverter> text_converter_;
    TextScratch scratch_;
};

}  // namespace pdf
}  // namespace kest

#endif
