#include "pdf/layout/paragraph_layout_impl.h"

#include "foundation/converter.h"
#include "foundation/encoding_table.h"
#include "foundation/messages.h"
#include "foundation/warnings.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/document/page_canvas.h"
#include "pdf/canvas/document_fonts.h"
#include "pdf/document/doc_writer_impl.h"
#include "pdf/text/font_adapter.h"
#include "resources/fonts/covering_font_lookup.h"
#include "resources/fonts/font_ex.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <strings.h>

namespace kest {
namespace pdf {

namespace {

// The UTF-8 text of [begin, end) set on a break iterator, closed when the
// holder goes.
class BreakerText {
public:
    BreakerText(UBreakIterator* breaker, const char* begin, const char* end)
    {
        UErrorCode status = U_ZERO_ERROR;
        text_ = utext_openUTF8(nullptr, begin, end - begin, &status);
        if (U_FAILURE(status))
            kstd::throw_icu_failure(status);
        ubrk_setUText(breaker, text_, &status);
        if (U_FAILURE(status)) {
            utext_close(text_);
            kstd::throw_icu_failure(status);
        }
    }
    ~BreakerText() { utext_close(text_); }
    BreakerText(const BreakerText&) = delete;
    BreakerText& operator=(const BreakerText&) = delete;

private:
    UText* text_ = nullptr;
};

// Room for rounding in the comparisons of widths and heights.
const double k_epsilon = 1e-6;
// The part of the text a line is first looked for in (this much more than
// twice the last line), and how far before its end the breaks found there
// are trusted (UAX #14's rules look a few characters ahead; a dictionary
// run of Thai, a few words).
const std::size_t k_window = 512;
const std::size_t k_margin = 192;
// Paragraphs up to this long are broken by total fit when the style asks
// for it; longer ones greedily.
const std::size_t k_plan_limit = 32 * 1024;
const std::uint32_t k_soft_hyphen = 0xad;
const char k_soft_hyphen_utf8[] = "\xc2\xad";
// Fonts beyond this many are never chosen (the choice cache holds a byte).
const std::size_t k_max_fonts = 120;

resources::IFontEx& font_of(IFont* handle)
{
    auto* adapter = dynamic_cast<IFontAdapter*>(handle);
    if (!adapter)
        throw exception_invalid_value(msg_invalid_argument());
    return adapter->registration().font();
}

// Whether the font shows text in single-byte codes, where word spacing
// applies to the space.
bool is_simple(IFont* handle)
{
    auto* adapter = dynamic_cast<IFontAdapter*>(handle);
    return adapter && !adapter->registration().converter();
}

// The next code point of valid UTF-8 at p (before end), advancing p.
std::uint32_t next_code_point(const char*& p, const char* end)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(p);
    std::int32_t i = 0;
    // A character takes at most 4 bytes, and the cap keeps the length of a very long text from
    // overflowing 32 bits.
    const std::int32_t length = static_cast<std::int32_t>(end - p > 4 ? 4 : end - p);
    UChar32 c;
    U8_NEXT(s, i, length, c);
    if (c < 0)
        kstd::throw_icu_failure(U_ILLEGAL_CHAR_FOUND);
    p += i;
    return static_cast<std::uint32_t>(c);
}

// The UTF-8 bytes of a valid code point; returns their number.
std::size_t encode(std::uint32_t c, char* bytes)
{
    std::int32_t n = 0;
    U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(bytes), n, static_cast<UChar32>(c));
    return static_cast<std::size_t>(n);
}

// East Asian wide and fullwidth characters, between which a justified CJK
// line takes its extra space.
bool is_wide(std::uint32_t c)
{
    if (c < 0x1100)
        return false;
    const int w = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    return w == U_EA_WIDE || w == U_EA_FULLWIDTH;
}

bool is_space(std::uint32_t c)
{
    // Of ASCII only the blank and the tab count; beyond it the Unicode property decides, which
    // takes in U+00A0 and U+3000.
    return c == ' ' || c == '\t' || (c > 0x7f && u_isUWhiteSpace(static_cast<UChar32>(c)));
}

// The white space at the end of [begin, end) starts here.
const char* trailing_space(const char* begin, const char* end)
{
    const char* p = end;
    while (p > begin) {
        // Moves back over continuation bytes (10xxxxxx) to a lead byte, then decodes forward. For
        // "ab", a blank and U+3000, p goes back 3 bytes, then 1, and stops after the b.
        const char* q = p - 1;
        while (q > begin && (static_cast<unsigned char>(*q) & 0xc0) == 0x80)
            --q;
        const char* r = q;
        if (!is_space(next_code_point(r, p)))
            break;
        p = q;
    }
    return p;
}

void check_utf8(const char* begin, const char* end)
{
    for (const char* p = begin; p < end;) {
        if (static_cast<unsigned char>(*p) < 0x80)
            ++p;
        else
            next_code_point(p, end);
    }
}

void check_box(double width, double height)
{
    if (!std::isfinite(width) || !std::isfinite(height) || width <= 0 || height <= 0)
        throw exception_invalid_value(msg_invalid_argument());
}

// The language fontconfig ranks fonts for, for a run of a script.
const char* script_language(UScriptCode script)
{
    switch (script) {
        case USCRIPT_ARABIC: return "ar";
        case USCRIPT_HEBREW: return "he";
        case USCRIPT_SYRIAC: return "syr";
        case USCRIPT_THAANA: return "dv";
        case USCRIPT_DEVANAGARI: return "hi";
        case USCRIPT_BENGALI: return "bn";
        case USCRIPT_GURMUKHI: return "pa";
        case USCRIPT_GUJARATI: return "gu";
        case USCRIPT_ORIYA: return "or";
        case USCRIPT_TAMIL: return "ta";
        case USCRIPT_TELUGU: return "te";
        case USCRIPT_KANNADA: return "kn";
        case USCRIPT_MALAYALAM: return "ml";
        case USCRIPT_SINHALA: return "si";
        case USCRIPT_THAI: return "th";
        case USCRIPT_LAO: return "lo";
        case USCRIPT_TIBETAN: return "bo";
        case USCRIPT_MYANMAR: return "my";
        case USCRIPT_KHMER: return "km";
        case USCRIPT_GEORGIAN: return "ka";
        case USCRIPT_ARMENIAN: return "hy";
        case USCRIPT_ETHIOPIC: return "am";
        default: return nullptr;
    }
}

std::string font_option_string(const std::string& file, double size)
{
    std::ostringstream s;
    // A global locale with a decimal comma would turn 10.5 into 10,5. The 17 digits carry a double
    // without loss.
    s.imbue(std::locale::classic());
    s.precision(17);
    s << "file=" << file << ";size=" << size << ";enc=utf-8";
    return s.str();
}

}  // namespace

ParagraphLayoutImpl::ParagraphLayoutImpl(DocWriterImpl& doc, const ParagraphStyle& style)
    : doc_(doc),
      bmp_choice_(0x10000, 0),
      align_(style.align),
      direction_(style.direction),
      paragraph_spacing_(style.paragraph_spacing),
      first_line_indent_(style.first_line_indent),
      padding_top_(style.padding_top),
      padding_right_(style.padding_right),
      padding_bottom_(style.padding_bottom),
      padding_left_(style.padding_left),
      total_fit_(style.line_breaking == line_breaking_total_fit),
      find_installed_(style.find_installed_fonts),
      topdown_(doc.topdown()),
      tag_(doc, style.role)
{
    if (!style.fonts || style.font_count == 0)
        throw exception_invalid_value(msg_null_pointer());
    if (!std::isfinite(style.line_height) || style.line_height < 0 || style.align < align_left ||
        style.align > align_end || style.direction < paragraph_auto ||
        style.direction > paragraph_rtl)
        throw exception_invalid_value(msg_invalid_argument());
    if (style.line_breaking != line_breaking_greedy &&
        style.line_breaking != line_breaking_total_fit)
        throw exception_invalid_value(msg_invalid_argument());
    for (double v : {style.paragraph_spacing, style.first_line_indent, style.padding_top,
                     style.padding_right, style.padding_bottom, style.padding_left})
        if (!std::isfinite(v) || v < 0)
            throw exception_invalid_value(msg_invalid_argument());
    const std::string& encoding = doc.fonts().canonical_text_encoding();
    if (!encoding.empty() && strcasecmp(encoding.c_str(), "UTF-8") != 0)
        throw exception_invalid_operation(msg_invalid_operation());
    for (unsigned i = 0; i < style.font_count; ++i) {
        if (!style.fonts[i])
            throw exception_invalid_value(msg_null_pointer());
        resources::IFontEx& f = font_of(style.fonts[i]);
        if (!f.is_multi_encoding() && f.encoding_id() != kstd::enc_utf8)
            throw exception_invalid_value(msg_invalid_argument());
        fonts_.push_back(font_entry{style.fonts[i], &f, is_simple(style.fonts[i])});
    }
    given_fonts_ = fonts_.size();
    IFont& first = *fonts_.front().handle;
    size_ = first.size();
    ascender_ = first.ascender();
    descender_ = first.descender();
    line_height_ = style.line_height > 0 ? style.line_height : first.height();
    if (style.hyphenation_language && *style.hyphenation_language)
        hyphenator_.reset(new Hyphenator(style.hyphenation_language));

    UErrorCode status = U_ZERO_ERROR;
    breaker_.reset(ubrk_open(UBRK_LINE, "", nullptr, 0, &status));
    if (U_FAILURE(status) || !breaker_)
        kstd::throw_icu_failure(U_FAILURE(status) ? status : U_MEMORY_ALLOCATION_ERROR);
}

ParagraphLayoutImpl::~ParagraphLayoutImpl() = default;

void ParagraphLayoutImpl::breaker_deleter::operator()(UBreakIterator* b) const
{
    ubrk_close(b);
}

int ParagraphLayoutImpl::load_installed(const std::string& file, const char* bytes, std::size_t n)
{
    auto known = installed_.find(file);
    if (known != installed_.end())
        return known->second;
    int index = 0;
    try {
        IFont* handle = doc_.font_load(font_option_string(file, size_).c_str());
        resources::IFontEx& f = font_of(handle);
        if (f.has_glyphs(bytes, n)) {
            fonts_.push_back(font_entry{handle, &f, is_simple(handle)});
            index = static_cast<int>(fonts_.size() - 1);
            kstd::report_warning(kstd::warn_installed_font, file);
        }
    } catch (const exception&) {
        // A font fontconfig lists but the type manager cannot load is no
        // fallback: the character stays with the first font.
    }
    installed_.emplace(file, index);
    return index;
}

int ParagraphLayoutImpl::find_font(std::uint32_t c, const char* after, const char* end)
{
    char bytes[4];
    const std::size_t n = encode(c, bytes);
    for (std::size_t i = 0; i < given_fonts_; ++i)
        if (fonts_[i].font->has_glyphs(bytes, n))
            return static_cast<int>(i);
    // A character none of the given fonts has goes to the font found for
    // its script, so that a run of one script is shown (and shaped) in
    // one font rather than glyph by glyph in whatever has each glyph.
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
    const bool scripted = U_SUCCESS(status) && script > USCRIPT_INHERITED;
    if (scripted) {
        auto it = script_fonts_.find(script);
        if (it != script_fonts_.end() &&
            fonts_[static_cast<std::size_t>(it->second)].font->has_glyphs(bytes, n))
            return it->second;
    }
    const bool search =
        find_installed_ && fonts_.size() < k_max_fonts && !is_space(c) && !u_iscntrl(c);
    if (scripted && search && script_fonts_.find(script) == script_fonts_.end()) {
        // The run of the script from c on (a bounded look-ahead): the font
        // fontconfig ranks first among those that hold all of it.
        run_chars_.assign(1, c);
        for (const char* p = after; p < end && run_chars_.size() < 64;) {
            const std::uint32_t d = next_code_point(p, end);
            status = U_ZERO_ERROR;
            const UScriptCode s = uscript_getScript(static_cast<UChar32>(d), &status);
            if (U_FAILURE(status))
                break;
            if (s == script)
                run_chars_.push_back(d);
            else if (s > USCRIPT_INHERITED)
                break;
        }
        std::sort(run_chars_.begin(), run_chars_.end());
        run_chars_.erase(std::unique(run_chars_.begin(), run_chars_.end()), run_chars_.end());
        const std::string file = resources::find_covering_font_file(
            run_chars_.data(), run_chars_.size(), script_language(script));
        if (!file.empty()) {
            const int index = load_installed(file, bytes, n);
            if (index > 0) {
                script_fonts_.emplace(script, index);
                return index;
            }
        }
    }
    for (std::size_t i = given_fonts_; i < fonts_.size(); ++i)
        if (fonts_[i].font->has_glyphs(bytes, n))
            return static_cast<int>(i);
    if (!search)
        return 0;
    const std::string file = resources::find_covering_font_file(c);
    if (file.empty())
        return 0;
    return load_installed(file, bytes, n);
}

int ParagraphLayoutImpl::font_for(std::uint32_t c, const char* after, const char* end)
{
    if (c < 0x10000) {
        std::int8_t& choice = bmp_choice_[c];
        if (choice == 0)
            choice = static_cast<std::int8_t>(find_font(c, after, end) + 1);
        return choice - 1;
    }
    auto it = other_choice_.find(c);
    if (it == other_choice_.end())
        it = other_choice_.emplace(c, find_font(c, after, end)).first;
    return it->second;
}

void ParagraphLayoutImpl::runs_of(const char* begin, const char* end, std::vector<run>& out,
                                  bool all_widths)
{
    out.clear();
    bool cut = false;  // after a soft hyphen, which is not shown
    for (const char* p = begin; p < end;) {
        const char* start = p;
        const std::uint32_t c = static_cast<unsigned char>(*p) < 0x80
                                    ? static_cast<unsigned char>(*p++)
                                    : next_code_point(p, end);
        if (c == k_soft_hyphen) {
            cut = true;
            continue;
        }
        int f;
        // White space and marks stay in the font of what they follow, when
        // it has them, so that a line does not switch fonts at every space.
        if (!out.empty() && (is_space(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK)) && c != 0x3000) {
            f = out.back().font;
            char bytes[4];
            const std::size_t n = encode(c, bytes);
            if (!fonts_[static_cast<std::size_t>(f)].font->has_glyphs(bytes, n))
                f = font_for(c, p, end);
        } else {
            f = font_for(c, p, end);
        }
        if (!out.empty() && out.back().font == f && !cut)
            out.back().end = p;
        else
            out.push_back(run{start, p, f, 0});
        cut = false;
    }
    // Drawing needs the widths of the runs before the last one only.
    const std::size_t measured = all_widths || out.empty() ? out.size() : out.size() - 1;
    for (std::size_t i = 0; i < measured; ++i)
        out[i].width = fonts_[static_cast<std::size_t>(out[i].font)].font->advance(
            out[i].begin, static_cast<std::size_t>(out[i].end - out[i].begin));
}

// Adds up the advances of the font runs, 0 for an empty range. It overwrites measured_ and leaves
// runs_ alone.
double ParagraphLayoutImpl::measure(const char* begin, const char* end)
{
    runs_of(begin, end, measured_, true);
    double w = 0;
    for (const run& r : measured_)
        w += r.width;
    return w;
}

double ParagraphLayoutImpl::show(const box& b, double x, double y, const char* begin,
                                 const char* end, bool need_width)
{
    runs_of(begin, end, runs_, need_width);
    double w = 0;
    // Each run starts where the widths before it end: runs of 30 and 12 from x = 100 go to 100 and
    // 130. The result is 42 with need_width, but 30 without it, as the last width is then 0.
    for (const run& r : runs_) {
        IFont* font = fonts_[static_cast<std::size_t>(r.font)].handle;
        if (b.canvas) {
            b.canvas->text_font(font);
            b.canvas->text(x + w, y, r.begin, r.end);
        } else if (b.pieces) {
            // The offsets count bytes from the start of the caller's whole text, not of the line.
            b.pieces->push_back(ParagraphPiece{font, x + w, y,
                                               static_cast<std::size_t>(r.begin - b.text),
                                               static_cast<std::size_t>(r.end - b.text)});
        }
        w += r.width;
    }
    return w;
}

double ParagraphLayoutImpl::show_visual(const box& b, double x, double y, const char* begin,
                                        const char* end, bool rtl, double extra)
{
    // Word spacing is for the single-byte space of one text object: the
    // pieces here are placed one by one instead.
    if (b.canvas && word_spacing_ != 0) {
        b.canvas->text_word_spacing(0);
        word_spacing_ = 0;
    }
    bidi_.visual_runs(begin, end, rtl, bidi_runs_);
    // The pieces from the left: each run of one direction cut into its
    // fonts and at its gaps; a right-to-left run's pieces go from its end.
    visual_.clear();
    for (const BidiRun& br : bidi_runs_) {
        const std::size_t first = visual_.size();
        runs_of(br.begin, br.end, runs_, true);
        for (const run& r : runs_) {
            const char* from = r.begin;
            for (const gap& g : gaps_) {
                if (g.at <= from || g.at >= r.end)
                    continue;
                visual_.push_back(run{from, g.at, r.font, 0});
                from = g.at;
            }
            visual_.push_back(run{from, r.end, r.font, 0});
        }
        if (br.rtl)
            std::reverse(visual_.begin() + static_cast<std::ptrdiff_t>(first), visual_.end());
        // The direction rides in the sign of the width until measured.
        for (std::size_t i = first; i < visual_.size(); ++i)
            visual_[i].width = br.rtl ? -1 : 1;
    }
    // The caller's base direction comes back after the line.
    ICanvas* canvas = b.canvas;
    int saved_direction = 0;
    if (canvas) {
        CanvasImpl* impl = dynamic_cast<CanvasImpl*>(canvas);
        if (!impl)
            if (PageCanvas* page = dynamic_cast<PageCanvas*>(canvas))
                impl = &page->target();
        if (impl)
            saved_direction = impl->text_direction_value();
    }
    const char* const directions[] = {"auto", "ltr", "rtl"};
    double w = 0;
    for (run& r : visual_) {
        const bool run_rtl = r.width < 0;
        const font_entry& f = fonts_[static_cast<std::size_t>(r.font)];
        r.width = f.font->advance(r.begin, static_cast<std::size_t>(r.end - r.begin));
        bool before_gap = false;
        for (const gap& g : gaps_)
            before_gap = before_gap || g.at == r.end;
        const double room = before_gap ? extra : 0;
        // The extra space sits beside the space that ends the piece: at
        // its right in a left-to-right run, at its left in a right-to-left
        // one.
        const double at = x + w + (run_rtl ? room : 0);
        if (canvas) {
            canvas->text_font(f.handle);
            canvas->text_direction(run_rtl ? "rtl" : "ltr");
            canvas->text(at, y, r.begin, r.end);
        } else if (b.pieces) {
            b.pieces->push_back(ParagraphPiece{f.handle, at, y,
                                               static_cast<std::size_t>(r.begin - b.text),
                                               static_cast<std::size_t>(r.end - b.text)});
        }
        w += r.width + room;
    }
    if (canvas)
        canvas->text_direction(directions[saved_direction]);
    return w;
}

const char* ParagraphLayoutImpl::split_piece(const char* begin, const char* end, double width)
{
    // The places a piece may be cut: after each character that no mark
    // follows. The longest prefix that fits is found by doubling, then
    // halving, since the prefixes' widths grow with their length: the
    // cost is in what the line takes, not in the length of the word.
    cuts_.clear();
    const char* p = begin;
    std::size_t low = 0, high = 0;  // cuts_[low] is taken, fitting or not; cuts_[high] does not fit
    for (std::size_t want = 16;; want *= 2) {
        while (p < end && cuts_.size() < want) {
            next_code_point(p, end);
            if (p < end) {
                const char* q = p;
                if (U_GET_GC_MASK(next_code_point(q, end)) & U_GC_M_MASK)
                    continue;
            }
            cuts_.push_back(p);
        }
        if (cuts_.empty())
            return end;
        if (measure(begin, cuts_.back()) > width + k_epsilon) {
            high = cuts_.size() - 1;
            break;
        }
        low = cuts_.size() - 1;
        if (p >= end)
            return cuts_.back();
    }
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (measure(begin, cuts_[middle]) > width + k_epsilon)
            high = middle;
        else
            low = middle;
    }
    return cuts_[low];
}

bool ParagraphLayoutImpl::wider_than(const char* begin, const char* end, double width)
{
    // Prefixes of doubling length, so that a long word is measured only as
    // far as the line needs.
    for (std::size_t n = 256;; n *= 2) {
        const char* to = end;
        if (static_cast<std::size_t>(end - begin) > n) {
            to = begin + n;
            while (to > begin && (static_cast<unsigned char>(*to) & 0xc0) == 0x80)
                --to;
        }
        if (measure(begin, to) > width + k_epsilon)
            return true;
        if (to == end)
            return false;
    }
}

void ParagraphLayoutImpl::validate_to(const char* to)
{
    if (to > checked_) {
        check_utf8(checked_, to);
        checked_ = to;
    }
}

const char* ParagraphLayoutImpl::paragraph_end(const char* begin, const char* limit)
{
    if (newline_ && newline_ >= begin)
        return newline_ < limit ? newline_ : nullptr;
    const char* from = std::max(begin, searched_);
    if (from < limit) {
        const void* found = std::memchr(from, '\n', static_cast<std::size_t>(limit - from));
        if (found) {
            newline_ = static_cast<const char*>(found);
            searched_ = newline_ + 1;
            return newline_;
        }
        searched_ = limit;
    }
    return nullptr;
}

const char* ParagraphLayoutImpl::fill_line(const char* begin, const char* end, double width,
                                           bool& last_of_paragraph, const char*& next_paragraph)
{
    // Only a window of the text is handed to the break iterator: the line
    // is decided well inside it, so that a line costs what it sets and not
    // what follows it. A window too small for the line is doubled.
    if (total_fit_) {
        if (const char* planned = planned_line(begin, end, width, last_of_paragraph, next_paragraph))
            return planned;
    }
    std::size_t window = k_window + 2 * last_line_bytes_;
    for (;;) {
        const char* limit = end;
        if (static_cast<std::size_t>(end - begin) > window) {
            limit = begin + window;
            // On a character boundary (a valid sequence has at most three
            // continuation bytes).
            for (int i = 0; i < 3 && (static_cast<unsigned char>(*limit) & 0xc0) == 0x80; ++i)
                --limit;
        }
        const char* newline = paragraph_end(begin, limit);
        const bool whole = newline || limit == end;
        const char* stop = newline ? newline : limit;
        next_paragraph = newline ? newline + 1 : end;
        validate_to(stop);
        const char* content_end = whole && stop > begin && stop[-1] == '\r' ? stop - 1 : stop;
        // Breaks found near the window's end may differ from those of the
        // whole text: they are trusted up to k_margin bytes before it.
        const char* trusted = content_end;
        if (!whole) {
            trusted = content_end - begin > static_cast<std::ptrdiff_t>(k_margin)
                          ? content_end - k_margin
                          : begin;
            while (trusted > begin && (static_cast<unsigned char>(*trusted) & 0xc0) == 0x80)
                --trusted;
        }
        const char* next = nullptr;
        if (begin == content_end) {
            pieces_.clear();
            last_of_paragraph = true;
            return content_end;
        }
        // A whole paragraph always decides its line, so the window grows
        // at most until it holds the paragraph.
        if (trusted > begin &&
            fill_window(begin, content_end, trusted, width, last_of_paragraph, next)) {
            last_line_bytes_ = static_cast<std::size_t>(next - begin);
            return next;
        }
        window *= 2;
    }
}

bool ParagraphLayoutImpl::fill_window(const char* begin, const char* content_end,
                                      const char* trusted, double width, bool& last_of_paragraph,
                                      const char*& next)
{
    pieces_.clear();
    last_of_paragraph = false;
    const bool whole = trusted == content_end;
    const BreakerText text(breaker_.get(), begin, content_end);

    double used = 0;  // the width of the pieces so far, trailing space included
    const char* from = begin;
    for (std::int32_t b = ubrk_next(breaker_.get()); b != UBRK_DONE;
         b = ubrk_next(breaker_.get())) {
        const char* to = begin + b;
        if (!whole && to > trusted) {
            // The piece goes on past the trusted part at least: what of it
            // lies there decides the line when it is too wide already.
            if (from >= trusted)
                return false;
            const char* known_end = trailing_space(from, trusted);
            if (wider_than(from, known_end, width - used)) {
                next = end_line(from, known_end, nullptr, width, used);
                return true;
            }
            return false;
        }
        const std::int32_t rule = ubrk_getRuleStatus(breaker_.get());
        const bool hard =
            rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT && to < content_end;
        const char* piece_end = trailing_space(from, to);
        const double content_width = measure(from, piece_end);
        if (used + content_width > width + k_epsilon) {
            next = end_line(from, piece_end, to, width, used);
            return true;
        }
        // The space after a word is measured on its own: kerning across
        // it is negligible, and the word is not measured twice.
        const double full_width =
            piece_end == to ? content_width : content_width + measure(piece_end, to);
        const bool soft = piece_end - from >= 2 &&
                          std::memcmp(piece_end - 2, k_soft_hyphen_utf8, 2) == 0;
        pieces_.push_back(piece{from, piece_end, to, content_width, full_width, soft});
        used += full_width;
        from = to;
        if (hard) {
            next = to;
            return true;
        }
    }
    if (!whole)
        return false;
    last_of_paragraph = true;
    next = content_end;
    return true;
}

const char* ParagraphLayoutImpl::end_line(const char* from, const char* word_end,
                                          const char* piece_to, double width, double used)
{
    // The word breaks where its language allows, as far in as the line
    // holds it with its hyphen.
    if (hyphenator_) {
        double w = 0;
        if (const char* cut = hyphenate(from, word_end, width - used, w)) {
            pieces_.push_back(piece{from, cut, cut, w, w, true});
            return cut;
        }
    }
    // A line that ends at a soft hyphen must hold the hyphen too.
    while (pieces_.size() > 1 && pieces_.back().hyphen) {
        const piece& last = pieces_.back();
        const double with_hyphen =
            used - last.width + last.content_width + hyphen_width(last.begin, last.content_end);
        if (with_hyphen <= width + k_epsilon)
            break;
        used -= last.width;
        pieces_.pop_back();
    }
    if (!pieces_.empty())
        return pieces_.back().end;
    // A word wider than the column: as much of it as fits.
    const char* cut = split_piece(from, word_end, width);
    if (cut == word_end && piece_to) {
        const double w = measure(from, word_end);
        pieces_.push_back(piece{from, word_end, piece_to, w, w, false});
        return piece_to;
    }
    pieces_.push_back(piece{from, cut, cut, measure(from, cut), 0, false});
    return cut;
}

int ParagraphLayoutImpl::hyphen_font(const char* begin, const char* end)
{
    // The font of the last character shown before the hyphen, when it has
    // one; else the first font of the list that has.
    runs_of(begin, end, measured_, false);
    if (!measured_.empty()) {
        const int f = measured_.back().font;
        if (fonts_[static_cast<std::size_t>(f)].font->has_glyphs(k_soft_hyphen_utf8, 2))
            return f;
    }
    return font_for(k_soft_hyphen, nullptr, nullptr);
}

double ParagraphLayoutImpl::hyphen_width(const char* begin, const char* end)
{
    return fonts_[static_cast<std::size_t>(hyphen_font(begin, end))].font->advance(
        k_soft_hyphen_utf8, 2);
}

const char* ParagraphLayoutImpl::hyphenate(const char* from, const char* word_end, double room,
                                           double& width)
{
    // The letters of the word, without the punctuation around it; a word
    // with other characters inside is not hyphenated.
    letters_.clear();
    starts_.clear();
    for (const char* p = from; p < word_end;) {
        starts_.push_back(p);
        letters_.push_back(next_code_point(p, word_end));
    }
    starts_.push_back(word_end);
    std::size_t a = 0, z = letters_.size();
    while (a < z && !u_isalpha(static_cast<UChar32>(letters_[a])))
        ++a;
    while (z > a && !u_isalpha(static_cast<UChar32>(letters_[z - 1])))
        --z;
    for (std::size_t k = a; k < z; ++k)
        if (!u_isalpha(static_cast<UChar32>(letters_[k])) &&
            !(U_GET_GC_MASK(letters_[k]) & U_GC_M_MASK))
            return nullptr;
    if (z - a < 4)
        return nullptr;
    hyphenator_->points(letters_.data() + a, z - a, points_);
    // The last point whose prefix fits, by halving: the prefixes' widths
    // grow with the points.
    std::size_t low = 0, high = points_.size();  // points_[low, high) not yet ruled out
    const char* best = nullptr;
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const char* cut = starts_[a + points_[middle]];
        const double w = measure(from, cut) + hyphen_width(from, cut);
        if (w <= room + k_epsilon) {
            best = cut;
            width = w;
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return best;
}

const char* ParagraphLayoutImpl::planned_line(const char* begin, const char* end, double width,
                                              bool& last_of_paragraph, const char*& next_paragraph)
{
    if (plan_next_ != begin || plan_.empty()) {
        plan_.clear();
        breaks_.clear();
        plan_line_ = 0;
        plan_next_ = nullptr;
        // The whole paragraph is planned at once, when it is short enough
        // for that to cost no more than a few lines' worth of look-ahead;
        // a longer one is filled greedily.
        const char* limit = static_cast<std::size_t>(end - begin) > k_plan_limit
                                ? begin + k_plan_limit
                                : end;
        while (limit < end && limit > begin && (static_cast<unsigned char>(*limit) & 0xc0) == 0x80)
            --limit;
        const char* newline = paragraph_end(begin, limit);
        if (!newline && limit != end)
            return nullptr;
        const char* stop = newline ? newline : end;
        validate_to(stop);
        const char* content_end = stop > begin && stop[-1] == '\r' ? stop - 1 : stop;
        if (content_end == begin)
            return nullptr;
        plan(begin, content_end, width, rest_width_);
        plan_paragraph_next_ = newline ? newline + 1 : end;
        plan_content_end_ = content_end;
    }
    if (plan_line_ + 1 >= breaks_.size())
        return nullptr;
    const std::size_t from = breaks_[plan_line_], to = breaks_[plan_line_ + 1];
    pieces_.assign(plan_.begin() + static_cast<std::ptrdiff_t>(from),
                   plan_.begin() + static_cast<std::ptrdiff_t>(to));
    ++plan_line_;
    last_of_paragraph = to == plan_.size();
    if (last_of_paragraph) {
        pieces_.back().hyphen = false;
        next_paragraph = plan_paragraph_next_;
        plan_next_ = nullptr;
        return plan_content_end_;
    }
    plan_next_ = pieces_.back().end;
    return plan_next_;
}

void ParagraphLayoutImpl::plan(const char* begin, const char* content_end, double first_width,
                               double width)
{
    // The pieces between break opportunities, words cut further at their
    // hyphenation points.
    const BreakerText text(breaker_.get(), begin, content_end);
    forced_.clear();
    const char* from = begin;
    for (std::int32_t b = ubrk_next(breaker_.get()); b != UBRK_DONE;
         b = ubrk_next(breaker_.get())) {
        const char* to = begin + b;
        const std::int32_t rule = ubrk_getRuleStatus(breaker_.get());
        const char* piece_end = trailing_space(from, to);
        if (hyphenator_ && piece_end - from > 8) {
            // Points of the word, as cuts with a hyphen.
            letters_.clear();
            starts_.clear();
            for (const char* q = from; q < piece_end;) {
                starts_.push_back(q);
                letters_.push_back(next_code_point(q, piece_end));
            }
            std::size_t a = 0, z = letters_.size();
            while (a < z && !u_isalpha(static_cast<UChar32>(letters_[a])))
                ++a;
            while (z > a && !u_isalpha(static_cast<UChar32>(letters_[z - 1])))
                --z;
            bool word = z - a >= 4;
            for (std::size_t k = a; word && k < z; ++k)
                word = u_isalpha(static_cast<UChar32>(letters_[k])) ||
                       (U_GET_GC_MASK(letters_[k]) & U_GC_M_MASK);
            if (word) {
                hyphenator_->points(letters_.data() + a, z - a, points_);
                for (std::size_t k : points_) {
                    const char* cut = starts_[a + k];
                    const double w = measure(from, cut);
                    plan_.push_back(piece{from, cut, cut, w, w, true});
                    forced_.push_back(false);
                    from = cut;
                }
            }
        }
        double content_width = measure(from, piece_end);
        // A word wider than a line is cut between characters, as the
        // greedy filling cuts it.
        const double narrowest = std::min(first_width, width);
        while (content_width > narrowest + k_epsilon) {
            const char* cut = split_piece(from, piece_end, narrowest);
            if (cut >= piece_end)
                break;
            const double w = measure(from, cut);
            plan_.push_back(piece{from, cut, cut, w, w, false});
            forced_.push_back(false);
            from = cut;
            content_width = measure(from, piece_end);
        }
        const double full_width =
            piece_end == to ? content_width : content_width + measure(piece_end, to);
        const bool soft = piece_end - from >= 2 &&
                          std::memcmp(piece_end - 2, k_soft_hyphen_utf8, 2) == 0;
        plan_.push_back(piece{from, piece_end, to, content_width, full_width, soft});
        forced_.push_back(rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT &&
                          to < content_end);
        from = to;
    }
    // Total fit (Knuth and Plass): among the breaks of the whole paragraph
    // into the fewest lines, those with the least demerits, a line's demerits growing with the cube of how
    // far its gaps stretch past the space's width, with a penalty for a
    // line that ends with a hyphen and a larger one for an overfull line.
    const std::size_t n = plan_.size();
    static const char k_space[] = " ";
    const double space = std::max(measure(k_space, k_space + 1), 0.1 * size_);
    const double hyphen = hyphen_width(k_space, k_space);
    const double infinite = std::numeric_limits<double>::infinity();
    cost_.assign(n + 1, infinite);
    line_count_.assign(n + 1, std::numeric_limits<std::size_t>::max());
    from_.assign(n + 1, 0);
    cost_[0] = 0;
    line_count_[0] = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (cost_[i] == infinite)
            continue;
        const double w = i == 0 ? first_width : width;
        double used = 0;  // the pieces i..j-2 with their spaces
        unsigned gaps = 0;
        for (std::size_t j = i + 1; j <= n; ++j) {
            const piece& last = plan_[j - 1];
            const bool ends = j == n;
            const double natural =
                used + last.content_width + (last.hyphen && !ends ? hyphen : 0);
            double demerits;
            if (natural > w + k_epsilon) {
                if (j > i + 1)
                    break;
                demerits = 1e12;  // a piece wider than the line: alone, overfull
            } else if (ends) {
                demerits = 1;
            } else {
                // A line without gaps is set flush left, as loose as one
                // gap would make it.
                // Not capped: among loose lines the looser still costs more.
                const double r = std::min((w - natural) / (std::max(gaps, 1u) * space), 50.0);
                const double badness = 100 * r * r * r;
                demerits = (1 + badness) * (1 + badness) + (last.hyphen ? 2500 : 0);
            }
            // Fewest lines first (as many as greedy filling takes), then the
            // least demerits among those.
            const std::size_t count = line_count_[i] + 1;
            if (count < line_count_[j] ||
                (count == line_count_[j] && cost_[i] + demerits < cost_[j])) {
                cost_[j] = cost_[i] + demerits;
                line_count_[j] = count;
                from_[j] = i;
            }
            if (forced_[j - 1])
                break;
            used += last.width;
            if (last.content_end < last.end)
                ++gaps;
        }
    }
    breaks_.clear();
    for (std::size_t j = n; j > 0; j = from_[j])
        breaks_.push_back(j);
    breaks_.push_back(0);
    std::reverse(breaks_.begin(), breaks_.end());
}

void ParagraphLayoutImpl::find_gaps()
{
    // The space that justifies a line goes into its word gaps: after the
    // spaces that end a piece, and between two wide (CJK) characters. A
    // break after a hyphen, a dash or a slash is no gap: the word goes on.
    gaps_.clear();
    for (std::size_t i = 0; i + 1 < pieces_.size(); ++i) {
        const piece& a = pieces_[i];
        const piece& next = pieces_[i + 1];
        if (a.content_end < a.end) {
            const bool single = a.end - a.content_end == 1 && *a.content_end == ' ';
            gaps_.push_back(gap{next.begin, single});
            continue;
        }
        if (a.content_end == a.begin || next.begin == next.content_end)
            continue;
        const char* q = a.content_end - 1;
        while (q > a.begin && (static_cast<unsigned char>(*q) & 0xc0) == 0x80)
            --q;
        const std::uint32_t before = next_code_point(q, a.content_end);
        const char* r = next.begin;
        const std::uint32_t after = next_code_point(r, next.content_end);
        if (is_wide(before) && is_wide(after))
            gaps_.push_back(gap{next.begin, false});
    }
}

void ParagraphLayoutImpl::draw_line(const box& b, double left, double width, double baseline,
                                    bool justify)
{
    if (pieces_.empty() || (!b.canvas && !b.pieces))
        return;
    double natural = 0;
    for (std::size_t i = 0; i + 1 < pieces_.size(); ++i)
        natural += pieces_[i].width;
    natural += pieces_.back().content_width;
    const char* line_begin = pieces_.front().begin;
    const char* line_end = pieces_.back().content_end;
    // Drawn as one text call per font, the line is kerned across its
    // pieces too: it is measured as it is drawn, and placed pieces as
    // well, so that they sit where draw shows them (the break pieces'
    // own widths can differ by what shaping and kerning do across them).
    natural = measure(line_begin, line_end);
    const bool hyphen = pieces_.back().hyphen;
    int hyphen_in = 0;
    if (hyphen) {
        hyphen_in = hyphen_font(line_begin, line_end);
        natural += fonts_[static_cast<std::size_t>(hyphen_in)].font->advance(k_soft_hyphen_utf8, 2);
    }
    double x = left;
    double extra = 0;
    if (justify)
        find_gaps();
    const bool visual = rtl_ || has_rtl_text(line_begin, line_end);
    double hyphen_advance = 0;
    if (hyphen)
        hyphen_advance =
            fonts_[static_cast<std::size_t>(hyphen_in)].font->advance(k_soft_hyphen_utf8, 2);
    if (visual && !b.canvas)
        natural = measure(line_begin, line_end) + hyphen_advance;
    // Start and end are left and right, or the other way round.
    paragraph_align align = align_;
    if (align == align_start || (align == align_justified && !(justify && !gaps_.empty())))
        align = rtl_ ? align_right : align_left;
    else if (align == align_end)
        align = rtl_ ? align_left : align_right;
    if (justify && !gaps_.empty()) {
        extra = (width - natural) / static_cast<double>(gaps_.size());
    } else {
        gaps_.clear();
        if (align == align_right)
            x += width - natural;
        else if (align == align_center)
            x += (width - natural) / 2;
    }
    if (visual) {
        // A hyphen ends the line where its text ends: at the right of a
        // left-to-right paragraph, at the left of a right-to-left one.
        const double w = show_visual(b, rtl_ ? x + hyphen_advance : x, baseline, line_begin,
                                     line_end, rtl_, extra);
        if (hyphen && b.canvas) {
            b.canvas->text_font(fonts_[static_cast<std::size_t>(hyphen_in)].handle);
            b.canvas->text(rtl_ ? x : x + w, baseline, k_soft_hyphen_utf8, k_soft_hyphen_utf8 + 2);
        }
        if (hyphen && b.pieces && !b.pieces->empty())
            b.pieces->back().hyphen = true;
        return;
    }
    if (!b.canvas) {
        // The pieces say where each run starts: a justified line is given
        // as its runs between gaps, each at its place.
        const char* from = line_begin;
        for (const gap& g : gaps_) {
            x += show(b, x, baseline, from, g.at, true) + extra;
            from = g.at;
        }
        show(b, x, baseline, from, line_end, false);
        if (hyphen && !b.pieces->empty())
            b.pieces->back().hyphen = true;
        return;
    }
    // One text object per line, its spaces kept; the gaps widened by word
    // spacing where every gap is one space in a simple font, by the text's
    // own adjustments otherwise.
    runs_of(line_begin, line_end, runs_, false);
    bool word_spacing = extra != 0;
    for (const gap& g : gaps_)
        word_spacing = word_spacing && g.single_space;
    for (const run& r : runs_)
        word_spacing = word_spacing && fonts_[static_cast<std::size_t>(r.font)].simple;
    ICanvas& canvas = *b.canvas;
    canvas.text_start(x, baseline);
    const double tw = word_spacing ? extra : 0;
    if (tw != word_spacing_) {
        canvas.text_word_spacing(tw);
        word_spacing_ = tw;
    }
    const bool kerning = doc_.fonts().kerning();
    std::size_t next_gap = 0;
    for (const run& r : runs_) {
        const font_entry& f = fonts_[static_cast<std::size_t>(r.font)];
        canvas.text_font(f.handle);
        offsets_.clear();
        positions_.clear();
        if (!word_spacing && extra != 0) {
            int position = 0;
            std::uint32_t previous = 0;
            for (const char* p = r.begin; p < r.end && next_gap < gaps_.size();) {
                if (p == gaps_[next_gap].at) {
                    double value = -extra * 1000 / f.handle->size();
                    // The canvas's own kerning at this place gives way to
                    // the offset: it is added back.
                    const char* q = p;
                    const std::uint32_t c = next_code_point(q, r.end);
                    if (kerning && position > 0)
                        value -= f.font->kerning_chars(previous, c) * 1000 / f.handle->size();
                    offsets_.push_back(value);
                    positions_.push_back(position);
                    ++next_gap;
                }
                previous = next_code_point(p, r.end);
                ++position;
            }
        }
        if (offsets_.empty())
            canvas.text(r.begin, r.end);
        else
            canvas.text(r.begin, r.end, offsets_.data(), static_cast<unsigned>(offsets_.size()),
                        positions_.data(), static_cast<unsigned>(positions_.size()));
    }
    // In a tagged document the white space after the line's last word is
    // shown too (blank, past the line's end), so that the text of the
    // structure keeps the space between the lines' words.
    if (tag_.enabled() && !hyphen && pieces_.back().end > line_end)
        canvas.text(line_end, pieces_.back().end);
    if (hyphen) {
        // The soft hyphen itself, so that readers that know it take the
        // word as unbroken.
        const font_entry& f = fonts_[static_cast<std::size_t>(hyphen_in)];
        if (runs_.empty() || runs_.back().font != hyphen_in)
            canvas.text_font(f.handle);
        canvas.text(k_soft_hyphen_utf8, k_soft_hyphen_utf8 + 2);
    }
    canvas.text_end();
}

ParagraphFit ParagraphLayoutImpl::layout(const box& b, const char* begin, const char* end)
{
    check_box(b.width, b.height);
    if (!begin || !end || end < begin)
        throw exception_invalid_value(msg_null_pointer());
    const double inner_width = b.width - padding_left_ - padding_right_;
    if (!(inner_width - first_line_indent_ > 0) || !(inner_width > 0))
        throw exception_invalid_value(msg_invalid_argument());
    // The text is checked as far as the lines look, no further: what a
    // later box sets is checked by that box.
    checked_ = begin;
    newline_ = nullptr;
    searched_ = begin;
    plan_.clear();
    plan_next_ = nullptr;
    rest_width_ = inner_width;
    ParagraphFit fit;
    const double sign = topdown_ ? -1 : 1;
    // A box that starts where the last one stopped inside a paragraph goes
    // on with that paragraph: no indent.
    bool first_of_paragraph = begin != resume_at_;
    double offset = padding_top_;  // from the top of the box to the top of the next line
    const char* p = begin;
    while (p < end) {
        if (first_of_paragraph) {
            // The paragraph's direction, from where the box takes it up.
            rtl_ = direction_ == paragraph_rtl;
            if (direction_ == paragraph_auto) {
                const char* to = p;
                while (to < end && *to != '\n' && static_cast<std::size_t>(to - p) < k_window)
                    ++to;
                while (to > p && to < end && (static_cast<unsigned char>(*to) & 0xc0) == 0x80)
                    --to;
                validate_to(to);
                rtl_ = first_strong_direction(p, to) == 1;
            }
        }
        if (fit.lines > 0 && first_of_paragraph)
            offset += paragraph_spacing_;
        // The line's lowest point, from the top of the box.
        const double depth = offset + ascender_ - descender_;
        if (depth > b.height - padding_bottom_ + k_epsilon)
            break;
        const double baseline = b.top - sign * (offset + ascender_);
        const double indent = first_of_paragraph ? first_line_indent_ : 0;
        bool last = true;
        const char* next_paragraph = end;
        const char* next = fill_line(p, end, inner_width - indent, last, next_paragraph);
        if (!pieces_.empty()) {
            if (b.canvas)
                tag_.begin(*b.canvas);
            draw_line(b, b.x + padding_left_ + indent, inner_width - indent, baseline,
                      align_ == align_justified && !last);
        }
        if (b.canvas && last)
            tag_.end(*b.canvas);
        ++fit.lines;
        fit.height = depth + padding_bottom_;
        offset += line_height_;
        p = last ? next_paragraph : next;
        first_of_paragraph = last;
    }
    resume_at_ = first_of_paragraph || p == end ? nullptr : p;
    fit.consumed = static_cast<std::size_t>(p - begin);
    fit.complete = p == end;
    return fit;
}

ParagraphFit ParagraphLayoutImpl::draw(ICanvas& canvas, double x, double top, double width,
                                       double height, const char* begin, const char* end)
{
    if (!std::isfinite(x) || !std::isfinite(top))
        throw exception_invalid_value(msg_invalid_argument());
    word_spacing_ = 0;
    const ParagraphFit fit = layout(box{&canvas, nullptr, begin, x, top, width, height}, begin, end);
    // Word spacing is part of the text state: text drawn after the box
    // must not inherit it.
    if (word_spacing_ != 0) {
        canvas.text_word_spacing(0);
        word_spacing_ = 0;
    }
    return fit;
}

ParagraphFit ParagraphLayoutImpl::place(double x, double top, double width, double height,
                                        const char* begin, const char* end,
                                        std::vector<ParagraphPiece>& pieces)
{
    if (!std::isfinite(x) || !std::isfinite(top))
        throw exception_invalid_value(msg_invalid_argument());
    pieces.clear();
    return layout(box{nullptr, &pieces, begin, x, top, width, height}, begin, end);
}

ParagraphFit ParagraphLayoutImpl::fit(double width, double height, const char* begin,
                                      const char* end)
{
    // With neither canvas nor piece list, draw_line returns at once, but the lines break just as
    // they would when drawn.
    return layout(box{nullptr, nullptr, begin, 0, 0, width, height}, begin, end);
}

double ParagraphLayoutImpl::line(ICanvas& canvas, double x, double y, const char* begin,
                                 const char* end)
{
    if (!begin || !end || end < begin)
        throw exception_invalid_value(msg_null_pointer());
    check_utf8(begin, end);
    const box b{&canvas, nullptr, begin, x, y, 0, 0};
    if (direction_ == paragraph_rtl || has_rtl_text(begin, end)) {
        gaps_.clear();
        const bool rtl = direction_ == paragraph_rtl ||
                         (direction_ == paragraph_auto && first_strong_direction(begin, end) == 1);
        return show_visual(b, x, y, begin, end, rtl, 0);
    }
    return show(b, x, y, begin, end, true);
}

double ParagraphLayoutImpl::line_pieces(const char* begin, const char* end,
                                        std::vector<ParagraphPiece>& out)
{
    out.clear();
    if (!begin || !end || end < begin)
        throw exception_invalid_value(msg_null_pointer());
    check_utf8(begin, end);
    if (direction_ == paragraph_rtl || has_rtl_text(begin, end))
        return -1;
    runs_of(begin, end, measured_, true);
    double w = 0;
    for (const run& r : measured_) {
        out.push_back(ParagraphPiece{fonts_[static_cast<std::size_t>(r.font)].handle, w, 0,
                                     static_cast<std::size_t>(r.begin - begin),
                                     static_cast<std::size_t>(r.end - begin)});
        w += r.width;
    }
    return w;
}

double ParagraphLayoutImpl::width(const char* begin, const char* end)
{
    if (!begin || !end || end < begin)
        throw exception_invalid_value(msg_null_pointer());
    check_utf8(begin, end);
    return measure(begin, end);
}

}  // namespace pdf

std::unique_ptr<IParagraphLayout> create_paragraph_layout(IDocument& doc,
                                                          const ParagraphStyle& style)
{
    auto* impl = dynamic_cast<pdf::DocWriterImpl*>(&doc);
    if (!impl)
        throw exception_invalid_value(msg_invalid_argument());
    // The layout keeps a reference to the document and loads fonts through it, so the document
    // must outlive it.
    return std::unique_ptr<IParagraphLayout>(new pdf::ParagraphLayoutImpl(*impl, style));
}

}  // namespace kest
