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
    // last line of a paragraph is set left. The extra space goes into the
    // gaps between words (after spaces, and between CJK characters), never
    // after a hyphen, a dash or a slash inside a word; a line with no gap
    // is set left. The line is one text object that keeps its spaces,
    // widened by word spacing (Tw) in single-byte fonts and by the text's
    // adjustments (TJ) in composite fonts, so that readers extract it with
    // its spaces.
    align_justified = 3,
    // The side a paragraph's text starts at: left in a left-to-right
    // paragraph, right in a right-to-left one (Arabic, Hebrew); and the
    // side it ends at. A justified paragraph's last line is set at its
    // start.
    align_start = 4,
    align_end = 5,
};

// The base direction of each paragraph (UAX #9): from its first strong
// character (left to right when it has none), or set. Lines are broken on
// the text in logical order and each is shown in visual order: runs of
// right-to-left text reversed, numbers and Latin words inside them kept
// left to right.
enum paragraph_direction {
    paragraph_auto = 0,
    paragraph_ltr = 1,
    paragraph_rtl = 2,
};

// How lines are chosen.
enum paragraph_line_breaking {
    // Each line takes as much as fits (and a paragraph's first line does
    // not depend on its last).
    line_breaking_greedy = 0,
    // The breaks of the whole paragraph chosen together (Knuth and Plass)
    // over the break opportunities and the hyphenation points: among the
    // ways into as few lines as greedy filling takes, the one whose word
    // gaps stretch as evenly and as little as they can, with a penalty
    // for each line ending with a hyphen. A box looks at the
    // whole paragraph it starts in; paragraphs over 32 KB are filled
    // greedily.
    line_breaking_total_fit = 1,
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
    // How each line sits between the box's left and right edges;
    // align_start sets a left-to-right paragraph as align_left did.
    paragraph_align align = align_start;
    // When no font of the list has a glyph for a character, ask fontconfig
    // for an installed font that has one (reported by warning 10240); with
    // false the first font shows it as its missing glyph.
    bool find_installed_fonts = true;
    // Extra space above every paragraph of a box but its first.
    double paragraph_spacing = 0;
    // How much further right than the others a paragraph's first line
    // starts (not the first line of a box that goes on with the paragraph
    // the previous call stopped in).
    double first_line_indent = 0;
    // Room between the edges of the box and its text.
    double padding_top = 0;
    double padding_right = 0;
    double padding_bottom = 0;
    double padding_left = 0;
    // A language tag ("en-US", "de", "fr", "pl", "ru", ...) switches on
    // hyphenation: a word that does not fit at the end of a line is broken
    // where that language's hyphenation dictionary (libhyphen, the
    // hyphen-* packages) allows, with a hyphen drawn. Null or empty: no
    // hyphenation. Soft hyphens (U+00AD) in the text are break
    // opportunities either way: hidden inside a line, drawn as a hyphen
    // at its end (as the soft hyphen itself, so that readers that know it
    // extract the word unbroken).
    const char* hyphenation_language = nullptr;
    // Greedy filling or total fit.
    paragraph_line_breaking line_breaking = line_breaking_greedy;
    // In a tagged document (doc.tagged, doc.pdfua), the structure role of
    // each paragraph draw sets: "P", "H1" to "H6", or a role the document
    // maps (ICanvas::tag_open); null or "" tags nothing. A paragraph that a
    // box leaves unfinished stays open, and the next draw continues it, on
    // the next page too: it is one element.
    const char* role = "P";
    paragraph_direction direction = paragraph_auto;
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

// A piece of text that a layout places: bytes [begin, end) of the text
// shown in font with the baseline starting at (x, y). A line is given as
// one piece per font run and, in a justified line, per run between gaps,
// each at its place (draw shows the line as one text object instead).
struct ParagraphPiece {
    // The font of the document the bytes are shown in.
    IFont* font;
    // The start of the baseline.
    double x;
    double y;
    // The bytes shown, as offsets from the start of the text laid out
    // (soft hyphens among them are not shown).
    std::size_t begin;
    std::size_t end;
    // The line ends here with a hyphen (U+00AD), shown after the bytes.
    bool hyphen = false;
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
    // for the next box: nothing is drawn below it. Word spacing set for a
    // justified line is back at 0 when the call returns. A box costs what it
    // sets: it reads the text it lays out and a bounded look-ahead, never
    // all that follows. Leaves the canvas's font as the last one used; the
    // canvas must be outside a text object. Throws err_invalid_value
    // "Invalid argument." for a width or height that is not positive and
    // finite or a width that leaves no room inside the padding and the
    // first-line indent, err_invalid_input "ICU failed with code %1%: %2%." for text
    // that is not UTF-8 where the box reads it (bytes beyond are checked by
    // the box that reaches them), and what the canvas and the document
    // throw.
    // In a tagged document each paragraph is an element of the style's
    // role (see ParagraphStyle::role); line() tags nothing.
    virtual ParagraphFit draw(ICanvas& canvas, double x, double top, double width, double height,
                              const char* begin, const char* end) = 0;
    // The same layout without drawing.
    virtual ParagraphFit fit(double width, double height, const char* begin, const char* end) = 0;
    // The same layout, giving the pieces of text that draw would show and
    // where, instead of drawing: pieces is cleared, then filled in drawing
    // order, with offsets from begin.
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
// height or a negative or not finite spacing, indent or padding,
// "No hyphenation dictionary for language '%1%' in /usr/share/hyphen:
// install the package %2%." when hyphenation_language has none, and
// err_invalid_operation "Invalid operation." when the
// document's text.encoding is neither empty nor UTF-8.
FOLVANE_API std::unique_ptr<IParagraphLayout> create_paragraph_layout(IDocument& doc,
                                                                      const ParagraphStyle& style);

}  // namespace kest

#endif
