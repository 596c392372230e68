#include "resources/fonts/text_shaper.h"

#include "foundation/messages.h"
#include "resources/fonts/harfbuzz_api.h"
#include "resources/fonts/typeface_impl.h"

#include <unicode/ubidi.h>

#include <cstdlib>
#include <cstring>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

namespace kest {
namespace resources {

namespace {

// The right-to-left blocks and the explicit direction controls: text
// without any of them is one left-to-right run whatever ubidi would say
// (unless the caller sets the direction to right to left).
bool is_rtl_or_control(std::uint32_t c)
{
    return (c >= 0x0590 && c <= 0x08FF) || (c >= 0xFB1D && c <= 0xFDFF) ||
           (c >= 0xFE70 && c <= 0xFEFF) || (c >= 0x10800 && c <= 0x10FFF) ||
           (c >= 0x1E800 && c <= 0x1EFFF) || c == 0x200E || c == 0x200F || c == 0x061C ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The blocks of scripts that HarfBuzz shapes with a complex shaper (or
// whose marks and joins need GSUB and GPOS to be right at all).
bool is_complex(std::uint32_t c)
{
    if (c < 0x0590)
        return false;
    return is_rtl_or_control(c) || (c >= 0x0900 && c <= 0x109F) ||  // Indic, Thai to Myanmar
           (c >= 0x1700 && c <= 0x18AF) ||  // Philippine scripts, Khmer, Mongolian
           (c >= 0x1900 && c <= 0x1CFF) ||  // Limbu to Vedic extensions
           (c >= 0xA800 && c <= 0xABFF) ||  // Syloti Nagri to Meetei Mayek
           (c >= 0x11000 && c <= 0x11FFF);  // Brahmi and the historic Indic scripts
}

// HarfBuzz asks for each table once; FreeType reads it from the face's
// data (file, memory or stream alike).
hb_blob_t* reference_table(hb_face_t*, hb_tag_t tag, void* user)
{
    FT_Face face = static_cast<FT_Face>(user);
    if (tag == 0)
        return nullptr;
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0 || length == 0)
        return nullptr;
    char* data = static_cast<char*>(std::malloc(length));
    if (!data)
        return nullptr;
    if (FT_Load_Sfnt_Table(face, tag, 0, reinterpret_cast<FT_Byte*>(data), &length) != 0) {
        std::free(data);
        return nullptr;
    }
    return harfbuzz().hb_blob_create(data, static_cast<unsigned>(length), HB_MEMORY_MODE_WRITABLE, data,
                          std::free);
}

bool is_neutral_script(hb_script_t s)
{
    return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

}  // namespace

shaping_mode shaping_mode_of(const char* key, const char* value)
{
    if (!value || !*value || std::strcmp(value, "auto") == 0)
        return shaping_auto;
    if (std::strcmp(value, "off") == 0)
        return shaping_off;
    if (std::strcmp(value, "all") == 0)
        return shaping_all;
    throw exception_invalid_value(msg_unknown_profile_value(key, value));
}

bool needs_shaping(const std::uint32_t* codepoints, std::size_t n)
{
    for (std::size_t i = 0; i < n; ++i)
        if (is_complex(codepoints[i]))
            return true;
    return false;
}

TextShaper::TextShaper(const ITypeface& face) : typeface_(face)
{
    const TypefaceImpl* ft = dynamic_cast<const TypefaceImpl*>(&face);
    if (!ft)
        throw exception_invalid_operation(msg_invalid_operation());
    hb_ = &harfbuzz();
    face_ = hb_->hb_face_create_for_tables(reference_table, ft->face(), nullptr);
    hb_->hb_face_set_upem(face_, static_cast<unsigned>(face.metrics().units_per_em));
    hb_->hb_face_set_glyph_count(face_, static_cast<unsigned>(face.glyph_count()));
    font_ = hb_->hb_font_create(face_);
    buffer_ = hb_->hb_buffer_create();
    if (!hb_->hb_buffer_allocation_successful(buffer_)) {
        hb_->hb_buffer_destroy(buffer_);
        hb_->hb_font_destroy(font_);
        hb_->hb_face_destroy(face_);
        throw exception_operation_failed(msg_shaping_failed());
    }
}

TextShaper::~TextShaper()
{
    hb_->hb_buffer_destroy(buffer_);
    hb_->hb_font_destroy(font_);
    hb_->hb_face_destroy(face_);
}

void TextShaper::shape(const std::uint32_t* codepoints, std::size_t n, text_direction direction,
                       ShapedText& out)
{
    out.glyphs.clear();
    out.runs.clear();
    out.has_rtl = false;
    out.advance = 0;
    if (n == 0)
        return;
    // The script of each character: neutral ones (spaces, digits, marks of
    // the inherited script) take the script before them, or at the start
    // the first one after.
    hb_unicode_funcs_t* ufuncs = hb_->hb_unicode_funcs_get_default();
    scripts_.resize(n);
    hb_script_t last = HB_SCRIPT_COMMON;
    for (std::size_t i = 0; i < n; ++i) {
        hb_script_t s = hb_->hb_unicode_script(ufuncs, codepoints[i]);
        if (is_neutral_script(s))
            s = last;
        scripts_[i] = static_cast<std::uint32_t>(s);
        last = s;
    }
    std::size_t first = 0;
    while (first < n && is_neutral_script(static_cast<hb_script_t>(scripts_[first])))
        ++first;
    const std::uint32_t lead = first < n ? scripts_[first] : static_cast<std::uint32_t>(HB_SCRIPT_LATIN);
    for (std::size_t i = 0; i < n && is_neutral_script(static_cast<hb_script_t>(scripts_[i])); ++i)
        scripts_[i] = lead;

    auto script_runs = [&](std::size_t start, std::size_t length, bool rtl) {
        // Runs of one script, in logical order; a right-to-left level shows
        // them from its logical end.
        pieces_.clear();
        std::size_t from = start;
        for (std::size_t i = start + 1; i <= start + length; ++i) {
            if (i < start + length && scripts_[i] == scripts_[from])
                continue;
            if (rtl)
                pieces_.emplace_back(from, i);
            else
                shape_run(codepoints, n, from, i - from, false, scripts_[from], out);
            from = i;
        }
        for (auto it = pieces_.rbegin(); it != pieces_.rend(); ++it)
            shape_run(codepoints, n, it->first, it->second - it->first, true,
                      scripts_[it->first], out);
    };

    bool bidi = direction == direction_rtl;
    for (std::size_t i = 0; i < n && !bidi; ++i)
        bidi = is_rtl_or_control(codepoints[i]);
    if (!bidi) {
        script_runs(0, n, false);
        return;
    }

    // UTF-16 for ubidi, and the code point index of every unit.
    units_.clear();
    unit_to_cp_.clear();
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = codepoints[i];
        if (c >= 0x10000 && c <= 0x10FFFF) {
            c -= 0x10000;
            units_.push_back(static_cast<std::uint16_t>(0xD800 + (c >> 10)));
            units_.push_back(static_cast<std::uint16_t>(0xDC00 + (c & 0x3FF)));
            unit_to_cp_.push_back(static_cast<std::uint32_t>(i));
            unit_to_cp_.push_back(static_cast<std::uint32_t>(i));
        } else {
            units_.push_back(c > 0x10FFFF ? 0xFFFD : static_cast<std::uint16_t>(c));
            unit_to_cp_.push_back(static_cast<std::uint32_t>(i));
        }
    }
    unit_to_cp_.push_back(static_cast<std::uint32_t>(n));
    UErrorCode status = U_ZERO_ERROR;
    UBiDi* para = ubidi_openSized(static_cast<int32_t>(units_.size()), 0, &status);
    struct closer {
        UBiDi* p;
        ~closer() { ubidi_close(p); }
    } guard{para};
    UBiDiLevel level = direction == direction_rtl   ? 1
                       : direction == direction_ltr ? 0
                                                    : UBIDI_DEFAULT_LTR;
    ubidi_setPara(para, reinterpret_cast<const UChar*>(units_.data()),
                  static_cast<int32_t>(units_.size()), level, nullptr, &status);
    const int32_t runs = U_SUCCESS(status) ? ubidi_countRuns(para, &status) : 0;
    if (U_FAILURE(status))
        throw exception_invalid_input(msg_icu_failed(static_cast<int>(status), u_errorName(status)));
    for (int32_t r = 0; r < runs; ++r) {
        int32_t start = 0, length = 0;
        const UBiDiDirection d = ubidi_getVisualRun(para, r, &start, &length);
        const std::size_t a = unit_to_cp_[static_cast<std::size_t>(start)];
        const std::size_t b = unit_to_cp_[static_cast<std::size_t>(start + length)];
        if (b <= a)
            continue;
        const bool rtl = d == UBIDI_RTL;
        out.has_rtl = out.has_rtl || rtl;
        script_runs(a, b - a, rtl);
    }
}

void TextShaper::shape_run(const std::uint32_t* codepoints, std::size_t n, std::size_t start,
                           std::size_t length, bool rtl, std::uint32_t script, ShapedText& out)
{
    hb_->hb_buffer_clear_contents(buffer_);
    // The whole line as context: joining and reordering look past the run.
    hb_->hb_buffer_add_utf32(buffer_, codepoints, static_cast<int>(n), static_cast<unsigned>(start),
                        static_cast<int>(length));
    hb_->hb_buffer_set_direction(buffer_, rtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_->hb_buffer_set_script(buffer_, static_cast<hb_script_t>(script));
    hb_->hb_buffer_set_cluster_level(buffer_, HB_BUFFER_CLUSTER_LEVEL_MONOTONE_GRAPHEMES);
    hb_->hb_shape(font_, buffer_, nullptr, 0);
    if (!hb_->hb_buffer_allocation_successful(buffer_))
        throw exception_operation_failed(msg_shaping_failed());
    out.runs.push_back(ShapedRun{out.glyphs.size(), 0, start, start + length, rtl});
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_->hb_buffer_get_glyph_infos(buffer_, &count);
    const hb_glyph_position_t* pos = hb_->hb_buffer_get_glyph_positions(buffer_, &count);
    const unsigned glyph_count = static_cast<unsigned>(typeface_.glyph_count());
    for (unsigned i = 0; i < count; ++i) {
        // HarfBuzz never returns an index the face lacks; a damaged face
        // that claims more glyphs than it has shows .notdef instead.
        const std::uint16_t gid =
            info[i].codepoint < glyph_count ? static_cast<std::uint16_t>(info[i].codepoint) : 0;
        out.glyphs.push_back(
            ShapedGlyph{gid, info[i].cluster, pos[i].x_advance, pos[i].x_offset, pos[i].y_offset});
        out.advance += pos[i].x_advance;
    }
    out.runs.back().glyph_end = out.glyphs.size();
}

}  // namespace resources
}  // namespace kest
