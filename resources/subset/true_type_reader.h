// TrueTypeReader: reads the tables and glyphs of a TrueType font that the
// subsetter needs, by seeking in the font data, verifying table checksums.
// The data comes from outside (a font file, an installed font): every
// length, offset and index read from it is checked before it is used.
#ifndef FOLVANE_RESOURCES_SUBSET_TRUE_TYPE_READER_H
#define FOLVANE_RESOURCES_SUBSET_TRUE_TYPE_READER_H

#include "foundation/stream_interfaces.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kest {
namespace resources {
namespace truetype {

// The tables the subsetter knows, in the order of their indices.
enum table_index {
    t_maxp = 0,
    t_cmap,
    t_loca,
    t_head,
    t_glyf,
    t_name,
    t_os2,
    t_cvt,
    t_fpgm,
    t_prep,
    t_hhea,
    t_hmtx,
    t_post,
    k_table_count
};

// The four-byte tags of the tables, by table index.
std::uint32_t table_tag(int index);

// The TrueType table checksum: the sum modulo 2^32 of the bytes read as
// big-endian 32-bit words, the last word padded with zero bytes.
std::uint32_t checksum(const std::uint8_t* data, std::size_t n);

inline std::uint16_t get_u16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
inline std::uint32_t get_u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
inline void put_u16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 8);
    p[1] = static_cast<std::uint8_t>(v);
}
inline void put_u32(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v >> 24);
    p[1] = static_cast<std::uint8_t>(v >> 16);
    p[2] = static_cast<std::uint8_t>(v >> 8);
    p[3] = static_cast<std::uint8_t>(v);
}

// The 54 bytes of a head table.
struct tt_head {
    static const std::uint32_t k_size = 54;
    static const std::uint32_t k_magic = 0x5F0F3CF5;
    std::array<std::uint8_t, k_size> bytes;

    std::uint32_t magic() const { return get_u32(&bytes[12]); }
    std::uint16_t index_to_loc_format() const { return get_u16(&bytes[50]); }
};

// The 32 bytes of a maxp table of version 1.0.
struct tt_maxp {
    static const std::uint32_t k_size = 32;
    std::array<std::uint8_t, k_size> bytes;

    std::uint16_t num_glyphs() const { return get_u16(&bytes[4]); }
};

struct table_record {
    std::uint32_t tag = 0;
    std::uint32_t checksum = 0;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// Bytes owned by the reader, valid until its next read of the same kind.
struct byte_view {
    const std::uint8_t* data = nullptr;
    std::uint32_t size = 0;
};

class TrueTypeReader {
public:
    static const std::uint32_t k_hhea_size = 36;

    // Reads the table directory of face face_index and the head table. In
    // a font collection ('ttcf') the collection header gives the offset of
    // each face's directory, and the faces share its table data; a single
    // font has face 0 only. The input is not owned and must outlive the
    // reader. Raises err_invalid_input:
    //   "Unknown font format." for data that is neither a TrueType font nor
    //     a collection of them (WOFF, WOFF2, Type 1, ...), or a face index
    //     that the collection does not have;
    //   "Size of TrueType font table is zero." for a table record of length 0;
    //   "Required TrueType font table is missing." when one of maxp, cmap,
    //     loca, head, glyf, name, OS/2, hhea, hmtx, post is absent;
    //   "Invalid TrueType font magic number." for a head table without the
    //     magic number;
    //   "Size of TrueType font table is wrong." when head, hhea or maxp have
    //     another length than 54, 36, 32;
    // and err_io_error "Reading of TrueType font failed." when the directory
    // or the head table cannot be read. Errors of the input pass through.
    explicit TrueTypeReader(kstd::IStreamInput& input, long face_index = 0);

    bool has_table(int index) const { return (present_ >> index) & 1; }
    // Every record of the face's table directory, in directory order,
    // including tables the subsetter does not know.
    const std::vector<table_record>& directory() const { return directory_; }
    // The size of the font data.
    std::uint32_t data_size() const { return data_size_; }
    // Reads n bytes at offset into buffer; false when the data holds fewer.
    bool read_exact(std::uint32_t offset, std::uint8_t* buffer, std::uint32_t n)
    {
        return read_at(offset, buffer, n) == n;
    }
    const table_record& record(int index) const { return records_[index]; }

    // The whole table of index, checksum verified (head without its
    // checkSumAdjustment field); an absent optional table gives no bytes.
    // For cmap, loca and glyf, which are read otherwise, raises
    // err_internal_error. Raises err_invalid_input "Cannot read TrueType
    // font table." when the data is shorter than the record says and
    // "Checksum of TrueType font table failed." for a wrong checksum. The
    // bytes are valid until the next call of table().
    byte_view table(int index);
    const tt_maxp& maxp();
    const tt_head& head();
    // numGlyphs + 1 byte offsets into glyf. Raises the errors of table()
    // and err_invalid_input "Inconsistent format of TrueType font LOCA
    // table." when the loca length does not fit numGlyphs and the offset
    // format, or the font has no glyph at all.
    const std::vector<std::uint32_t>& loca();
    std::uint16_t num_glyphs() { return maxp().num_glyphs(); }
    // Checks that every glyph lies within the glyf table and the glyf
    // table within the data: loca's offsets do not decrease and its last
    // offset is not past glyf. Raises err_invalid_input "Inconsistent
    // format of TrueType font LOCA table." when they do, err_invalid_input
    // "Cannot read TrueType font table." when glyf is not within the data,
    // and the errors of loca().
    void check_glyph_offsets();
    // Whether the bytes of a present table sum to its record's checksum
    // (head without checkSumAdjustment). Raises err_invalid_input "Cannot
    // read TrueType font table." when the table is not within the data.
    bool checksum_matches(int index);
    // Off: table(), maxp(), head() and loca() read without verifying the
    // checksums (on at construction).
    void verify_checksums(bool on) { verify_ = on; }

    // The bytes of glyph g, without checksum: none for an empty glyph and
    // for an index at or above numGlyphs, which has no loca entry. Raises
    // err_invalid_input "Inconsistent format of TrueType font LOCA table."
    // when the glyph's offsets decrease or point past the glyf table, and
    // err_io_error "Reading of TrueType font failed." when the data ends
    // early. Valid until the next call of glyph().
    byte_view glyph(std::uint32_t g);

private:
    // Reads up to n bytes at offset into buffer; returns the count read.
    std::uint32_t read_at(std::uint32_t offset, std::uint8_t* buffer, std::uint32_t n);
    // Reads the table with the expected length n into table_buffer_.
    void read_table(int index, std::uint32_t n);
    bool sum_matches(int index, std::uint32_t n) const;

    kstd::IStreamInput& input_;
    std::uint32_t data_size_ = 0;
    std::array<table_record, k_table_count> records_{};
    std::vector<table_record> directory_;
    std::uint32_t present_ = 0;
    std::shared_ptr<tt_maxp> maxp_;
    std::shared_ptr<tt_head> head_;
    std::vector<std::uint32_t> loca_;
    bool loca_read_ = false;
    bool verify_ = true;
    std::vector<std::uint8_t> table_buffer_;
    std::vector<std::uint8_t> glyph_buffer_;
};

}  // namespace truetype
}  // namespace resources
}  // namespace kest

#endif
