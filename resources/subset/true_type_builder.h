// TrueTypeBuilder: assembles a subset TrueType font in memory. Glyph indices
// keep their values: a glyph not added is empty, and the font ends at the
// highest index added. The tables copied from the source font are added
// as they are; glyf, loca, hmtx and cmap are built here, and the font is
// written in one piece once the checksums are known.
#ifndef FOLVANE_RESOURCES_SUBSET_TRUE_TYPE_BUILDER_H
#define FOLVANE_RESOURCES_SUBSET_TRUE_TYPE_BUILDER_H

#include "foundation/stream_interfaces.h"
#include "resources/fonts/used_glyphs.h"
#include "resources/subset/true_type_reader.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kest {
namespace resources {
namespace truetype {

class TrueTypeBuilder {
public:
    // codepoints (not owned, must outlive the builder) gives the cmap of
    // the subset.
    explicit TrueTypeBuilder(const CodepointMap& codepoints);

    // Keeps a copy of the n bytes of glyph g (n may be 0: an empty glyph).
    // The first bytes added for an index count.
    void add_glyph_data(std::uint16_t g, const std::uint8_t* bytes, std::uint32_t n);
    // Whether glyphs added so far have any bytes.
    bool has_glyph_bytes() const { return glyph_bytes_ != 0; }

    // Copies a table of the source font: maxp, head, name, OS/2, cvt, fpgm,
    // prep, hhea, hmtx or post (cmap, loca and glyf are built; adding them
    // raises err_internal_error). hmtx is only kept for the subset's hmtx.
    // head is switched to long loca offsets; post becomes a version 3.0
    // header of 32 bytes and raises err_invalid_input "Size of TrueType
    // font table is wrong." when it is shorter. maxp, head and hhea must
    // have their fixed sizes (err_internal_error otherwise: the reader
    // guarantees them).
    void add_table(int index, const std::uint8_t* bytes, std::uint32_t n);

    // Builds glyf, loca, hmtx and, when cmap is set, a cmap (Unicode BMP,
    // format 4), then writes the font to output. Raises err_internal_error
    // when maxp, head, hhea or hmtx were not added, and what output raises.
    void write_font(kstd::ISeqStreamOutput& output, bool cmap);

    // The format 4 cmap table of the code point map, for the tests.
    static std::vector<std::uint8_t> build_cmap(const CodepointMap& codepoints);

private:
    void pad();
    void record_table(int index, std::uint32_t offset, std::uint32_t length);
    void append(const std::uint8_t* bytes, std::size_t n);

    const CodepointMap& codepoints_;
    std::vector<std::uint8_t> glyph_data_;
    std::map<std::uint16_t, std::pair<std::uint32_t, std::uint32_t>> glyph_map_;
    std::uint64_t glyph_bytes_ = 0;
    std::vector<std::uint8_t> hmtx_;
    bool have_hmtx_ = false;
    std::vector<std::uint8_t> output_;
    std::array<std::pair<std::uint32_t, std::uint32_t>, k_table_count> tables_{};
    std::uint32_t recorded_ = 0;
};

}  // namespace truetype
}  // namespace resources
}  // namespace kest

#endif
