// The text operations of a canvas: text objects, text state, font
// selection and text showing. Text is shown in the font's own codes for
// simple fonts (converted from the text encoding when it differs), as glyph
// indices for composite fonts, and as runs of code pages for standard
// fonts over UTF-8 text; the font dictionaries learn what was shown, for
// the font objects written at finalize.
#ifndef FOLVANE_PDF_CANVAS_CANVAS_TEXT_H
#define FOLVANE_PDF_CANVAS_CANVAS_TEXT_H

#include <folvane/font.h>

#include <cstddef>
#include <cstdint>

namespace kest {
namespace pdf {

class CanvasImpl;
class DocumentFonts;
class IDocServices;

// Caller adjustments of a shown text: values in thousandths of text space
// units (subtracted from the position, as in a TJ array) before the
// character or glyph at each position (0 = before the first).
struct TextOffsets {
    const double* values = nullptr;
    std::size_t value_count = 0;
    const int* positions = nullptr;
    std::size_t position_count = 0;
};

// Selects a font handle of the document for the text that follows; nothing
// is written until the next text or commit. Throws err_invalid_value "Null
// pointer." for null and "Invalid argument." for a font that is no handle
// of this document (one of another document would name a font resource
// this document never writes).
void canvas_text_font(CanvasImpl& canvas, DocumentFonts& fonts, IFont* font);

// "BT " and the text position (x, y): " Td ", or in a top-down document a
// flipped text matrix (" Tm ").
void canvas_text_start(CanvasImpl& canvas, IDocServices& doc, double x, double y);
void canvas_text_end(CanvasImpl& canvas);
// " Td " from the start of the current line; ty is negated in a top-down
// document.
void canvas_text_translate_line(CanvasImpl& canvas, IDocServices& doc, double tx, double ty);
void canvas_text_character_spacing(CanvasImpl& canvas, double spacing);
void canvas_text_word_spacing(CanvasImpl& canvas, double spacing);
void canvas_text_horizontal_scaling(CanvasImpl& canvas, double scaling);
void canvas_text_rise(CanvasImpl& canvas, double rise);
// Letters f (fill), s (stroke), c (clip), i (invisible), any case; the
// combinations PDF defines. Throws err_invalid_value "Invalid argument."
// for another letter or combination.
void canvas_text_rendering_mode(CanvasImpl& canvas, const char* mode);

// Shows the bytes [begin, end) in the current font (the document's default
// font when none was selected). With at, a complete text object at (at[0],
// at[1]). offsets may be null. Throws err_invalid_value "Invalid argument."
// when the offsets and positions differ in number, when the positions
// decrease or pass the number of characters shown (nothing is written
// then), err_invalid_operation "Invalid operation." when the content
// state does not allow the operators, err_invalid_input "ICU failed with
// code %1%: %2%." when the text cannot be converted. An empty text writes
// nothing.
void canvas_text(CanvasImpl& canvas, IDocServices& doc, DocumentFonts& fonts, const char* begin,
                 const char* end, const TextOffsets* offsets, const double* at);

// A complete text object at (x, y) showing count glyph indices of the
// current font, which must be a composite font (err_invalid_operation
// "Invalid operation." otherwise). Offsets as for canvas_text.
void canvas_text_glyphs(CanvasImpl& canvas, IDocServices& doc, DocumentFonts& fonts, double x,
                        double y, const std::uint16_t* glyphs, std::size_t count,
                        const TextOffsets* offsets);

}  // namespace pdf
}  // namespace kest

#endif
