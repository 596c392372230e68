#include "pdf/canvas/canvas_text.h"

#include "foundation/converter.h"
#include "foundation/exec_context.h"
#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/canvas/document_fonts.h"
#include "pdf/text/font_adapter.h"
#include "pdf/text/font_registry.h"
#include "pdf/text/glyph_space.h"
#include "resources/fonts/text_shaper.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kest {
namespace pdf {

namespace {

const int k_encoding_identity = 30;

typedef std::vector<std::pair<std::size_t, double>> adjustment_list;

void check_finite(double v)
{
    if (!std::isfinite(v))
        throw exception_invalid_value(msg_invalid_argument());
}

FontRegistration& select_font(CanvasImpl& canvas, IFontAdapter& handle)
{
    FontRegistration& r = handle.registration();
    canvas.graphics_states().current().set_font(&r);
    if (FontDictionary* d = r.dictionary())
        canvas.resources().add_font(d->id(), *d);
    return r;
}

// The font parameter of the current state, or when there is none the
// document's default font, which the caller selects with select_font once
// nothing can fail any more: a failed call leaves no font referenced that
// shows nothing.
FontRegistration& current_font(CanvasImpl& canvas, DocumentFonts& fonts, IFontAdapter*& to_select)
{
    to_select = nullptr;
    const IGStateFont* f = canvas.graphics_states().current().pack().font;
    if (!f) {
        to_select = &fonts.default_font();
        return to_select->registration();
    }
    // The state holds the font as const so that nothing changes it through
    // the state; the registration itself is the caller's to use.
    return const_cast<IGStateFont*>(f)->registration();
}

// The caller's offsets as (position, value) pairs in order; checked for
// equal counts, and for positions that do not decrease and stay within
// shown characters.
void caller_offsets_checked(const TextOffsets* offsets, std::size_t shown, adjustment_list& out);
inline void caller_offsets(const TextOffsets* offsets, std::size_t shown, adjustment_list& out)
{
    // Most text calls have no offsets: no call for them.
    if (!offsets) {
        out.clear();
        return;
    }
    caller_offsets_checked(offsets, shown, out);
}

void caller_offsets_checked(const TextOffsets* offsets, std::size_t shown, adjustment_list& out)
{
    out.clear();
    if (offsets->value_count != offsets->position_count)
        throw exception_invalid_value(msg_invalid_argument());
    if (offsets->value_count == 0)
        return;
    if (!offsets->values || !offsets->positions)
        throw exception_invalid_value(msg_null_pointer());
    std::size_t previous = 0;
    for (std::size_t i = 0; i < offsets->value_count; ++i) {
        const int p = offsets->positions[i];
        if (p < 0 || static_cast<std::size_t>(p) > shown ||
            static_cast<std::size_t>(p) < previous || !std::isfinite(offsets->values[i]))
            throw exception_invalid_value(msg_invalid_argument());
        previous = static_cast<std::size_t>(p);
        out.emplace_back(previous, offsets->values[i]);
    }
}

// Merges the caller's offsets into the kerning adjustments: a caller value
// at the position of a kerning value replaces it.
void merge(const adjustment_list& kerning, const adjustment_list& caller, adjustment_list& out)
{
    out.clear();
    std::size_t i = 0, j = 0;
    while (i < kerning.size() && j < caller.size()) {
        if (kerning[i].first < caller[j].first) {
            out.push_back(kerning[i++]);
        } else {
            if (kerning[i].first == caller[j].first)
                ++i;
            out.push_back(caller[j++]);
        }
    }
    out.insert(out.end(), kerning.begin() + static_cast<std::ptrdiff_t>(i), kerning.end());
    out.insert(out.end(), caller.begin() + static_cast<std::ptrdiff_t>(j), caller.end());
}

// The adjustments to show: without caller offsets the kerning as it is,
// with no copy made (the common text call has neither).
const adjustment_list& adjustments(TextScratch& s, const adjustment_list& caller)
{
    if (caller.empty())
        return s.kerning;
    merge(s.kerning, caller, s.adjustments);
    return s.adjustments;
}

// Writes a simple font's codes and marks them as shown, in one pass; show
// writes them as the operand of " Tj ".
struct write_bytes {
    std::uint8_t* marks;
    void operator()(ObjFmtBasic& fmt, const unsigned char* p, std::size_t n) const
    {
        fmt.literal_string(p, n, marks);
    }
    void show(ObjFmtBasic& fmt, const unsigned char* p, std::size_t n) const
    {
        fmt.write_string_operation(op_Tj, p, n, marks);
    }
};
struct write_glyphs {
    void operator()(ObjFmtBasic& fmt, const std::uint16_t* p, std::size_t n) const
    {
        fmt.hex_utf16(p, n);
    }
    void show(ObjFmtBasic& fmt, const std::uint16_t* p, std::size_t n) const
    {
        fmt.check_operator(op_Tj);
        fmt.hex_utf16(p, n);
        fmt.write_operator(op_Tj);
    }
};

// " Tj " for a text without adjustments, else a TJ array of the pieces
// between the adjustment positions.
// PDF/A keeps every string within its limit (65535 bytes in PDF/A-1, 32767
// in PDF/A-2 and 3) and every array within 8191 elements: a longer text
// goes out as several strings, in as many TJ operators as it takes, which
// show the same glyphs at the same places.
template <class T, class W>
void show_within_limits(ObjFmtBasic& fmt, const T* items, std::size_t n,
                        const adjustment_list& adjustments, W write_piece)
{
    const std::size_t max_items = fmt.max_string() / sizeof(T);
    if (fmt.pdfa1_limits())
        for (const auto& a : adjustments)
            if (std::fabs(a.second) > k_pdfa1_max_real)
                pdfa1_number_refused("a text offset", a.second);
    if (adjustments.empty() && n <= max_items) {
        write_piece.show(fmt, items, n);
        return;
    }
    fmt.check_operator(op_TJ);
    std::size_t elements = 0;
    const auto element = [&] {
        if (elements == k_pdfa1_max_array) {
            fmt.array_end();
            fmt.write_operator(op_TJ);
            fmt.array_start();
            elements = 0;
        }
        ++elements;
    };
    const auto pieces = [&](std::size_t from, std::size_t to) {
        while (from < to) {
            const std::size_t len = std::min(max_items, to - from);
            element();
            write_piece(fmt, items + from, len);
            from += len;
        }
    };
    fmt.array_start();
    std::size_t from = 0;
    for (const auto& a : adjustments) {
        if (a.first > from)
            pieces(from, a.first);
        from = a.first;
        element();
        fmt.space();
        fmt.real(a.second);
        fmt.space();
    }
    if (from < n)
        pieces(from, n);
    fmt.array_end();
    fmt.write_operator(op_TJ);
}

template <class T, class W>
void show(ObjFmtBasic& fmt, const T* items, std::size_t n, const adjustment_list& adjustments,
          W write_piece)
{
    if (fmt.max_string()) {
        show_within_limits(fmt, items, n, adjustments, write_piece);
        return;
    }
    if (adjustments.empty()) {
        write_piece.show(fmt, items, n);
        return;
    }
    fmt.check_operator(op_TJ);
    fmt.array_start();
    std::size_t from = 0;
    for (const auto& a : adjustments) {
        if (a.first > from)
            write_piece(fmt, items + from, a.first - from);
        from = a.first;
        fmt.space();
        fmt.real(a.second);
        fmt.space();
    }
    if (from < n)
        write_piece(fmt, items + from, n - from);
    fmt.array_end();
    fmt.write_operator(op_TJ);
}

// Shows bytes in a simple font's own codes, recording them as they are
// written (every byte is in one of the pieces shown).
void show_simple(CanvasImpl& canvas, DocumentFonts& fonts, TextScratch& s, FontRegistration& r,
                 const unsigned char* bytes, std::size_t n, const adjustment_list& caller)
{
    FontDictionary& dict = *r.dictionary();
    std::uint8_t* marks = dict.byte_marks();
    dict.check_codes(bytes, n);
    s.kerning.clear();
    // Kerning pairs are pairs of characters: the codes are decoded as the
    // font's advance decodes them, so that the text is drawn as wide as it
    // is measured. A font in its own encoding (no converter) is measured
    // without kerning, and drawn so.
    if (fonts.kerning() && n > 1 && dict.converter()) {
        s.codepoints.clear();
        for (std::size_t i = 0; i < n; ++i)
            s.codepoints.push_back(dict.codepoint_of(bytes[i]));
        resources::IFontEx& font = r.font();
        const double factor = -1000.0 / font.size();
        for (std::size_t i = 1; i < n; ++i) {
            const double k = font.kerning_chars(s.codepoints[i - 1], s.codepoints[i]);
            if (k != 0)
                s.kerning.emplace_back(i, factor * k);
        }
    }
    show(canvas.formatter(), bytes, n, adjustments(s, caller), write_bytes{marks});
}

void show_glyphs(CanvasImpl& canvas, DocumentFonts& fonts, TextScratch& s, FontRegistration& r,
                 const std::uint16_t* glyphs, std::size_t n, const adjustment_list& caller)
{
    s.kerning.clear();
    if (fonts.kerning()) {
        resources::IFontEx& font = r.font();
        const double factor = -1000.0 / font.size();
        for (std::size_t i = 1; i < n; ++i) {
            const double k = font.kerning_glyphs(glyphs[i - 1], glyphs[i]);
            if (k != 0)
                s.kerning.emplace_back(i, factor * k);
        }
    }
    // A CID-keyed CFF font shows its glyphs by CID.
    const resources::ITypeface& face = r.dictionary()->typeface();
    if (face.cids_differ()) {
        std::vector<std::uint16_t> cids(glyphs, glyphs + n);
        for (std::uint16_t& g : cids)
            g = face.glyph_cid(g);
        show(canvas.formatter(), cids.data(), n, adjustments(s, caller), write_glyphs{});
        return;
    }
    show(canvas.formatter(), glyphs, n, adjustments(s, caller), write_glyphs{});
}

void begin_text(CanvasImpl& canvas, IDocServices& doc, const double* at)
{
    if (at) {
        canvas.content_start(content_text);
        canvas_text_start(canvas, doc, at[0], at[1]);
    }
}

void end_text(CanvasImpl& canvas, const double* at)
{
    if (at)
        canvas_text_end(canvas);
}

// The characters of each cluster of a shaped text: from its first
// character to the next cluster's (clusters are character indices, each
// run's in order, the runs' ranges apart).
std::size_t cluster_end(const std::vector<std::uint32_t>& starts, std::uint32_t cluster,
                        std::size_t n)
{
    auto it = std::upper_bound(starts.begin(), starts.end(), cluster);
    return it == starts.end() ? n : *it;
}

void write_actual_text(ObjFmtBasic& fmt, const std::uint32_t* codepoints, std::size_t n,
                       std::vector<std::uint16_t>& units)
{
    // "/Span <</ActualText <FEFF...>>> BDC": the characters as the caller
    // passed them (PDF Reference 10.8.3), for the readers that extract
    // and search the text.
    units.clear();
    units.push_back(0xFEFF);
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = codepoints[i];
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            units.push_back(static_cast<std::uint16_t>(0xD800 + (c >> 10)));
            units.push_back(static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            units.push_back(c > 0x10FFFF ? 0xFFFD : static_cast<std::uint16_t>(c));
        }
    }
    fmt.check_operator(op_BDC);
    fmt.name("Span");
    fmt.space();
    fmt.dict_start();
    fmt.name("ActualText");
    fmt.hex_utf16(units.data(), units.size());
    fmt.dict_end();
    fmt.write_operator(op_BDC);
}

// Shows a text as HarfBuzz shapes it: the glyphs in visual order, each at
// HarfBuzz's position. A glyph's horizontal offset and the difference
// between HarfBuzz's advance and the width the font's W array gives it
// become TJ adjustments; a vertical offset raises a run of glyphs with Ts.
// Glyphs that stand for their character through the character map keep
// that ToUnicode entry, the others (ligatures, contextual forms) get the
// characters of their cluster; where that cannot give the text back in
// order (right-to-left runs, one character as several glyphs, a glyph
// that stands for other characters elsewhere) the whole text is wrapped in
// an ActualText span.
void show_shaped(CanvasImpl& canvas, IDocServices& doc, DocumentFonts& fonts, FontRegistration& r,
                 IFontAdapter* to_select, const TextOffsets* offsets, const double* at)
{
    TextScratch& s = fonts.scratch();
    resources::IFontEx& font = r.font();
    FontDictionary& dict = *r.dictionary();
    const std::uint32_t* cps = s.codepoints.data();
    const std::size_t n = s.codepoints.size();
    caller_offsets(offsets, n, s.caller);
    resources::ShapedText& shaped = s.shaped;
    font.shaper()->shape(cps, n, static_cast<resources::text_direction>(canvas.text_direction_value()),
                         shaped);
    const std::vector<resources::ShapedGlyph>& g = shaped.glyphs;

    // Cluster starts in order, for the characters of each cluster.
    s.clusters.clear();
    for (const resources::ShapedGlyph& e : g)
        s.clusters.push_back(e.cluster);
    std::sort(s.clusters.begin(), s.clusters.end());
    s.clusters.erase(std::unique(s.clusters.begin(), s.clusters.end()), s.clusters.end());

    // What each glyph stands for, and the spans of glyphs that need an
    // ActualText: a left-to-right run whose glyphs do not give its
    // characters back one by one in order (Indic reordering, one
    // character as several glyphs) as a whole; in a right-to-left run,
    // which readers take in visual order and turn around, each cluster of
    // several glyphs, its characters turned around as the glyphs are.
    resources::UsedGlyphs& used = dict.used_glyphs();
    s.glyphs.clear();
    for (const resources::ShapedGlyph& e : g)
        s.glyphs.push_back(e.gid);
    s.spans.clear();
    s.span_text.clear();
    for (const resources::ShapedRun& run : shaped.runs) {
        bool run_actual = false;
        for (std::size_t i = run.glyph_begin; i < run.glyph_end; ++i) {
            const resources::ShapedGlyph& e = g[i];
            const std::size_t end = cluster_end(s.clusters, e.cluster, n);
            std::size_t last = i;
            while (last + 1 < run.glyph_end && g[last + 1].cluster == e.cluster)
                ++last;
            for (std::size_t j = i; j <= last; ++j)
                if (g[j].gid == 0) {
                    for (std::size_t c = e.cluster; c < end; ++c)
                        dict.report_unshown(cps[c]);
                    break;
                }
            if (!run.rtl && i > run.glyph_begin && e.cluster < g[i - 1].cluster)
                run_actual = true;
            s.texts.assign(cps + e.cluster, cps + end);
            if (run.rtl)
                std::reverse(s.texts.begin(), s.texts.end());
            if (last > i) {
                // Several glyphs: the first (in the text's order) carries
                // the characters, the others nothing of their own.
                for (std::size_t j = i; j <= last; ++j)
                    used.add_glyph(g[j].gid);
                if (run.rtl)
                    s.spans.push_back(TextScratch::span{i, last + 1, s.span_text.size(),
                                                        s.texts.size()});
                else
                    run_actual = true;
                s.span_text.insert(s.span_text.end(), s.texts.begin(), s.texts.end());
                i = last;
                continue;
            }
            if (e.gid == 0) {
                used.add_glyph(0);
                continue;
            }
            if (end == e.cluster + 1 && used.maps_to(cps[e.cluster], e.gid))
                continue;
            const std::u32string& t = used.add_glyph_text(e.gid, s.texts);
            if (t.size() != s.texts.size() || !std::equal(t.begin(), t.end(), s.texts.begin())) {
                if (run.rtl)
                    s.spans.push_back(TextScratch::span{i, i + 1, s.span_text.size(),
                                                        s.texts.size()});
                else
                    run_actual = true;
                s.span_text.insert(s.span_text.end(), s.texts.begin(), s.texts.end());
            }
        }
        // A right-to-left run with a span of its own gets one for the whole
        // run instead, its characters turned around: readers spread a
        // span's characters evenly over its glyphs, and spans of single
        // clusters would open gaps where marks sit.
        if (run.rtl && !s.spans.empty() && s.spans.back().glyph_begin >= run.glyph_begin)
            run_actual = true;
        if (run_actual) {
            while (!s.spans.empty() && s.spans.back().glyph_begin >= run.glyph_begin)
                s.spans.pop_back();
            const std::size_t at_text = s.span_text.size();
            s.span_text.insert(s.span_text.end(), cps + run.char_begin, cps + run.char_end);
            if (run.rtl)
                std::reverse(s.span_text.begin() + static_cast<std::ptrdiff_t>(at_text),
                             s.span_text.end());
            s.spans.push_back(TextScratch::span{run.glyph_begin, run.glyph_end, at_text,
                                                run.char_end - run.char_begin});
        }
    }

    // The adjustments, in thousandths of the font size, before each glyph
    // (index g.size(): after the last, so that the text ends where
    // HarfBuzz's advances end).
    const resources::ITypeface& face = dict.typeface();
    const std::int32_t upem = face.metrics().units_per_em;
    const double k = 1000.0 / upem;
    s.kerning.clear();
    double drawn = 0;  // where the next glyph is drawn, in thousandths
    double pen = 0;    // HarfBuzz's pen
    for (std::size_t i = 0; i <= g.size(); ++i) {
        const double target = i < g.size() ? pen + g[i].x_offset * k : pen;
        const double v = drawn - target;
        if (std::fabs(v) > 1e-6)
            s.kerning.emplace_back(i, v);
        if (i < g.size()) {
            drawn = target + glyph_space(face.gid_advance(g[i].gid), upem);
            pen += g[i].x_advance * k;
        }
    }
    // The caller's offsets before the first glyph of the character at each
    // position, added to the shaping's own.
    if (!s.caller.empty()) {
        s.adjustments.clear();
        for (const auto& c : s.caller) {
            // The cluster that holds the character at the position (the
            // end: after the last glyph), and its leftmost glyph.
            std::size_t at_glyph = g.size();
            if (c.first < n && !s.clusters.empty()) {
                auto it = std::upper_bound(s.clusters.begin(), s.clusters.end(),
                                           static_cast<std::uint32_t>(c.first));
                const std::uint32_t cluster = it == s.clusters.begin() ? *it : *(it - 1);
                for (std::size_t i = 0; i < g.size(); ++i)
                    if (g[i].cluster == cluster) {
                        at_glyph = i;
                        break;
                    }
            }
            s.adjustments.emplace_back(at_glyph, c.second);
        }
        std::stable_sort(s.adjustments.begin(), s.adjustments.end(),
                         [](const std::pair<std::size_t, double>& a,
                            const std::pair<std::size_t, double>& b) { return a.first < b.first; });
        s.caller.swap(s.adjustments);
        s.adjustments.clear();
        std::size_t i = 0, j = 0;
        while (i < s.kerning.size() || j < s.caller.size()) {
            if (j == s.caller.size() ||
                (i < s.kerning.size() && s.kerning[i].first < s.caller[j].first)) {
                s.adjustments.push_back(s.kerning[i++]);
            } else if (i == s.kerning.size() || s.caller[j].first < s.kerning[i].first) {
                s.adjustments.push_back(s.caller[j++]);
            } else {
                s.adjustments.emplace_back(s.kerning[i].first,
                                           s.kerning[i].second + s.caller[j].second);
                ++i;
                ++j;
            }
        }
        s.kerning.swap(s.adjustments);
    }

    // A CID-keyed CFF font shows its glyphs by CID.
    if (face.cids_differ())
        for (std::uint16_t& c : s.glyphs)
            c = face.glyph_cid(c);
    if (to_select)
        select_font(canvas, *to_select);
    canvas.resources().add_font(dict.id(), dict);
    canvas.commit();
    begin_text(canvas, doc, at);
    ObjFmtBasic& fmt = canvas.formatter();
    // Pieces of one vertical offset (raised by Ts) within one span.
    const double rise_scale = font.size() / upem;
    bool raised = false;
    std::size_t next = 0;
    std::size_t span = 0;
    bool in_span = false;
    for (std::size_t from = 0; from < g.size();) {
        if (in_span && from == s.spans[span].glyph_end) {
            fmt.check_operator(op_EMC);
            fmt.write_operator(op_EMC);
            in_span = false;
            ++span;
        }
        if (!in_span && span < s.spans.size() && from == s.spans[span].glyph_begin) {
            write_actual_text(fmt, s.span_text.data() + s.spans[span].text_begin,
                              s.spans[span].text_length, s.units16);
            in_span = true;
        }
        std::size_t limit = g.size();
        if (in_span)
            limit = s.spans[span].glyph_end;
        else if (span < s.spans.size())
            limit = s.spans[span].glyph_begin;
        std::size_t to = from + 1;
        while (to < limit && g[to].y_offset == g[from].y_offset)
            ++to;
        if (g[from].y_offset != 0 || raised) {
            const double rise = g[from].y_offset * rise_scale;
            fmt.write_operation(op_Ts, &rise, 1);
            raised = g[from].y_offset != 0;
        }
        s.run_offsets.clear();
        while (next < s.kerning.size() &&
               (s.kerning[next].first < to || (to == g.size() && s.kerning[next].first == to))) {
            s.run_offsets.emplace_back(s.kerning[next].first - from, s.kerning[next].second);
            ++next;
        }
        show(fmt, s.glyphs.data() + from, to - from, s.run_offsets, write_glyphs{});
        from = to;
    }
    if (in_span) {
        fmt.check_operator(op_EMC);
        fmt.write_operator(op_EMC);
    }
    if (raised) {
        const double zero = 0;
        fmt.write_operation(op_Ts, &zero, 1);
    }
    end_text(canvas, at);
}

void text_multi_encoding(CanvasImpl& canvas, IDocServices& doc, DocumentFonts& fonts,
                         FontRegistration& r, IFontAdapter* to_select, const char* begin,
                         const char* end, const TextOffsets* offsets, const double* at)
{
    TextScratch& s = fonts.scratch();
    if (offsets && offsets->value_count != offsets->position_count)
        throw exception_invalid_value(msg_invalid_argument());
    // All runs first: the offsets are checked against the whole text
    // before anything is written.
    s.runs.clear();
    s.bytes.clear();
    kstd::MultiEncodingSplitter::RunIterator it = r.splitter()->runs(begin, end);
    for (;;) {
        std::optional<int> id = it.next_run(s.run);
        if (!id)
            break;
        s.runs.push_back(TextScratch::run_entry{*id, s.bytes.size(), s.run.size()});
        s.bytes.insert(s.bytes.end(), s.run.begin(), s.run.end());
    }
    const adjustment_list& all = s.caller;
    caller_offsets(offsets, s.bytes.size(), s.caller);
    for (std::int32_t c : r.splitter()->unencodable())
        r.report_unshown(static_cast<std::uint32_t>(c));
    if (to_select)
        select_font(canvas, *to_select);
    begin_text(canvas, doc, at);
    std::size_t next = 0;
    for (const TextScratch::run_entry& run : s.runs) {
        FontRegistration& rr = r.registration_for_encoding(run.encoding);
        canvas.graphics_states().current().set_font(&rr);
        canvas.resources().add_font(rr.dictionary()->id(), *rr.dictionary());
        canvas.commit();
        // Offsets within the run or at its end belong to it.
        s.run_offsets.clear();
        while (next < all.size() && all[next].first <= run.start + run.length) {
            s.run_offsets.emplace_back(all[next].first - run.start, all[next].second);
            ++next;
        }
        show_simple(canvas, fonts, s, rr, s.bytes.data() + run.start, run.length, s.run_offsets);
    }
    canvas.graphics_states().current().set_font(&r);
    end_text(canvas, at);
}

}  // namespace

void canvas_text_font(CanvasImpl& canvas, DocumentFonts& fonts, IFont* font)
{
    if (!font)
        throw exception_invalid_value(msg_null_pointer());
    // By address first: a handle of another document may be gone already.
    if (!fonts.owns(font))
        throw exception_invalid_value(msg_invalid_argument());
    IFontAdapter* handle = dynamic_cast<IFontAdapter*>(font);
    if (!handle)
        throw exception_invalid_value(msg_invalid_argument());
    select_font(canvas, *handle);
}

// PDF/A-1: the position and the caller's offsets of a text, checked
// before its text object is begun.
static void check_pdfa1_text_numbers(CanvasImpl& canvas, const TextOffsets* offsets, const double* at)
{
    if (!canvas.formatter().pdfa1_limits())
        return;
    if (at) {
        // In a top-down document the position goes into Tm, as it is.
        canvas.check_numbers(at, 2);
    }
    if (offsets && offsets->values)
        canvas.check_numbers(offsets->values, static_cast<int>(offsets->value_count),
                             "a text offset");
}

void canvas_text_start(CanvasImpl& canvas, IDocServices& doc, double x, double y)
{
    check_finite(x);
    check_finite(y);
    const double at[2] = {x, y};
    check_pdfa1_text_numbers(canvas, nullptr, at);
    ObjFmtBasic& fmt = canvas.formatter();
    fmt.write_operator(op_BT);
    if (doc.topdown()) {
        const double m[6] = {1, 0, 0, -1, x, y};
        fmt.write_operation(op_Tm, m, 6);
    } else {
        const double t[2] = {x, y};
        fmt.write_operation(op_Td, t, 2);
    }
}

void canvas_text_end(CanvasImpl& canvas)
{
    canvas.formatter().write_operator(op_ET);
}

void canvas_text_translate_line(CanvasImpl& canvas, IDocServices& doc, double tx, double ty)
{
    check_finite(tx);
    check_finite(ty);
    const double t[2] = {tx, doc.topdown() ? -ty : ty};
    canvas.formatter().write_operation(op_Td, t, 2);
}

void canvas_text_character_spacing(CanvasImpl& canvas, double spacing)
{
    check_finite(spacing);
    canvas.formatter().write_operation(op_Tc, &spacing, 1);
}

void canvas_text_word_spacing(CanvasImpl& canvas, double spacing)
{
    check_finite(spacing);
    canvas.formatter().write_operation(op_Tw, &spacing, 1);
}

void canvas_text_horizontal_scaling(CanvasImpl& canvas, double scaling)
{
    check_finite(scaling);
    canvas.formatter().write_operation(op_Tz, &scaling, 1);
}

void canvas_text_rise(CanvasImpl& canvas, double rise)
{
    check_finite(rise);
    canvas.formatter().write_operation(op_Ts, &rise, 1);
}

void canvas_text_rendering_mode(CanvasImpl& canvas, const char* mode)
{
    if (!mode)
        throw exception_invalid_value(msg_invalid_argument());
    enum { fill = 1, stroke = 2, clip = 4, invisible = 8 };
    unsigned flags = 0;
    for (const char* p = mode; *p; ++p) {
        switch (std::tolower(static_cast<unsigned char>(*p))) {
            case 'f':
                flags |= fill;
                break;
            case 's':
                flags |= stroke;
                break;
            case 'c':
                flags |= clip;
                break;
            case 'i':
                flags |= invisible;
                break;
            default:
                throw exception_invalid_value(msg_invalid_argument());
        }
    }
    int n;
    switch (flags) {
        case fill:
            n = 0;
            break;
        case stroke:
            n = 1;
            break;
        case fill | stroke:
            n = 2;
            break;
        case invisible:
            n = 3;
            break;
        case fill | clip:
            n = 4;
            break;
        case stroke | clip:
            n = 5;
            break;
        case fill | stroke | clip:
            n = 6;
            break;
        case clip:
            n = 7;
            break;
        default:
            throw exception_invalid_value(msg_invalid_argument());
    }
    ObjFmtBasic& fmt = canvas.formatter();
    fmt.check_operator(op_Tr);
    fmt.integer(n);
    fmt.write_operator(op_Tr);
}

void canvas_text(CanvasImpl& canvas, IDocServices& doc, DocumentFonts& fonts, const char* begin,
                 const char* end, const TextOffsets* offsets, const double* at)
{
    if (offsets && offsets->value_count != offsets->position_count)
        throw exception_invalid_value(msg_invalid_argument());
    if (at) {
        check_finite(at[0]);
        check_finite(at[1]);
    }
    if (!begin || begin == end)
        return;
    check_pdfa1_text_numbers(canvas, offsets, at);
    // The operators must be allowed here before anything is selected or
    // recorded (Tj and TJ are allowed where each other is).
    ObjFmtBasic& fmt = canvas.formatter();
    fmt.check_operator(at ? op_BT : op_Tj);
    if (at)
        canvas.content_check(content_text);
    IFontAdapter* to_select;
    FontRegistration& r = current_font(canvas, fonts, to_select);
    if (r.font().is_multi_encoding()) {
        text_multi_encoding(canvas, doc, fonts, r, to_select, begin, end, offsets, at);
        return;
    }
    FontDictionary& dict = *r.dictionary();
    TextScratch& s = fonts.scratch();
    adjustment_list& caller = s.caller;
    if (!dict.composite()) {
        // The bytes to show: the caller's, or converted from the text
        // encoding into the font's.
        const unsigned char* bytes = reinterpret_cast<const unsigned char*>(begin);
        std::size_t n = static_cast<std::size_t>(end - begin);
        const std::string& te = fonts.text_encoding();
        const char* font_encoding = r.font().encoding_name();
        kstd::Converter* from_text = nullptr;
        kstd::Converter* to_font = nullptr;
        if (!te.empty() && *font_encoding && fonts.canonical_text_encoding() != font_encoding) {
            from_text = fonts.text_converter();
            to_font = dict.converter();
        }
        if (from_text && !kstd::Converter::passes_unchanged(*from_text, *to_font, begin, n)) {
            s.units.clear();
            s.bytes.clear();
            kstd::to_utf16(*from_text, begin, end, s.units);
            // A character the code page lacks is shown as its substitution
            // byte, and reported.
            s.unmappable.clear();
            to_font->record_unmappable(&s.unmappable);
            try {
                kstd::from_utf16(*to_font, s.units.data(), s.units.data() + s.units.size(),
                                 s.bytes);
            } catch (...) {
                to_font->record_unmappable(nullptr);
                throw;
            }
            to_font->record_unmappable(nullptr);
            for (std::int32_t c : s.unmappable)
                dict.report_unshown(static_cast<std::uint32_t>(c));
            bytes = s.bytes.data();
            n = s.bytes.size();
        }
        caller_offsets(offsets, n, caller);
        if (to_select)
            select_font(canvas, *to_select);
        canvas.resources().add_font(dict.id(), dict);
        canvas.commit();
        begin_text(canvas, doc, at);
        show_simple(canvas, fonts, s, r, bytes, n, caller);
        end_text(canvas, at);
        return;
    }
    if (dict.encoding_id() != k_encoding_identity)
        throw exception_internal_error(msg_internal_error());
    kstd::Converter* conv = fonts.text_encoding().empty() ? r.converter() : fonts.text_converter();
    s.codepoints.clear();
    // The characters or'ed together: when that stays below U+0590, where
    // the scripts that are shaped begin, "auto" looks no further.
    std::uint32_t high = 0;
    if (conv) {
        conv->reset();
        for (const char* p = begin; p < end;) {
            const std::uint32_t c = static_cast<std::uint32_t>(conv->next_codepoint(p, end));
            high |= c;
            s.codepoints.push_back(c);
        }
    } else {
        for (const char* p = begin; p < end; ++p)
            s.codepoints.push_back(static_cast<unsigned char>(*p));
    }
    const resources::shaping_mode mode = r.font().shaping();
    if (mode == resources::shaping_all ||
        (mode == resources::shaping_auto && high >= 0x0590 &&
         resources::needs_shaping(s.codepoints.data(), s.codepoints.size()))) {
        show_shaped(canvas, doc, fonts, r, to_select, offsets, at);
        return;
    }
    caller_offsets(offsets, s.codepoints.size(), caller);
    s.glyphs.resize(s.codepoints.size());
    dict.glyphs_for_codepoints(s.codepoints.data(), s.codepoints.size(), s.glyphs.data());
    // Glyph 0 shows a character the face lacks as .notdef.
    for (std::size_t i = 0; i < s.glyphs.size(); ++i)
        if (s.glyphs[i] == 0)
            dict.report_unshown(s.codepoints[i]);
    if (to_select)
        select_font(canvas, *to_select);
    canvas.resources().add_font(dict.id(), dict);
    canvas.commit();
    begin_text(canvas, doc, at);
    show_glyphs(canvas, fonts, s, r, s.glyphs.data(), s.glyphs.size(), caller);
    end_text(canvas, at);
}

void canvas_text_glyphs(CanvasImpl& canvas, IDocServices& doc, DocumentFonts& fonts, double x,
                        double y, const std::uint16_t* glyphs, std::size_t count,
                        const TextOffsets* offsets)
{
    check_finite(x);
    check_finite(y);
    if (count == 0)
        return;
    if (!glyphs)
        throw exception_invalid_value(msg_null_pointer());
    const double at[2] = {x, y};
    check_pdfa1_text_numbers(canvas, offsets, at);
    canvas.formatter().check_operator(op_BT);
    canvas.content_check(content_text);
    IFontAdapter* to_select;
    FontRegistration& r = current_font(canvas, fonts, to_select);
    FontDictionary* dict = r.dictionary();
    if (!dict || !dict->composite() || dict->encoding_id() != k_encoding_identity)
        throw exception_invalid_operation(msg_invalid_operation());
    // An index the face does not have would be shown as nothing, and kept
    // in the W array and the subset as a glyph the font lacks.
    const std::size_t glyph_count = static_cast<std::size_t>(dict->typeface().glyph_count());
    for (std::size_t i = 0; i < count; ++i)
        if (glyphs[i] >= glyph_count)
            throw exception_invalid_value(msg_invalid_argument());
    TextScratch& s = fonts.scratch();
    caller_offsets(offsets, count, s.caller);
    if (to_select)
        select_font(canvas, *to_select);
    canvas.resources().add_font(dict->id(), *dict);
    canvas.commit();
    dict->record_glyphs(glyphs, count);
    begin_text(canvas, doc, at);
    show_glyphs(canvas, fonts, s, r, glyphs, count, s.caller);
    end_text(canvas, at);
}

}  // namespace pdf
}  // namespace kest
