// The bidirectional order of a line of a paragraph (UAX #9, ICU's ubidi):
// which runs of the line's logical text go where from the left, each with
// its direction, so that the layout draws them in visual order.
#ifndef FOLVANE_PDF_LAYOUT_BIDI_LINE_H
#define FOLVANE_PDF_LAYOUT_BIDI_LINE_H

#include <cstdint>
#include <vector>

struct UBiDi;

namespace kest {
namespace pdf {

// Bytes [begin, end) of a line's UTF-8 text of one direction.
struct BidiRun {
    const char* begin;
    const char* end;
    bool rtl;
};

// Whether valid UTF-8 text [begin, end) holds a right-to-left character or
// an explicit direction control: text without any is one left-to-right run
// in a left-to-right paragraph.
bool has_rtl_text(const char* begin, const char* end);

// The direction of the first strong character of [begin, end) (UAX #9 P2,
// P3): 1 right to left, 0 left to right, -1 when it has none.
int first_strong_direction(const char* begin, const char* end);

class BidiLine {
public:
    BidiLine() = default;
    ~BidiLine();
    BidiLine(const BidiLine&) = delete;
    BidiLine& operator=(const BidiLine&) = delete;

    // The runs of valid UTF-8 text [begin, end) as a line of a paragraph
    // of the given direction, from the left, into out (replaced). Raises
    // err_invalid_input "ICU failed with code %1%: %2%." when ubidi fails.
    void visual_runs(const char* begin, const char* end, bool rtl, std::vector<BidiRun>& out);

private:
    UBiDi* bidi_ = nullptr;
    std::vector<std::uint16_t> units_;
    std::vector<std::uint32_t> offsets_;  // the byte offset of each unit, and of the end
};

}  // namespace pdf
}  // namespace kest

#endif
