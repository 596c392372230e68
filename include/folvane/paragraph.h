// Paragraphs: UTF-8 text broken into lines where Unicode line breaking
// allows (UAX #14: after spaces and hyphens, between CJK characters, Thai by
// dictionary), aligned in a column and drawn on a canvas within a box. A box
// that cannot hold the whole text reports where it stopped, so that the
// rest continues in the next box or on the next page. An addition of this
// library to the drawing interfaces: nothing in PDF itself lays out text.
#ifndef FOLVANE_PARAGRAPH_H
#define FOLVANE_PARAGRAPH_H

#include <folvane/api.h>
#include <folvane/canvas.h>
#include <folvane/document.h>
#include <folvane/font.h>

#include <cstddef>
#include <memory>
#include <vector>

namespace kest {

// Where the lines of a paragraph sit in the column.
enum paragraph_align {
    align_left = 0,
    align_right = 1,
    align_center = 2,
    // Every line but a paragraph's last ends exactly at the right edge; the
    // last line of a paragraph is set left.
    align_justified = 3,
};

// How a layout sets text: its fonts, line height, alignment and fallback.
struct ParagraphStyle {
    // Fonts of the document in order of preference, each loaded with
    // enc=utf-8; every character is shown in the first font that has a
    // glyph for it. The first font sets the vertical metrics. The text is
    // set at the fonts' own sizes, which should be equal.
    IFont* const* fonts = nullptr;
    unsigned font_count = 0;
    // Baseline to baseline; 0 takes the first font's height.
    double line_height = 0;
    // How each line sits between the box's left and right edges.
    paragraph_align align = align_left;
    // When no font of the list has a glyph for a character, ask fontconfig
    // for an installed font that has one (reported by warning 10240); with
    // false the first font shows it as its missing glyph.
    bool find_installed_fonts = true;
};

// What a box took of the text.
struct ParagraphFit {
    // Bytes of the text laid out; the rest starts there (at the first
    // character of the next line).
    std::size_t consumed = 0;
    unsigned lines = 0;
    // From the top of the box to the lowest descender of the lines set.
    double height = 0;
    // Whether the whole text was laid out.
    bool complete = false;
};

// One call of the canvas that a layout makes: bytes [begin, end) of the
// text shown in font with the baseline starting at (x, y).
struct ParagraphPiece {
    // The font of the document the bytes are shown in.
    IFont* font;
    // The start of the baseline.
    double x;
    double y;
    // The bytes shown, as offsets from the start of the text laid out.
    std::size_t begin;
    std::size_t end;
};

// Sets text in boxes, in the fonts and style it was made with (see
// create_paragraph_layout). Owned by the caller; used by one thread at a
// time, like its document.
class FOLVANE_API IParagraphLayout {
public:
    // Lays out text [begin, end) in the box whose top left corner is (x,
    // top), width wide and height high (y grows upwards, or downwards in a
    // top-down document), and draws the lines that fit on canvas. Line
    // feeds end paragraphs ("\r\n" counts as one); a word longer than the
    // column is broken between characters. Lines that do not fit are left
    // for the next box: nothing is drawn below it. Leaves the canvas's font
    // as the last one used; the canvas must be outside a text object.
    // Throws err_invalid_value "Invalid argument." for a width or height
    // that is not positive and finite, err_invalid_input "ICU failed with
    // code %1%: %2%." for text that is not UTF-8, and what the canvas and
    // the document throw.
    virtual ParagraphFit draw(ICanvas& canvas, double x, double top, double width, double height,
                              const char* begin, const char* end) = 0;
    // The same layout without drawing.
    virtual ParagraphFit fit(double width, double height, const char* begin, const char* end) = 0;
    // The same layout, giving the text calls that draw would make instead
    // of making them: pieces is cleared, then filled in drawing order, with
    // offsets from begin.
    virtual ParagraphFit place(double x, double top, double width, double height, const char* begin,
                               const char* end, std::vector<ParagraphPiece>& pieces) = 0;
    // One line at baseline (x, y), in the same fonts (no breaking, line
    // feeds are shown as they are); returns its width.
    virtual double line(ICanvas& canvas, double x, double y, const char* begin,
                        const char* end) = 0;
    // The width of [begin, end) as one line.
    virtual double width(const char* begin, const char* end) = 0;

    virtual ~IParagraphLayout() = default;
};

// A layout for text in style's fonts on pages of doc, which must outlive
// it; fonts that fontconfig finds are loaded into doc once and reused.
// Owned by the caller. Throws err_invalid_value "Null pointer." when the
// font list is empty or holds null, "Invalid argument." for a font of
// another document, one not loaded with enc=utf-8, or a negative line
// height, and err_invalid_operation "Invalid operation." when the
// document's text.encoding is neither empty nor UTF-8.
FOLVANE_API std::unique_ptr<IParagraphLayout> create_paragraph_layout(IDocument& doc,
                                                                      const ParagraphStyle& style);

}  // namespace kest

#endif
