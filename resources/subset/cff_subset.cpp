#include "resources/subset/cff_subset.h"

#include "foundation/memory_stream_input.h"
#include "foundation/messages.h"
#include "resources/fonts/harfbuzz_api.h"
#include "resources/fonts/typeface.h"

#include <cstring>
#include <limits>

namespace kest {
namespace resources {

namespace {

// Holders of objects that a loaded HarfBuzz made: their tables are filled,
// and the look-up in the destructor cannot fail.
struct blob_ptr {
    hb_blob_t* p;
    ~blob_ptr() { harfbuzz().hb_blob_destroy(p); }
};
struct face_ptr {
    hb_face_t* p;
    ~face_ptr() { harfbuzz().hb_face_destroy(p); }
};
struct input_ptr {
    hb_subset_input_t* p;
    ~input_ptr() { harfbuzz_subset().hb_subset_input_destroy(p); }
};

// What a reader of the bare CFF table uses is that table alone; the
// layout tables would also make the subsetter close the glyph set over
// their substitutions, adding glyphs no text shows.
const hb_tag_t k_dropped_tables[] = {
    HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'), HB_TAG('G', 'D', 'E', 'F'),
    HB_TAG('B', 'A', 'S', 'E'), HB_TAG('J', 'S', 'T', 'F'), HB_TAG('M', 'A', 'T', 'H'),
    HB_TAG('k', 'e', 'r', 'n'), HB_TAG('V', 'O', 'R', 'G'), HB_TAG('v', 'h', 'e', 'a'),
    HB_TAG('v', 'm', 't', 'x'), HB_TAG('C', 'O', 'L', 'R'), HB_TAG('C', 'P', 'A', 'L'),
    HB_TAG('S', 'V', 'G', ' '), HB_TAG('n', 'a', 'm', 'e'), HB_TAG('p', 'o', 's', 't'),
    HB_TAG('c', 'm', 'a', 'p'), HB_TAG('D', 'S', 'I', 'G'), HB_TAG('h', 'd', 'm', 'x'),
    HB_TAG('L', 'T', 'S', 'H'), HB_TAG('V', 'D', 'M', 'X'), HB_TAG('g', 'a', 's', 'p'),
};

[[noreturn]] void refused()
{
    throw exception_invalid_input(msg_unknown_font_format());
}

// The face of the typeface's data as HarfBuzz reads it; the typeface owns
// the data for longer than the face lives.
face_ptr harfbuzz_face(const ITypeface& face)
{
    std::size_t size = 0;
    const unsigned char* data = face.font_data(&size);
    if (!data || size == 0 || size > std::numeric_limits<unsigned>::max())
        refused();
    const blob_ptr blob{harfbuzz().hb_blob_create(reinterpret_cast<const char*>(data),
                                       static_cast<unsigned>(size), HB_MEMORY_MODE_READONLY,
                                       nullptr, nullptr)};
    return face_ptr{harfbuzz().hb_face_create(blob.p, static_cast<unsigned>(face.face_index()))};
}

}  // namespace

std::vector<std::uint8_t> subset_cff(const ITypeface& face, const GlyphSet& used,
                                     cff_glyph_order order)
{
    if (face.typeface_type() != typeface_cff)
        throw exception_internal_error(msg_internal_error());
    // The subsetter first: without it, no HarfBuzz object is made.
    const HarfBuzzSubsetApi& sub = harfbuzz_subset();
    const HarfBuzzApi& hb = harfbuzz();
    const face_ptr source = harfbuzz_face(face);
    const input_ptr input{sub.hb_subset_input_create_or_fail()};
    if (!input.p)
        throw std::bad_alloc();
    hb_set_t* glyphs = sub.hb_subset_input_glyph_set(input.p);
    hb.hb_set_add(glyphs, 0);
    const unsigned count = hb.hb_face_get_glyph_count(source.p);
    for (std::uint16_t g : used)
        if (g < count)
            hb.hb_set_add(glyphs, g);
    hb_set_t* dropped = sub.hb_subset_input_set(input.p, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t tag : k_dropped_tables)
        hb.hb_set_add(dropped, tag);
    unsigned flags = HB_SUBSET_FLAGS_NOTDEF_OUTLINE;
    if (order == cff_retain_gids)
        flags |= HB_SUBSET_FLAGS_RETAIN_GIDS;
    sub.hb_subset_input_set_flags(input.p, flags);

    const face_ptr subset{sub.hb_subset_or_fail(source.p, input.p)};
    if (!subset.p)
        refused();
    const blob_ptr cff{hb.hb_face_reference_table(subset.p, HB_TAG('C', 'F', 'F', ' '))};
    unsigned length = 0;
    const char* bytes = hb.hb_blob_get_data(cff.p, &length);
    if (!bytes || length == 0)
        refused();
    return std::vector<std::uint8_t>(bytes, bytes + length);
}

void check_cff_input(const ITypeface& face)
{
    // The source's CFF table must survive HarfBuzz's sanitizer whole: a
    // table it cuts would subset to a program readers cannot load.
    const face_ptr source = harfbuzz_face(face);
    const blob_ptr table{harfbuzz().hb_face_reference_table(source.p, HB_TAG('C', 'F', 'F', ' '))};
    if (harfbuzz().hb_blob_get_length(table.p) == 0)
        refused();
    GlyphSet none;
    subset_cff(face, none, cff_compact);
}

std::unique_ptr<kstd::IStreamInput> cff_subset_program(const ITypeface& face,
                                                       const GlyphSet& used,
                                                       cff_glyph_order order)
{
    std::vector<std::uint8_t> bytes = subset_cff(face, used, order);
    std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::memcpy(data.get(), bytes.data(), bytes.size());
    std::unique_ptr<kstd::IStreamInput> in(
        new kstd::MemoryStreamInput(data.get(), static_cast<std::uint32_t>(bytes.size()), true));
    data.release();
    return in;
}

}  // namespace resources
}  // namespace kest
