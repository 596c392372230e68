#include "resources/subset/subset_font_program.h"

#include "foundation/memory_stream_input.h"
#include "foundation/memory_stream_output.h"
#include "foundation/messages.h"
#include "resources/fonts/typeface.h"
#include "resources/subset/true_type_builder.h"
#include "resources/subset/true_type_reader.h"

#include <boost/make_shared.hpp>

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
        std::uint32_t size = 4 + ((flags & k_arg_1_and_2_are_words) ? 4 : 2);
        if (flags & k_we_have_a_scale)
            size += 2;
        if (flags & k_we_have_an_x_and_y_scale)
            size += 4;
        if (flags & k_we_have_a_two_by_two)
            size += 8;
        if (glyph.size - pos < size)
            throw exception_invalid_input(msg_truetype_cannot_read_table());
        pos += size;
        if (!(flags & k_more_components))
            return;
    }
}

}  // namespace

void subset_truetype(kstd::IStreamInput& input, const GlyphSet& used,
                     const CodepointMap& codepoints, kstd::ISeqStreamOutput& output, bool cmap,
                     long face_index)
{
    TrueTypeReader reader(input, face_index);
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
                        !(flags & subset_no_cmap), face.face_index());
    }
    return std::unique_ptr<kstd::IStreamInput>(new kstd::MemoryStreamInputFromOutput(output));
}

}  // namespace resources
}  // namespace kest
