// ParagraphLayoutImpl: lines broken at the opportunities of ICU's line
// break iterator (UAX #14), filled greedily, measured with the fonts'
// advances (kerned as the canvas draws them), each character in the first
// font of the list that has a glyph for it. A line is drawn as one text
// object with one text call per font run; a justified line gets its extra
// space in its word gaps, as word spacing or as text adjustments.
#ifndef FOLVANE_PDF_LAYOUT_PARAGRAPH_LAYOUT_IMPL_H
#define FOLVANE_PDF_LAYOUT_PARAGRAPH_LAYOUT_IMPL_H

#include "pdf/layout/bidi_line.h"
#include "pdf/layout/hyphenator.h"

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

    // [begin, end) as one line measured once, without drawing: into out its
    // pieces as line() would show them from x 0 on baseline 0 (one per font
    // run), and returns the width. Text that line() shows in visual order
    // (right-to-left characters, or a right-to-left style) gives -1 and no
    // pieces. Checks the text as width() does.
    double line_pieces(const char* begin, const char* end, std::vector<ParagraphPiece>& out);

private:
    struct font_entry {
        IFont* handle;
        resources::IFontEx* font;
        bool simple;  // single-byte codes: word spacing applies
    };
    // Where a justified line takes extra space: before at, after spaces
    // (single_space: one U+0020) or between wide characters.
    struct gap {
        const char* at;
        bool single_space;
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
        // A line that ends here shows a hyphen: a soft hyphen ends the
        // piece, or a hyphenation point.
        bool hyphen;
    };
    // Where lines go: drawn on a canvas, given as pieces, or only fitted.
    struct box {
        ICanvas* canvas;
        std::vector<ParagraphPiece>* pieces;
        const char* text;
        double x, top, width, height;
    };

    ParagraphFit layout(const box& b, const char* begin, const char* end);
    // Fills one line from begin into pieces_, looking at a bounded window
    // of [begin, end); returns where the next line starts, and whether the
    // line ends its paragraph (then next_paragraph is where the next one
    // starts, past its line feed).
    const char* fill_line(const char* begin, const char* end, double width,
                          bool& last_of_paragraph, const char*& next_paragraph);
    // One try of fill_line on [begin, content_end), whose breaks are known
    // up to trusted; false when the line reaches past them undecided.
    bool fill_window(const char* begin, const char* content_end, const char* trusted,
                     double width, bool& last_of_paragraph, const char*& next);
    // The first line feed at or after begin and before limit, or null;
    // every byte is searched once per layout call.
    const char* paragraph_end(const char* begin, const char* limit);
    // Ends the line in pieces_ (used wide) before the piece at from, whose
    // content ends at word_end and which ends at piece_to (null: not known
    // yet) and does not fit: hyphenated, or before it, or split when it is
    // the first; returns where the next line starts.
    const char* end_line(const char* from, const char* word_end, const char* piece_to,
                         double width, double used);
    // The longest prefix of the word at from that ends at a hyphenation
    // point and fits room with its hyphen (its width in width), or null.
    const char* hyphenate(const char* from, const char* word_end, double room, double& width);
    // The font that shows the hyphen after [begin, end), and its width.
    int hyphen_font(const char* begin, const char* end);
    double hyphen_width(const char* begin, const char* end);
    // With total fit: the next line of the plan of the paragraph at begin
    // (made when begin starts a paragraph the plan does not hold) into
    // pieces_, or null to fill the line greedily (a paragraph too long).
    const char* planned_line(const char* begin, const char* end, double width,
                             bool& last_of_paragraph, const char*& next_paragraph);
    // The pieces of [begin, content_end) into plan_ and the best breaks
    // into breaks_ (indices into plan_, from 0 to its size).
    void plan(const char* begin, const char* content_end, double first_width, double width);
    // Checks that the text is UTF-8 up to to, from where the last check
    // stopped.
    void validate_to(const char* to);
    // Breaks a piece wider than the column between characters: the longest
    // prefix that fits (one character at least).
    const char* split_piece(const char* begin, const char* end, double width);
    // Whether [begin, end) is wider than width, measuring no more of it
    // than twice what the answer needs.
    bool wider_than(const char* begin, const char* end, double width);
    // Draws (or places) the line in pieces_ at baseline: one text object,
    // the extra space of a justified line in its gaps.
    void draw_line(const box& b, double left, double width, double baseline, bool justify);
    // The gaps of the line in pieces_ into gaps_.
    void find_gaps();
    // Shows [begin, end) from x; returns its width when need_width (0
    // otherwise, the last run is not measured).
    double show(const box& b, double x, double y, const char* begin, const char* end,
                bool need_width);
    // Shows a line that holds right-to-left text, or is in a right-to-left
    // paragraph, in visual order from x: its runs of one direction and one
    // font from the left, each a text object of its own in the direction
    // of its run; a justified line (extra not 0) also cut at its gaps, the
    // extra space beside the space that ends each piece before a gap.
    // Returns the width.
    double show_visual(const box& b, double x, double y, const char* begin, const char* end,
                       bool rtl, double extra);

    // The index into fonts_ of the font that shows c; loads an installed
    // font the first time none of the others has a glyph for it.
    // The text after c (up to end) is the run whose script a fallback font
    // is chosen for.
    int font_for(std::uint32_t c, const char* after, const char* end);
    int find_font(std::uint32_t c, const char* after, const char* end);
    // The index of an installed font file, loaded the first time (0 when it
    // cannot be loaded or lacks the character of bytes).
    int load_installed(const std::string& file, const char* bytes, std::size_t n);
    // The runs of [begin, end) by font; with all_widths every run's width,
    // else all but the last one's.
    void runs_of(const char* begin, const char* end, std::vector<run>& out, bool all_widths);
    double measure(const char* begin, const char* end);

    DocWriterImpl& doc_;
    std::vector<font_entry> fonts_;
    std::map<std::string, int> installed_;  // file -> index into fonts_
    std::vector<std::int8_t> bmp_choice_;   // BMP code point -> font + 1, 0: not chosen yet
    std::map<std::uint32_t, int> other_choice_;
    std::size_t given_fonts_ = 0;      // the style's fonts come first in fonts_
    std::map<int, int> script_fonts_;  // ICU script code -> the installed font of its runs
    std::vector<std::uint32_t> run_chars_;
    double line_height_;
    double ascender_;
    double descender_;
    double size_;
    paragraph_align align_;
    paragraph_direction direction_;
    bool rtl_ = false;  // the direction of the paragraph being set
    BidiLine bidi_;
    std::vector<BidiRun> bidi_runs_;
    std::vector<run> visual_;  // the pieces of a line in visual order
    double paragraph_spacing_;
    double first_line_indent_;
    double padding_top_, padding_right_, padding_bottom_, padding_left_;
    bool total_fit_;
    std::vector<piece> plan_;          // of the paragraph planned
    std::vector<bool> forced_;         // a hard break after the piece
    std::vector<std::size_t> breaks_;  // line starts in plan_, and its size
    std::vector<double> cost_;
    std::vector<std::size_t> from_;
    std::vector<std::size_t> line_count_;
    std::size_t plan_line_ = 0;
    const char* plan_next_ = nullptr;  // where the plan's next line starts
    const char* plan_paragraph_next_ = nullptr;
    const char* plan_content_end_ = nullptr;
    double rest_width_ = 0;            // of the lines after a paragraph's first
    // Where the last layout call stopped inside a paragraph, else null.
    const char* resume_at_ = nullptr;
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
    std::vector<const char*> cuts_;  // of the piece being split
    std::vector<gap> gaps_;          // of the line being drawn
    std::unique_ptr<Hyphenator> hyphenator_;  // null: no hyphenation
    std::vector<std::uint32_t> letters_;      // of the word being hyphenated
    std::vector<const char*> starts_;
    std::vector<std::size_t> points_;
    std::vector<double> offsets_;    // text adjustments of a run
    std::vector<int> positions_;
    double word_spacing_ = 0;        // Tw set by the draw call in progress
    // Of the layout call in progress: the text is UTF-8 before checked_,
    // holds no line feed in [.., searched_) but the one at newline_.
    const char* checked_ = nullptr;
    const char* newline_ = nullptr;
    const char* searched_ = nullptr;
    std::size_t last_line_bytes_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
