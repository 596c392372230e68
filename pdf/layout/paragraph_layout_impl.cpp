#include "pdf/layout/paragraph_layout_impl.h"

#include "foundation/converter.h"
#include "foundation/encoding_table.h"
#include "foundation/messages.h"
#include "foundation/warnings.h"
#include "pdf/canvas/document_fonts.h"
#include "pdf/document/doc_writer_impl.h"
#include "pdf/text/font_adapter.h"
#include "resources/fonts/covering_font_lookup.h"
#include "resources/fonts/font_ex.h"

#include <unicode/ubrk.h>
#include <unicode/uchar.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <cmath>
#include <locale>
#include <sstream>
#include <strings.h>

namespace kest {
namespace pdf {

namespace {

// Room for rounding in the comparisons of widths and heights.
const double k_epsilon = 1e-6;
// Fonts beyond this many are never chosen (the choice cache holds a byte).
const std::size_t k_max_fonts = 120;

resources::IFontEx& font_of(IFont* handle)
{
    auto* adapter = dynamic_cast<IFontAdapter*>(handle);
    if (!adapter)
        throw exception_invalid_value(msg_invalid_argument());
    return adapter->registration().font();
}

// The next code point of valid UTF-8 at p (before end), advancing p.
std::uint32_t next_code_point(const char*& p, const char* end)
{
    const auto* s = reinterpret_cast<const std::uint8_t*>(p);
    std::int32_t i = 0;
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

bool is_space(std::uint32_t c)
{
    return c == ' ' || c == '\t' || (c > 0x7f && u_isUWhiteSpace(static_cast<UChar32>(c)));
}

// The white space at the end of [begin, end) starts here.
const char* trailing_space(const char* begin, const char* end)
{
    const char* p = end;
    while (p > begin) {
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

std::string font_option_string(const std::string& file, double size)
{
    std::ostringstream s;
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
      find_installed_(style.find_installed_fonts),
      topdown_(doc.topdown()),
      tag_(doc, style.role)
{
    if (!style.fonts || style.font_count == 0)
        throw exception_invalid_value(msg_null_pointer());
    if (!std::isfinite(style.line_height) || style.line_height < 0 || style.align < align_left ||
        style.align > align_justified)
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
        fonts_.push_back(font_entry{style.fonts[i], &f});
    }
    IFont& first = *fonts_.front().handle;
    size_ = first.size();
    ascender_ = first.ascender();
    descender_ = first.descender();
    line_height_ = style.line_height > 0 ? style.line_height : first.height();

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

int ParagraphLayoutImpl::find_font(std::uint32_t c)
{
    char bytes[4];
    const std::size_t n = encode(c, bytes);
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i].font->has_glyphs(bytes, n))
            return static_cast<int>(i);
    if (!find_installed_ || fonts_.size() >= k_max_fonts || is_space(c) || u_iscntrl(c))
        return 0;
    const std::string file = resources::find_covering_font_file(c);
    if (file.empty())
        return 0;
    auto known = installed_.find(file);
    if (known != installed_.end())
        return known->second;
    int index = 0;
    try {
        IFont* handle = doc_.font_load(font_option_string(file, size_).c_str());
        resources::IFontEx& f = font_of(handle);
        if (f.has_glyphs(bytes, n)) {
            fonts_.push_back(font_entry{handle, &f});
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

int ParagraphLayoutImpl::font_for(std::uint32_t c)
{
    if (c < 0x10000) {
        std::int8_t& choice = bmp_choice_[c];
        if (choice == 0)
            choice = static_cast<std::int8_t>(find_font(c) + 1);
        return choice - 1;
    }
    auto it = other_choice_.find(c);
    if (it == other_choice_.end())
        it = other_choice_.emplace(c, find_font(c)).first;
    return it->second;
}

void ParagraphLayoutImpl::runs_of(const char* begin, const char* end, std::vector<run>& out,
                                  bool all_widths)
{
    out.clear();
    for (const char* p = begin; p < end;) {
        const char* start = p;
        const std::uint32_t c = static_cast<unsigned char>(*p) < 0x80
                                    ? static_cast<unsigned char>(*p++)
                                    : next_code_point(p, end);
        int f;
        // White space and marks stay in the font of what they follow, when
        // it has them, so that a line does not switch fonts at every space.
        if (!out.empty() && (is_space(c) || (U_GET_GC_MASK(c) & U_GC_M_MASK)) && c != 0x3000) {
            f = out.back().font;
            char bytes[4];
            const std::size_t n = encode(c, bytes);
            if (!fonts_[static_cast<std::size_t>(f)].font->has_glyphs(bytes, n))
                f = font_for(c);
        } else {
            f = font_for(c);
        }
        if (!out.empty() && out.back().font == f)
            out.back().end = p;
        else
            out.push_back(run{start, p, f, 0});
    }
    // Drawing needs the widths of the runs before the last one only.
    const std::size_t measured = all_widths || out.empty() ? out.size() : out.size() - 1;
    for (std::size_t i = 0; i < measured; ++i)
        out[i].width = fonts_[static_cast<std::size_t>(out[i].font)].font->advance(
            out[i].begin, static_cast<std::size_t>(out[i].end - out[i].begin));
}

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
    for (const run& r : runs_) {
        IFont* font = fonts_[static_cast<std::size_t>(r.font)].handle;
        if (b.canvas) {
            b.canvas->text_font(font);
            b.canvas->text(x + w, y, r.begin, r.end);
        } else if (b.pieces) {
            b.pieces->push_back(ParagraphPiece{font, x + w, y,
                                               static_cast<std::size_t>(r.begin - b.text),
                                               static_cast<std::size_t>(r.end - b.text)});
        }
        w += r.width;
    }
    return w;
}

const char* ParagraphLayoutImpl::split_piece(const char* begin, const char* end, double width)
{
    const char* fits = nullptr;
    for (const char* p = begin; p < end;) {
        next_code_point(p, end);
        // Never between a character and the marks that combine with it.
        if (p < end) {
            const char* q = p;
            if (U_GET_GC_MASK(next_code_point(q, end)) & U_GC_M_MASK)
                continue;
        }
        if (fits && measure(begin, p) > width + k_epsilon)
            break;
        fits = p;
    }
    return fits ? fits : end;
}

const char* ParagraphLayoutImpl::fill_line(const char* begin, const char* paragraph_end,
                                           double width, bool& last_of_paragraph)
{
    pieces_.clear();
    last_of_paragraph = false;
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, begin, paragraph_end - begin, &status);
    if (U_FAILURE(status))
        kstd::throw_icu_failure(status);
    struct closer {
        UText* t;
        ~closer() { utext_close(t); }
    } close_text{text};
    ubrk_setUText(breaker_.get(), text, &status);
    if (U_FAILURE(status))
        kstd::throw_icu_failure(status);

    double used = 0;  // the width of the pieces so far, trailing space included
    const char* from = begin;
    for (std::int32_t b = ubrk_next(breaker_.get()); b != UBRK_DONE;
         b = ubrk_next(breaker_.get())) {
        const char* to = begin + b;
        const std::int32_t rule = ubrk_getRuleStatus(breaker_.get());
        const bool hard =
            rule >= UBRK_LINE_HARD && rule < UBRK_LINE_HARD_LIMIT && to < paragraph_end;
        const char* content_end = trailing_space(from, to);
        const double content_width = measure(from, content_end);
        // The space after a word is measured on its own: kerning across
        // it is negligible, and the word is not measured twice.
        const double full_width =
            content_end == to ? content_width : content_width + measure(content_end, to);
        if (pieces_.empty() && content_width > width + k_epsilon) {
            // A word wider than the column: as much of it as fits.
            const char* cut = split_piece(from, content_end, width);
            if (cut < content_end) {
                pieces_.push_back(piece{from, cut, cut, measure(from, cut), 0});
                return cut;
            }
        }
        if (!pieces_.empty() && used + content_width > width + k_epsilon)
            return from;
        pieces_.push_back(piece{from, content_end, to, content_width, full_width});
        used += full_width;
        from = to;
        if (hard)
            return to;
    }
    last_of_paragraph = true;
    return paragraph_end;
}

void ParagraphLayoutImpl::draw_line(const box& b, double baseline, bool justify)
{
    if (pieces_.empty() || (!b.canvas && !b.pieces))
        return;
    double natural = 0;
    for (std::size_t i = 0; i + 1 < pieces_.size(); ++i)
        natural += pieces_[i].width;
    natural += pieces_.back().content_width;
    if (justify && pieces_.size() > 1) {
        const double extra = (b.width - natural) / static_cast<double>(pieces_.size() - 1);
        double x = b.x;
        for (std::size_t i = 0; i < pieces_.size(); ++i) {
            show(b, x, baseline, pieces_[i].begin, shown_end(pieces_[i]), false);
            x += pieces_[i].width + extra;
        }
        return;
    }
    double x = b.x;
    if (align_ == align_right)
        x += b.width - natural;
    else if (align_ == align_center)
        x += (b.width - natural) / 2;
    show(b, x, baseline, pieces_.front().begin, shown_end(pieces_.back()), false);
}

ParagraphFit ParagraphLayoutImpl::layout(const box& b, const char* begin, const char* end)
{
    check_box(b.width, b.height);
    if (!begin || !end || end < begin)
        throw exception_invalid_value(msg_null_pointer());
    check_utf8(begin, end);
    ParagraphFit fit;
    const double sign = topdown_ ? -1 : 1;
    const char* p = begin;
    while (p < end) {
        // The line's lowest point, from the top of the box.
        const double depth = ascender_ + fit.lines * line_height_ - descender_;
        if (depth > b.height + k_epsilon)
            break;
        const double baseline = b.top - sign * (ascender_ + fit.lines * line_height_);
        const char* paragraph_end = p;
        while (paragraph_end < end && *paragraph_end != '\n')
            ++paragraph_end;
        const char* content_end =
            paragraph_end > p && paragraph_end[-1] == '\r' ? paragraph_end - 1 : paragraph_end;
        bool last = true;
        const char* next = content_end;
        if (p < content_end) {
            next = fill_line(p, content_end, b.width, last);
            if (b.canvas)
                tag_.begin(*b.canvas);
            draw_line(b, baseline, align_ == align_justified && !last);
            if (b.canvas && last)
                tag_.end(*b.canvas);
        }
        ++fit.lines;
        fit.height = depth;
        p = next;
        if (last)
            p = paragraph_end < end ? paragraph_end + 1 : end;
    }
    fit.consumed = static_cast<std::size_t>(p - begin);
    fit.complete = p == end;
    return fit;
}

ParagraphFit ParagraphLayoutImpl::draw(ICanvas& canvas, double x, double top, double width,
                                       double height, const char* begin, const char* end)
{
    if (!std::isfinite(x) || !std::isfinite(top))
        throw exception_invalid_value(msg_invalid_argument());
    return layout(box{&canvas, nullptr, begin, x, top, width, height}, begin, end);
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
    return layout(box{nullptr, nullptr, begin, 0, 0, width, height}, begin, end);
}

double ParagraphLayoutImpl::line(ICanvas& canvas, double x, double y, const char* begin,
                                 const char* end)
{
    if (!begin || !end || end < begin)
        throw exception_invalid_value(msg_null_pointer());
    check_utf8(begin, end);
    return show(box{&canvas, nullptr, begin, x, y, 0, 0}, x, y, begin, end, true);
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
    return std::unique_ptr<IParagraphLayout>(new pdf::ParagraphLayoutImpl(*impl, style));
}

}  // namespace kest
