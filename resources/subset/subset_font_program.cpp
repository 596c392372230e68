#include "resources/subset/subset_font_program.h"

#include "foundation/memory_stream_input.h"
#include "foundation/memory_stream_output.h"
#include "foundation/messages.h"
#include "resources/fonts/typeface.h"
#include "resources/subset/true_type_builder.h"
#include "resources/subset/true_type_reader.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <map>
#include <vector>

namespace kest {
namespace resources {

namespace {

using namespace truetype;

// TrueType composite glyph flags.
const std::uint16_t k_arg_1_and_2_are_words = 0x0001;
const std::uint16_t k_we_have_a_scale = 0x0008;
const std::uint16_t k_more_components = 0x0020;
const std::uint16_t k_we_have_an_x_and_y_scale = 0x0040;
const std::uint16_t k_we_have_a_two_by_two = 0x0080;

// The bytes of a composite glyph's component record with these flags
// (TrueType, the glyf table): flags, glyph index, the arguments and the
// transformation.
std::uint32_t component_record_size(std::uint16_t flags)
{
    std::uint32_t size = 4 + ((flags & k_arg_1_and_2_are_words) ? 4 : 2);
    if (flags & k_we_have_a_scale)
        size += 2;
    if (flags & k_we_have_an_x_and_y_scale)
        size += 4;
    if (flags & k_we_have_a_two_by_two)
        size += 8;
    return size;
}

// Adds the components of a composite glyph that are not in kept yet to kept
// and to pending. A record that runs past the glyph's bytes is refused.
void collect_components(const byte_view& glyph, GlyphSet& kept, std::vector<std::uint16_t>& pending)
{
    if (glyph.size < 2 || static_cast<std::int16_t>(get_u16(glyph.data)) >= 0)
        return;
    // The records follow the 10-byte glyph header.
    std::uint32_t pos = 10;
    for (;;) {
        if (glyph.size < pos || glyph.size - pos < 4)
            throw exception_invalid_input(msg_truetype_cannot_read_table());
        const std::uint16_t flags = get_u16(glyph.data + pos);
        const std::uint16_t index = get_u16(glyph.data + pos + 2);
        if (kept.insert(index))
            pending.push_back(index);
        const std::uint32_t size = component_record_size(flags);
        if (glyph.size - pos < size)
            throw exception_invalid_input(msg_truetype_cannot_read_table());
        pos += size;
        if (!(flags & k_more_components))
            return;
    }
}

// Rewrites the component glyph indices of a composite glyph (bytes checked
// by collect_components) to their new numbers.
void renumber_components(std::vector<std::uint8_t>& glyph, const std::vector<std::int32_t>& new_of)
{
    if (glyph.size() < 2 || static_cast<std::int16_t>(get_u16(glyph.data())) >= 0)
        return;
    std::size_t pos = 10;
    for (;;) {
        const std::uint16_t flags = get_u16(&glyph[pos]);
        const std::uint16_t index = get_u16(&glyph[pos + 2]);
        const std::int32_t to = index < new_of.size() ? new_of[index] : -1;
        put_u16(&glyph[pos + 2], to < 0 ? 0u : static_cast<std::uint32_t>(to));
        pos += component_record_size(flags);
        if (!(flags & k_more_components))
            return;
    }
}

// The advance width and left side bearing of glyph g from a source hmtx of
// n_hmetrics long metrics; what the table lacks reads as 0.
std::pair<std::uint16_t, std::uint16_t> source_metrics(const std::vector<std::uint8_t>& hmtx,
                                                       std::uint32_t n_hmetrics, std::uint32_t g)
{
    const std::size_t size = hmtx.size();
    if (g < n_hmetrics) {
        if (4 * std::size_t(g) + 4 <= size)
            return {get_u16(&hmtx[4 * g]), get_u16(&hmtx[4 * g + 2])};
        return {0, 0};
    }
    std::uint16_t advance = 0;
    if (n_hmetrics > 0 && 4 * std::size_t(n_hmetrics) <= size)
        advance = get_u16(&hmtx[4 * (n_hmetrics - 1)]);
    const std::size_t lsb = 4 * std::size_t(n_hmetrics) + 2 * std::size_t(g - n_hmetrics);
    return {advance, lsb + 2 <= size ? get_u16(&hmtx[lsb]) : std::uint16_t(0)};
}

// The name table cut to the records that name the face (family, style, full
// and PostScript names, IDs 1, 2, 4 and 6) on the Macintosh and Windows
// platforms. PDF readers take the font's name from the font dictionary, but
// font loaders and sanitizers want a face to have a name table with a
// family name; the other records (licence, description, sample text) are
// most of its size. Records whose strings lie outside the table are left
// out.
std::vector<std::uint8_t> naming_records(const byte_view& name)
{
    std::vector<std::uint8_t> records;
    std::vector<std::uint8_t> strings;
    if (name.size >= 6) {
        const std::uint32_t count = get_u16(name.data + 2);
        const std::uint32_t storage = get_u16(name.data + 4);
        for (std::uint32_t i = 0; i < count && 6 + 12 * (i + 1) <= name.size; ++i) {
            const std::uint8_t* r = name.data + 6 + 12 * i;
            const std::uint16_t platform = get_u16(r);
            const std::uint16_t id = get_u16(r + 6);
            const std::uint32_t length = get_u16(r + 8);
            const std::uint32_t offset = storage + get_u16(r + 10);
            if ((platform != 1 && platform != 3) || (id != 1 && id != 2 && id != 4 && id != 6))
                continue;
            if (offset > name.size || length > name.size - offset)
                continue;
            const std::size_t at = records.size();
            records.insert(records.end(), r, r + 12);
            put_u16(&records[at + 10], static_cast<std::uint32_t>(strings.size()));
            strings.insert(strings.end(), name.data + offset, name.data + offset + length);
        }
    }
    const std::uint32_t n = static_cast<std::uint32_t>(records.size() / 12);
    std::vector<std::uint8_t> table(6);
    put_u16(&table[2], n);
    put_u16(&table[4], 6 + 12 * n);
    table.insert(table.end(), records.begin(), records.end());
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

void write_compact_subset(TrueTypeReader& reader, const GlyphSet& used,
                          const CodepointMap& codepoints, kstd::ISeqStreamOutput& output, bool cmap)
{
    const std::uint32_t num_glyphs = reader.num_glyphs();
    // The bytes of every glyph kept, components at any depth included (see
    // subset_truetype); the reader reuses its glyph buffer, so they are
    // copied.
    std::map<std::uint16_t, std::vector<std::uint8_t>> bytes;
    GlyphSet kept = used;
    std::vector<std::uint16_t> pending(used.begin(), used.end());
    bool outlines = false;
    auto visit_pending = [&] {
        while (!pending.empty()) {
            const std::uint16_t g = pending.back();
            pending.pop_back();
            if (g >= num_glyphs || bytes.count(g))
                continue;
            byte_view view = reader.glyph(g);
            bytes[g].assign(view.data, view.data + view.size);
            outlines = outlines || view.size > 0;
            collect_components(view, kept, pending);
        }
    };
    visit_pending();
    // A font whose glyphs all are empty (only spaces were shown) keeps the
    // outline of .notdef, and what it is made of.
    if (!outlines && !bytes.count(0)) {
        kept.insert(0);
        pending.push_back(0);
        visit_pending();
    }

    std::vector<std::uint16_t> order = compact_glyph_order(used);
    for (std::uint16_t g : kept)
        if (g != 0 && !used.contains(g))
            order.push_back(g);
    std::vector<std::int32_t> new_of(static_cast<std::size_t>(kept.highest() + 1), -1);
    for (std::size_t k = 0; k < order.size(); ++k)
        if (order[k] < new_of.size())
            new_of[order[k]] = static_cast<std::int32_t>(k);

    CodepointMap renumbered;
    codepoints.for_each([&](std::uint32_t c, std::uint16_t g) {
        if (g < new_of.size() && new_of[g] >= 0)
            renumbered.insert(c, static_cast<std::uint16_t>(new_of[g]));
    });
    TrueTypeBuilder builder(renumbered);

    for (std::size_t k = 0; k < order.size(); ++k) {
        auto it = bytes.find(order[k]);
        if (it == bytes.end()) {
            builder.add_glyph_data(static_cast<std::uint16_t>(k), nullptr, 0);
            continue;
        }
        std::vector<std::uint8_t>& glyph = it->second;
        renumber_components(glyph, new_of);
        builder.add_glyph_data(static_cast<std::uint16_t>(k), glyph.data(),
                               static_cast<std::uint32_t>(glyph.size()));
    }

    // Metrics in the new order, one long metric per glyph.
    byte_view view = reader.table(t_hmtx);
    const std::vector<std::uint8_t> source_hmtx(view.data, view.data + view.size);
    view = reader.table(t_hhea);
    std::vector<std::uint8_t> hhea(view.data, view.data + view.size);
    const std::uint32_t n_hmetrics = get_u16(&hhea[34]);
    std::vector<std::uint8_t> hmtx(4 * order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const auto m = source_metrics(source_hmtx, n_hmetrics, order[k]);
        put_u16(&hmtx[4 * k], m.first);
        put_u16(&hmtx[4 * k + 2], m.second);
    }
    put_u16(&hhea[34], static_cast<std::uint32_t>(order.size()));
    view = reader.table(t_name);
    const std::vector<std::uint8_t> name = naming_records(view);

    const int copied[] = {t_maxp, t_head, t_name, t_os2,  t_cvt,
                          t_fpgm, t_prep, t_hhea, t_hmtx, t_post};
    for (int index : copied) {
        if (index == t_name) {
            builder.add_table(index, name.data(), static_cast<std::uint32_t>(name.size()));
        } else if (index == t_hhea) {
            builder.add_table(index, hhea.data(), static_cast<std::uint32_t>(hhea.size()));
        } else if (index == t_hmtx) {
            builder.add_table(index, hmtx.data(), static_cast<std::uint32_t>(hmtx.size()));
        } else if (reader.has_table(index)) {
            view = reader.table(index);
            builder.add_table(index, view.data, view.size);
        }
    }
    builder.write_font(output, cmap);
}

}  // namespace

std::vector<std::uint16_t> compact_glyph_order(const GlyphSet& used)
{
    std::vector<std::uint16_t> order;
    order.reserve(used.size() + 1);
    order.push_back(0);
    for (std::uint16_t g : used)
        if (g != 0)
            order.push_back(g);
    return order;
}

void subset_truetype(kstd::IStreamInput& input, const GlyphSet& used,
                     const CodepointMap& codepoints, kstd::ISeqStreamOutput& output, bool cmap,
                     bool compact, long face_index)
{
    TrueTypeReader reader(input, face_index);
    if (compact) {
        write_compact_subset(reader, used, codepoints, output, cmap);
        return;
    }
    TrueTypeBuilder builder(codepoints);
    const std::uint32_t num_glyphs = reader.num_glyphs();

    // Indices at or above numGlyphs have no glyph in the source font; they
    // are left out, so the subset never has more glyphs than its source.
    GlyphSet kept = used;
    std::vector<std::uint16_t> pending;
    for (std::uint16_t g : used) {
        if (g >= num_glyphs)
            break;
        byte_view bytes = reader.glyph(g);
        builder.add_glyph_data(g, bytes.data, bytes.size);
        collect_components(bytes, kept, pending);
    }
    // Components are followed to any depth: fonts build accented letters
    // from other accented letters (DejaVu Sans draws U+01C5 from D and
    // zcaron, itself made of z and caron), and a component left out would
    // be drawn empty. Each glyph is visited once, so a damaged font whose
    // components refer to each other cannot loop.
    while (!pending.empty()) {
        const std::uint16_t g = pending.back();
        pending.pop_back();
        if (g >= num_glyphs)
            continue;
        byte_view bytes = reader.glyph(g);
        builder.add_glyph_data(g, bytes.data, bytes.size);
        collect_components(bytes, kept, pending);
    }
    // A font whose glyphs all are empty (only spaces were shown) keeps the
    // outline of .notdef.
    if (!builder.has_glyph_bytes()) {
        byte_view bytes = reader.glyph(0);
        builder.add_glyph_data(0, bytes.data, bytes.size);
    }

    const int copied[] = {t_maxp, t_head, t_name, t_os2,  t_cvt,
                          t_fpgm, t_prep, t_hhea, t_hmtx, t_post};
    for (int index : copied) {
        if (!reader.has_table(index))
            continue;
        byte_view bytes = reader.table(index);
        builder.add_table(index, bytes.data, bytes.size);
    }
    builder.write_font(output, cmap);
}

bool check_subset_input(const ITypeface& face)
{
    if (face.typeface_type() != typeface_truetype)
        throw exception_internal_error(msg_internal_error());
    std::unique_ptr<kstd::IStreamInput> input = face.font_program(0, 0);
    try {
        TrueTypeReader reader(*input, face.face_index());
        // The structure first, whatever the checksums say: a wrong
        // checksum alone does not stop readers, damaged offsets do.
        reader.verify_checksums(false);
        reader.check_glyph_offsets();
        bool sound = true;
        const int copied[] = {t_maxp, t_loca, t_head, t_name, t_os2,  t_cvt,
                              t_fpgm, t_prep, t_hhea, t_hmtx, t_post};
        for (int index : copied) {
            if (!reader.has_table(index))
                continue;
            // The subset keeps the 32-byte header of post.
            if (index == t_post && reader.record(t_post).length < 32)
                sound = false;
            if (!reader.checksum_matches(index))
                sound = false;
        }
        return sound;
    } catch (const kest::exception& e) {
        // What only the subsetter insists on; readers take such fonts.
        const std::uint32_t id = static_cast<std::uint32_t>(e.msg_id());
        if (id == msg_truetype_required_table_missing().id ||
            id == msg_truetype_table_size_wrong().id)
            return false;
        throw;
    }
}

std::unique_ptr<kstd::IStreamInput> subset_font_program(const ITypeface& face,
                                                        const UsedGlyphs& used, unsigned flags)
{
    if (face.typeface_type() != typeface_truetype)
        throw exception_internal_error(msg_internal_error());
    boost::shared_ptr<kstd::MemoryStreamOutput> output =
        boost::make_shared<kstd::MemoryStreamOutput>();
    {
        std::unique_ptr<kstd::IStreamInput> input =
            face.font_program(0, flags & ~unsigned(font_program_cff_table));
        subset_truetype(*input, used.glyphs(), used.codepoints(), *output,
                        !(flags & subset_no_cmap), (flags & subset_compact) != 0,
                        face.face_index());
    }
    return std::unique_ptr<kstd::IStreamInput>(new kstd::MemoryStreamInputFromOutput(output));
}

}  // namespace resources
}  // namespace kest
