#include "resources/subset/true_type_builder.h"

#include "foundation/messages.h"

#include <algorithm>
#include <cstring>

namespace kest {
namespace resources {
namespace truetype {

namespace {

const std::uint32_t k_checksum_magic = 0xB1B0AFBA;
const std::uint32_t k_post_header_size = 32;
const std::uint32_t k_max_subtable_length = 0xFFFF;

int floor_log2(std::uint32_t v)
{
    int r = 0;
    while (v >>= 1)
        ++r;
    return r;
}

struct cmap_entry {
    std::uint16_t code;
    std::uint16_t glyph;
};

enum segment_kind { seg_single, seg_delta, seg_array };

struct segment {
    segment_kind kind;
    std::size_t first;  // index of its first entry
    std::size_t count;
};

// Cuts the run of n consecutive code points starting at entry i0 into
// segments. A stretch of consecutive glyphs is worth a delta segment of its
// own only when that is cheaper than listing its glyphs in an array: the
// cost counts 4 units per segment record and 1 per glyph array entry.
void split_run(const std::vector<cmap_entry>& e, std::size_t i0, std::size_t n,
               std::vector<segment>& out)
{
    if (n == 1) {
        out.push_back(segment{seg_single, i0, 1});
        return;
    }
    auto prefix = [&](std::size_t p) {
        if (p == 1)
            out.push_back(segment{seg_single, i0, 1});
        else if (p > 1)
            out.push_back(segment{seg_array, i0, p});
    };
    long streak = -1;  // start of the current stretch of consecutive glyphs
    for (std::size_t k = 1; k < n; ++k) {
        if (int(e[i0 + k].glyph) == int(e[i0 + k - 1].glyph) + 1) {
            if (streak < 0)
                streak = static_cast<long>(k - 1);
            continue;
        }
        if (streak >= 0) {
            std::size_t s = static_cast<std::size_t>(streak);
            std::size_t p = s;
            std::size_t r = n - k;
            if (p + 4 * (p > 0) + 4 + r + 4 * (r > 0) < n + 4) {
                prefix(p);
                out.push_back(segment{seg_delta, i0 + s, k - s});
                if (r >= 2)
                    split_run(e, i0 + k, r, out);
                else
                    out.push_back(segment{seg_single, i0 + k, 1});
                return;
            }
            streak = -1;
        }
    }
    if (streak >= 0) {
        std::size_t p = static_cast<std::size_t>(streak);
        if (p + 4 * (p > 0) + 4 < n + 4) {
            prefix(p);
            out.push_back(segment{seg_delta, i0 + p, n - p});
            return;
        }
    }
    out.push_back(segment{seg_array, i0, n});
}

struct segment_record {
    std::uint16_t start;
    std::uint16_t end;
    std::uint16_t delta;
    long array_index;  // first glyph array entry, or -1 for idRangeOffset 0
};

// The format 4 subtable of the entries (ascending, below U+FFFF).
std::vector<std::uint8_t> format4_subtable(const std::vector<cmap_entry>& e)
{
    std::vector<segment> segments;
    for (std::size_t i = 0; i < e.size();) {
        std::size_t j = i + 1;
        while (j < e.size() && e[j].code == e[j - 1].code + 1)
            ++j;
        split_run(e, i, j - i, segments);
        i = j;
    }

    std::vector<segment_record> records;
    // Entry 0 is used by no segment.
    std::vector<std::uint16_t> glyph_array(1, 0);
    auto glyph_at = [&e](std::uint32_t code) -> std::uint16_t {
        // e is sorted by code: the group's code points are found by search.
        auto it = std::lower_bound(e.begin(), e.end(), code,
                                   [](const cmap_entry& a, std::uint32_t c) { return a.code < c; });
        return it != e.end() && it->code == code ? it->glyph : 0;
    };

    // Array segments whose gaps cost less than separate records are merged
    // into one record; the codes of the gaps map to glyph 0.
    bool pending = false;
    std::uint32_t group_first = 0, group_last = 0, cost = 0;
    auto flush = [&]() {
        if (!pending)
            return;
        records.push_back(segment_record{static_cast<std::uint16_t>(group_first),
                                         static_cast<std::uint16_t>(group_last), 0,
                                         static_cast<long>(glyph_array.size())});
        for (std::uint32_t c = group_first; c <= group_last; ++c)
            glyph_array.push_back(glyph_at(c));
        pending = false;
    };
    for (const segment& s : segments) {
        const std::uint32_t w = e[s.first].code;
        const std::uint32_t a = e[s.first + s.count - 1].code;
        if (s.kind == seg_array) {
            if (pending) {
                std::uint32_t v = cost + (a - group_last);
                if (v < cost + (a - w + 1) + 4) {
                    group_last = a;
                    cost = v;
                    continue;
                }
                flush();
            }
            pending = true;
            group_first = w;
            group_last = a;
            cost = a - w + 5;
        } else {
            flush();
            records.push_back(
                segment_record{static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(a),
                               static_cast<std::uint16_t>((e[s.first].glyph - w) & 0xFFFF), -1});
        }
    }
    flush();
    // The closing segment maps 0xFFFF to glyph 0 (idDelta 1), as the
    // TrueType format asks; with idDelta 0 it would name glyph 65535, which
    // the sanitizers of the browsers refuse as out of range.
    records.push_back(segment_record{0xFFFF, 0xFFFF, 1, -1});

    const std::uint32_t seg_count = static_cast<std::uint32_t>(records.size());
    const std::size_t length = 16 + 8 * std::size_t(seg_count) + 2 * glyph_array.size();
    std::vector<std::uint8_t> t(length);
    const std::uint32_t search_range = 2u << floor_log2(seg_count);
    put_u16(&t[0], 4);
    put_u16(&t[2], static_cast<std::uint32_t>(length & 0xFFFF));
    put_u16(&t[4], 0);
    put_u16(&t[6], 2 * seg_count);
    put_u16(&t[8], search_range);
    put_u16(&t[10], static_cast<std::uint32_t>(floor_log2(seg_count)));
    put_u16(&t[12], 2 * seg_count - search_range);
    std::uint8_t* end_codes = &t[14];
    std::uint8_t* start_codes = end_codes + 2 * seg_count + 2;  // after reservedPad
    std::uint8_t* deltas = start_codes + 2 * seg_count;
    std::uint8_t* range_offsets = deltas + 2 * seg_count;
    std::uint8_t* glyphs = range_offsets + 2 * seg_count;
    for (std::uint32_t k = 0; k < seg_count; ++k) {
        const segment_record& r = records[k];
        put_u16(end_codes + 2 * k, r.end);
        put_u16(start_codes + 2 * k, r.start);
        put_u16(deltas + 2 * k, r.delta);
        // The offset counts from the idRangeOffset entry itself to the
        // segment's first glyph array entry (TrueType cmap format 4).
        std::uint32_t offset =
            r.array_index < 0 ? 0
                              : 2 * (seg_count - k) + 2 * static_cast<std::uint32_t>(r.array_index);
        put_u16(range_offsets + 2 * k, offset);
    }
    for (std::size_t i = 0; i < glyph_array.size(); ++i)
        put_u16(glyphs + 2 * i, glyph_array[i]);
    return t;
}

}  // namespace

TrueTypeBuilder::TrueTypeBuilder(const CodepointMap& codepoints) : codepoints_(codepoints) {}

void TrueTypeBuilder::add_glyph_data(std::uint16_t g, const std::uint8_t* bytes, std::uint32_t n)
{
    if (glyph_map_.count(g))
        return;
    const std::uint32_t start = static_cast<std::uint32_t>(glyph_data_.size());
    glyph_data_.insert(glyph_data_.end(), bytes, bytes + n);
    glyph_map_[g] = std::make_pair(start, start + n);
    glyph_bytes_ += n;
}

void TrueTypeBuilder::pad()
{
    while (output_.size() % 4)
        output_.push_back(0);
}

void TrueTypeBuilder::append(const std::uint8_t* bytes, std::size_t n)
{
    output_.insert(output_.end(), bytes, bytes + n);
}

void TrueTypeBuilder::record_table(int index, std::uint32_t offset, std::uint32_t length)
{
    tables_[index] = std::make_pair(offset, length);
    recorded_ |= 1u << index;
}

void TrueTypeBuilder::add_table(int index, const std::uint8_t* bytes, std::uint32_t n)
{
    switch (index) {
        case t_hmtx:
            hmtx_.assign(bytes, bytes + n);
            have_hmtx_ = true;
            return;
        case t_cmap:
        case t_loca:
        case t_glyf:
            throw exception_internal_error(msg_internal_error());
        case t_maxp:
            if (n != tt_maxp::k_size)
                throw exception_internal_error(msg_internal_error());
            break;
        case t_head:
            if (n != tt_head::k_size)
                throw exception_internal_error(msg_internal_error());
            break;
        case t_hhea:
            if (n != TrueTypeReader::k_hhea_size)
                throw exception_internal_error(msg_internal_error());
            break;
        case t_post:
            // Every version of post starts with the same 32-byte header.
            if (n < k_post_header_size)
                throw exception_invalid_input(msg_truetype_table_size_wrong());
            n = k_post_header_size;
            break;
        default:
            if (index < 0 || index >= k_table_count)
                throw exception_internal_error(msg_internal_error());
            break;
    }
    pad();
    const std::uint32_t offset = static_cast<std::uint32_t>(output_.size());
    record_table(index, offset, n);
    append(bytes, n);
    std::uint8_t* p = &output_[offset];
    if (index == t_head) {
        // The subset's loca is always written with 32-bit offsets.
        put_u16(p + 50, 1);
    } else if (index == t_post) {
        // Version 3.0 carries no glyph names, so the names of the dropped
        // glyphs need not be kept.
        put_u32(p, 0x00030000);
        std::memset(p + 16, 0, 16);
    }
}

std::vector<std::uint8_t> TrueTypeBuilder::build_cmap(const CodepointMap& codepoints)
{
    std::vector<cmap_entry> entries;
    codepoints.for_each([&entries](std::uint32_t c, std::uint16_t g) {
        if (c < 0xFFFF)
            entries.push_back(cmap_entry{static_cast<std::uint16_t>(c), g});
    });
    std::vector<std::uint8_t> subtable = format4_subtable(entries);
    // The subtable length is a 16-bit field. Should the map need more, the
    // highest code points are left out until it fits: the PDF reader maps
    // glyphs by index and never consults this cmap for a composite font.
    while (subtable.size() > k_max_subtable_length) {
        entries.resize(entries.size() * 3 / 4);
        subtable = format4_subtable(entries);
    }
    std::vector<std::uint8_t> t(12 + subtable.size());
    put_u16(&t[0], 0);
    put_u16(&t[2], 1);
    put_u16(&t[4], 3);  // Windows
    put_u16(&t[6], 1);  // Unicode BMP
    put_u32(&t[8], 12);
    std::memcpy(&t[12], subtable.data(), subtable.size());
    return t;
}

void TrueTypeBuilder::write_font(kstd::ISeqStreamOutput& output, bool cmap)
{
    const std::uint32_t needed = 1u << t_maxp | 1u << t_head | 1u << t_hhea;
    if ((recorded_ & needed) != needed || !have_hmtx_)
        throw exception_internal_error(msg_internal_error());

    // glyf and loca. Glyphs not added stay empty: their loca entries repeat
    // the offset of the glyph before.
    const std::uint32_t n =
        glyph_map_.empty() ? 1 : static_cast<std::uint32_t>(glyph_map_.rbegin()->first) + 1;
    pad();
    const std::size_t glyf_start = output_.size();
    std::vector<std::uint32_t> loca(n + 1, 0);
    for (const auto& entry : glyph_map_) {
        const std::uint16_t g = entry.first;
        loca[g] = static_cast<std::uint32_t>(output_.size() - glyf_start);
        const std::uint32_t start = entry.second.first;
        const std::uint32_t end = entry.second.second;
        if (end > start) {
            append(glyph_data_.data() + start, end - start);
            pad();
        }
        loca[g + 1u] = static_cast<std::uint32_t>(output_.size() - glyf_start);
    }
    for (std::uint32_t k = 1; k <= n; ++k)
        if (loca[k] == 0)
            loca[k] = loca[k - 1];
    record_table(t_glyf, static_cast<std::uint32_t>(glyf_start),
                 static_cast<std::uint32_t>(output_.size() - glyf_start));
    pad();
    const std::size_t loca_start = output_.size();
    output_.resize(loca_start + 4 * std::size_t(n + 1));
    for (std::uint32_t k = 0; k <= n; ++k)
        put_u32(&output_[loca_start + 4 * k], loca[k]);
    record_table(t_loca, static_cast<std::uint32_t>(loca_start), 4 * (n + 1));

    // hmtx: the long metrics of the first numberOfHMetrics glyphs, then the
    // left side bearings of the rest, cut at the subset's last glyph.
    std::uint8_t* hhea = &output_[tables_[t_hhea].first];
    const std::uint32_t metrics = get_u16(hhea + 34);
    std::size_t hmtx_size;
    if (n <= metrics) {
        put_u16(hhea + 34, n);
        hmtx_size = 4 * std::size_t(n);
    } else {
        hmtx_size = 4 * std::size_t(metrics) + 2 * std::size_t(n - metrics);
    }
    pad();
    const std::size_t hmtx_start = output_.size();
    // A source hmtx shorter than its glyph count needs is completed with
    // zeros rather than giving a subset with a truncated hmtx.
    output_.resize(hmtx_start + hmtx_size, 0);
    std::memcpy(&output_[hmtx_start], hmtx_.data(), std::min(hmtx_size, hmtx_.size()));
    record_table(t_hmtx, static_cast<std::uint32_t>(hmtx_start),
                 static_cast<std::uint32_t>(hmtx_size));

    if (cmap) {
        std::vector<std::uint8_t> table = build_cmap(codepoints_);
        pad();
        const std::size_t start = output_.size();
        append(table.data(), table.size());
        record_table(t_cmap, static_cast<std::uint32_t>(start),
                     static_cast<std::uint32_t>(table.size()));
    }
    pad();

    put_u16(&output_[tables_[t_maxp].first + 4], n);
    put_u32(&output_[tables_[t_head].first + 8], 0);

    // The table directory. Its records are sorted by tag, as the TrueType
    // format requires of the directory (readers may search it by halves);
    // the table data keeps the order in which it was assembled.
    std::vector<int> order;
    for (int i = 0; i < k_table_count; ++i)
        if (recorded_ & (1u << i))
            order.push_back(i);
    std::sort(order.begin(), order.end(), [](int a, int b) { return table_tag(a) < table_tag(b); });
    const std::uint32_t num_tables = static_cast<std::uint32_t>(order.size());
    const std::uint32_t search_range = 16u << floor_log2(num_tables);
    std::vector<std::uint8_t> directory(12 + 16 * std::size_t(num_tables));
    put_u32(&directory[0], 0x00010000);
    put_u16(&directory[4], num_tables);
    put_u16(&directory[6], search_range);
    put_u16(&directory[8], static_cast<std::uint32_t>(floor_log2(num_tables)));
    put_u16(&directory[10], 16 * num_tables - search_range);
    const std::uint32_t data_offset = static_cast<std::uint32_t>(directory.size());
    for (std::uint32_t i = 0; i < num_tables; ++i) {
        const int index = order[i];
        std::uint8_t* r = &directory[12 + 16 * std::size_t(i)];
        const std::uint32_t offset = tables_[index].first;
        const std::uint32_t length = tables_[index].second;
        put_u32(r, table_tag(index));
        put_u32(r + 4, checksum(output_.data() + offset, length));
        put_u32(r + 8, offset + data_offset);
        put_u32(r + 12, length);
    }
    // Every table starts at a multiple of 4 and is padded with zeros, so
    // the checksum of the buffer is the sum of the table checksums.
    const std::uint32_t sum =
        checksum(directory.data(), directory.size()) + checksum(output_.data(), output_.size());
    put_u32(&output_[tables_[t_head].first + 8], k_checksum_magic - sum);

    output.write(directory.data(), static_cast<std::uint32_t>(directory.size()));
    output.write(output_.data(), static_cast<std::uint32_t>(output_.size()));
}

}  // namespace truetype
}  // namespace resources
}  // namespace kest
