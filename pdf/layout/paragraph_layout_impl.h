// ParagraphLayoutImpl: lines broken at the opportunities of ICU's line
// break iterator (UAX #14), filled greedily, measured with the fonts'
// advances (kerned as the canvas draws them), each character in the first
// font of the list that has a glyph for it. A line is drawn as one text
// call per font run; a justified line as one call per run of each piece
// between break opportunities, the pieces placed so that the last one ends
// at the right edge.
#ifndef FOLVANE_PDF_LAYOUT_PARAGRAPH_LAYOUT_IMPL_H
#define FOLVANE_PDF_LAYOUT_PARAGRAPH_LAYOUT_IMPL_H

#include <folvane/paragraph.h>

#include "pdf/layout/layout_tagging.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct UBreakIterator;

namespace kest {
namespace resources {
class IFontEx;
}
namespace pdf {

class DocWriterImpl;

class ParagraphLayoutImpl : public IParagraphLayout {
public:
    ParagraphLayoutImpl(DocWriterImpl& doc, const ParagraphStyle& style);
    ~ParagraphLayoutImpl() override;

    ParagraphFit draw(ICanvas& canvas, double x, double top, double width, double height,
                      const char* begin, const char* end) override;
    ParagraphFit fit(double width, double height, const char* begin, const char* end) override;
    ParagraphFit place(double x, double top, double width, double height, const char* begin,
                       const char* end, std::vector<ParagraphPiece>& pieces) override;
    double line(ICanvas& canvas, double x, double y, const char* begin, const char* end) override;
    double width(const char* begin, const char* end) override;

private:
    struct font_entry {
        IFont* handle;
        resources::IFontEx* font;
    };
    // Bytes [begin, end) of the text shown in one font, and their width.
    struct run {
        const char* begin;
        const char* end;
        int font;
        double width;
    };
    // A piece of a line between two break opportunities: its bytes without
    // the trailing white space, where the piece ends with it, and widths.
    struct piece {
        const char* begin;
        const char* content_end;
        const char* end;
        double content_width;
        double width;
    };
    // Where lines go: drawn on a canvas, given as pieces, or only fitted.
    struct box {
        ICanvas* canvas;
        std::vector<ParagraphPiece>* pieces;
        const char* text;
        double x, top, width, height;
    };

    ParagraphFit layout(const box& b, const char* begin, const char* end);
    // Fills one line from begin (inside the paragraph that ends at
    // paragraph_end) into pieces_; returns where the next line starts and
    // whether the line ends its paragraph or a hard break.
    const char* fill_line(const char* begin, const char* paragraph_end, double width,
                          bool& last_of_paragraph);
    // Breaks a piece wider than the column between characters: the longest
    // prefix that fits (one character at least).
    const char* split_piece(const char* begin, const char* end, double width);
    void draw_line(const box& b, double baseline, bool justify);
    // Where a piece's shown bytes end: in a tagged document its trailing
    // white space is shown too (blank, past the piece), so that the text of
    // the structure keeps the spaces between words and lines.
    const char* shown_end(const piece& p) const { return tag_.enabled() ? p.end : p.content_end; }
    // Shows [begin, end) from x; returns its width when need_width (0
    // otherwise, the last run is not measured).
    double show(const box& b, double x, double y, const char* begin, const char* end,
                bool need_width);

    // The index into fonts_ of the font that shows c; loads an installed
    // font the first time none of the others has a glyph for it.
    int font_for(std::uint32_t c);
    int find_font(std::uint32_t c);
    // The runs of [begin, end) by font; with all_widths every run's width,
    // else all but the last one's.
    void runs_of(const char* begin, const char* end, std::vector<run>& out, bool all_widths);
    double measure(const char* begin, const char* end);

    DocWriterImpl& doc_;
    std::vector<font_entry> fonts_;
    std::map<std::string, int> installed_;  // file -> index into fonts_
    std::vector<std::int8_t> bmp_choice_;   // BMP code point -> font + 1, 0: not chosen yet
    std::map<std::uint32_t, int> other_choice_;
    double line_height_;
    double ascender_;
    double descender_;
    double size_;
    paragraph_align align_;
    bool find_installed_;
    bool topdown_;
    struct breaker_deleter {
        void operator()(UBreakIterator* b) const;
    };
    std::unique_ptr<UBreakIterator, breaker_deleter> breaker_;
    std::vector<piece> pieces_;
    std::vector<run> runs_;      // of the text being shown
    std::vector<run> measured_;  // of the text being measured
    BlockTag tag_;               // of the paragraph being drawn
};

}  // namespace pdf
}  // namespace kest

#endif
