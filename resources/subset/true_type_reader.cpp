/*
 * Opens a TrueType or OpenType font, or one face of a collection, and hands out its tables and
 * glyph outlines with their bounds checked. The constructor must succeed first: it measures the
 * data, picks the face and fills the table records that later calls rely on. Whole tables pass
 * through read_table into one shared buffer, while glyph bytes go into a second one, so a returned
 * view lasts until its buffer is next filled. maxp, head and the glyph offsets are decoded on
 * first use and then kept.
 */
#include "resources/subset/true_type_reader.h"

#include "foundation/messages.h"

#include <cstring>
#include <limits>

namespace kest {
namespace resources {
namespace truetype {

namespace {

// The tags of the tables, four characters each, by table index.
const char k_tags[] = "maxpcmaplocaheadglyfnameOS/2cvt fpgmprephheahmtxpost";

// Tables that every font must have: all but cvt, fpgm and prep.
const std::uint32_t k_required = 0x1C7F;

const std::uint32_t k_offset_table_size = 12;
// sfnt versions and the collection tag.
const std::uint32_t k_version_truetype = 0x00010000;
const std::uint32_t k_tag_true = 0x74727565;  // 'true'
const std::uint32_t k_tag_otto = 0x4F54544F;  // 'OTTO'
const std::uint32_t k_tag_ttcf = 0x74746366;  // 'ttcf'
const std::uint32_t k_record_size = 16;

}  // namespace

std::uint32_t table_tag(int index)
{
    // The index times 4 is the tag's position in k_tags: index 3 reads characters 12 to 15,
    // "head". The index must belong to one of the tags listed there.
    return get_u32(reinterpret_cast<const std::uint8_t*>(k_tags) + 4 * index);
}

// Sums big-endian 32-bit words modulo 2^32. A tail of 1 to 3 bytes counts as if padded with zeros,
// through a local copy so that nothing past n is read: 00 00 00 01 80 gives 1 + 0x80000000 =
// 0x80000001.
std::uint32_t checksum(const std::uint8_t* data, std::size_t n)
{
    std::uint32_t sum = 0;
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        sum += get_u32(data + i);
    if (i < n) {
        std::uint8_t last[4] = {0, 0, 0, 0};
        std::memcpy(last, data + i, n - i);
        sum += get_u32(last);
    }
    return sum;
}

TrueTypeReader::TrueTypeReader(kstd::IStreamInput& input, long face_index) : input_(input)
{
    // Knowing the size up front bounds every length read from the font by
    // what the data holds, before anything is allocated for it.
    input_.seek(0, kstd::seek_end);
    data_size_ = input_.tell();

    std::uint8_t offset_table[k_offset_table_size];
    if (read_at(0, offset_table, k_offset_table_size) != k_offset_table_size)
        throw exception_io_error(msg_truetype_read_failed());
    // A collection starts with its header: 'ttcf', version, numFonts and
    // the offset of each font's table directory. The table offsets of each
    // directory count from the start of the file, as in a single font.
    std::uint32_t directory_at = 0;
    // The collection header's fixed part is also 12 bytes, so the same read serves both cases.
    // Face 2 has its directory offset at 12 + 4 * 2 = 20; offset_table is then refilled from
    // there, and the code below treats both cases alike.
    if (get_u32(offset_table) == k_tag_ttcf) {
        const std::uint32_t num_fonts = get_u32(offset_table + 8);
        if (face_index < 0 || static_cast<std::uint32_t>(face_index) >= num_fonts)
            throw exception_invalid_input(msg_unknown_font_format());
        std::uint8_t entry[4];
        if (read_at(k_offset_table_size + 4 * static_cast<std::uint32_t>(face_index), entry, 4) !=
            4)
            throw exception_io_error(msg_truetype_read_failed());
        directory_at = get_u32(entry);
        if (read_at(directory_at, offset_table, k_offset_table_size) != k_offset_table_size)
            throw exception_io_error(msg_truetype_read_failed());
    } else if (face_index != 0) {
        throw exception_invalid_input(msg_unknown_font_format());
    }
    const std::uint32_t version = get_u32(offset_table);
    if (version != k_version_truetype && version != k_tag_true && version != k_tag_otto)
        throw exception_invalid_input(msg_unknown_font_format());
    const std::uint32_t num_tables = get_u16(offset_table + 4);

    // The directory must lie within the data before anything is allocated
    // for it.
    const std::uint32_t records_at = directory_at + k_offset_table_size;
    // The first test catches a directory offset so high that adding 12 wraps around. The second
    // must come before the subtraction, which would wrap if records_at lay past the end.
    if (records_at < directory_at || records_at > data_size_ ||
        num_tables * k_record_size > data_size_ - records_at)
        throw exception_io_error(msg_truetype_read_failed());
    std::vector<std::uint8_t> directory(num_tables * k_record_size);
    if (num_tables && read_at(records_at, directory.data(),
                              static_cast<std::uint32_t>(directory.size())) != directory.size())
        throw exception_io_error(msg_truetype_read_failed());
    directory_.reserve(num_tables);
    for (std::uint32_t i = 0; i < num_tables; ++i) {
        const std::uint8_t* p = &directory[i * k_record_size];
        table_record r;
        r.tag = get_u32(p);
        r.checksum = get_u32(p + 4);
        r.offset = get_u32(p + 8);
        r.length = get_u32(p + 12);
        // This applies to tables of unknown tag too: one empty table rejects the font.
        if (r.length == 0)
            throw exception_invalid_input(msg_truetype_table_size_zero());
        directory_.push_back(r);
        // A record with an unknown tag stays in directory_ alone. If a tag occurs twice, the later
        // record replaces the earlier one in records_.
        for (int t = 0; t < k_table_count; ++t) {
            if (table_tag(t) == r.tag) {
                records_[t] = r;
                present_ |= 1u << t;
                break;
            }
        }
    }
    if ((present_ & k_required) != k_required)
        throw exception_invalid_input(msg_truetype_required_table_missing());

    tt_head head;
    // head is read directly rather than through read_table, so its checksum is not tested here.
    if (read_at(records_[t_head].offset, head.bytes.data(), tt_head::k_size) != tt_head::k_size)
        throw exception_io_error(msg_truetype_read_failed());
    if (head.magic() != tt_head::k_magic)
        throw exception_invalid_input(msg_truetype_bad_magic());
    // maxp() and head() later ask read_table for exactly these sizes, and it refuses a length that
    // differs from the directory's.
    if (records_[t_head].length != tt_head::k_size || records_[t_hhea].length != k_hhea_size ||
        records_[t_maxp].length != tt_maxp::k_size)
        throw exception_invalid_input(msg_truetype_table_size_wrong());
}

// Returns the number of bytes read, and reports a bad offset or a short read by a smaller count
// instead of raising. Callers must compare the result with n.
std::uint32_t TrueTypeReader::read_at(std::uint32_t offset, std::uint8_t* buffer, std::uint32_t n)
{
    // seek takes a signed 32-bit position, so offsets above 2^31 - 1 count as unreadable.
    if (offset >= data_size_ ||
        offset > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()))
        return 0;
    if (n > data_size_ - offset)
        n = data_size_ - offset;
    input_.seek(static_cast<std::int32_t>(offset), kstd::seek_begin);
    if (input_.tell() != offset)
        return 0;
    std::uint32_t got = 0;
    // One read may deliver less than asked, so reading goes on until n bytes are in, the stream
    // ends or a call yields nothing.
    while (got < n) {
        std::uint32_t count = 0;
        bool more = input_.read(buffer + got, n - got, &count);
        got += count;
        if (!more || count == 0)
            break;
    }
    return got;
}

// Replaces the contents of table_buffer_, which ends any view given out by table(). The range is
// checked before the buffer is resized, so a false length in the directory cannot cause a huge
// allocation.
void TrueTypeReader::read_table(int index, std::uint32_t n)
{
    const table_record& r = records_[index];
    if (n != r.length)
        throw exception_invalid_input(msg_truetype_table_size_wrong());
    if (r.offset > data_size_ || n > data_size_ - r.offset)
        throw exception_invalid_input(msg_truetype_cannot_read_table());
    table_buffer_.resize(n);
    if (read_at(r.offset, table_buffer_.data(), n) != n)
        throw exception_invalid_input(msg_truetype_cannot_read_table());
    if (verify_ && !sum_matches(index, n))
        throw exception_invalid_input(msg_truetype_checksum_failed());
}

// Expects table_buffer_ to hold the n bytes of this same table, so it must directly follow
// read_table.
bool TrueTypeReader::sum_matches(int index, std::uint32_t n) const
{
    const std::uint32_t expected = records_[index].checksum;
    const std::uint32_t sum = checksum(table_buffer_.data(), n);
    // checkSumAdjustment is computed over the whole file and so cannot be
    // part of the table's own checksum. Some font tools sum the head table
    // with its checkSumAdjustment in place all the same (WenQuanYi Micro
    // Hei, a collection, does); readers accept both.
    if (index == t_head)
        return sum - get_u32(&table_buffer_[8]) == expected || sum == expected;
    return sum == expected;
}

// Verification is switched off during the read so that a mismatch comes back as false instead of
// an exception. The earlier setting is restored on both paths; read failures still raise.
bool TrueTypeReader::checksum_matches(int index)
{
    if (index < 0 || index >= k_table_count || !has_table(index))
        throw exception_internal_error(msg_internal_error());
    const bool verify = verify_;
    verify_ = false;
    try {
        read_table(index, records_[index].length);
    } catch (...) {
        verify_ = verify;
        throw;
    }
    verify_ = verify;
    return sum_matches(index, records_[index].length);
}

// A table the font lacks gives an empty view, while cmap, loca and glyf are refused as a caller's
// error.
byte_view TrueTypeReader::table(int index)
{
    if (index == t_cmap || index == t_loca || index == t_glyf || index < 0 ||
        index >= k_table_count)
        throw exception_internal_error(msg_internal_error());
    if (!has_table(index))
        return byte_view();
    std::uint32_t n = records_[index].length;
    if (index == t_maxp)
        n = tt_maxp::k_size;
    else if (index == t_head)
        n = tt_head::k_size;
    read_table(index, n);
    byte_view v;
    v.data = table_buffer_.data();
    v.size = n;
    return v;
}

// The copy is separate from table_buffer_, so later table reads leave it intact.
const tt_maxp& TrueTypeReader::maxp()
{
    if (!maxp_) {
        read_table(t_maxp, tt_maxp::k_size);
        std::shared_ptr<tt_maxp> m = std::make_shared<tt_maxp>();
        std::memcpy(m->bytes.data(), table_buffer_.data(), tt_maxp::k_size);
        maxp_ = m;
    }
    return *maxp_;
}

const tt_head& TrueTypeReader::head()
{
    if (!head_) {
        read_table(t_head, tt_head::k_size);
        std::shared_ptr<tt_head> h = std::make_shared<tt_head>();
        std::memcpy(h->bytes.data(), table_buffer_.data(), tt_head::k_size);
        head_ = h;
    }
    return *head_;
}

const std::vector<std::uint32_t>& TrueTypeReader::loca()
{
    if (loca_read_)
        return loca_;
    // maxp and head may each refill table_buffer_, so both values must be fetched before loca is
    // read into it.
    const std::uint32_t num_glyphs = maxp().num_glyphs();
    const bool long_offsets = head().index_to_loc_format() != 0;
    // Every font has at least the .notdef glyph.
    if (num_glyphs == 0)
        throw exception_invalid_input(msg_truetype_bad_loca());
    const std::uint32_t length = records_[t_loca].length;
    read_table(t_loca, length);
    const std::uint32_t entries = num_glyphs + 1;
    // There is one entry more than glyphs, to mark the end of the last: 3 glyphs need 16 bytes in
    // the long format or 8 in the short.
    if (length != (long_offsets ? 4 : 2) * entries)
        throw exception_invalid_input(msg_truetype_bad_loca());
    loca_.resize(entries);
    // Short entries hold half the offset: a stored 0x0100 becomes 512.
    for (std::uint32_t i = 0; i < entries; ++i)
        loca_[i] = long_offsets ? get_u32(&table_buffer_[4 * i])
                                : std::uint32_t(get_u16(&table_buffer_[2 * i])) * 2;
    // Set last, so that a failed attempt is repeated on the next call.
    loca_read_ = true;
    return loca_;
}

// Checks all offsets at once, whereas glyph() checks just the pair it uses. Once they are known to
// ascend, comparing the last with the glyf length covers the rest.
void TrueTypeReader::check_glyph_offsets()
{
    const std::vector<std::uint32_t>& offsets = loca();
    const table_record& glyf = records_[t_glyf];
    if (glyf.offset > data_size_ || glyf.length > data_size_ - glyf.offset)
        throw exception_invalid_input(msg_truetype_cannot_read_table());
    for (std::size_t i = 1; i < offsets.size(); ++i)
        if (offsets[i] < offsets[i - 1])
            throw exception_invalid_input(msg_truetype_bad_loca());
    if (offsets.back() > glyf.length)
        throw exception_invalid_input(msg_truetype_bad_loca());
}

byte_view TrueTypeReader::glyph(std::uint32_t g)
{
    const std::vector<std::uint32_t>& offsets = loca();
    // The last entry is an end mark: with 4 entries, glyph 2 is the last, and glyph 3 gives an
    // empty view, just as a glyph without bytes does.
    if (g + 1 >= offsets.size())
        return byte_view();
    const std::uint32_t start = offsets[g];
    const std::uint32_t end = offsets[g + 1];
    const table_record& glyf = records_[t_glyf];
    if (end < start || end > glyf.length)
        throw exception_invalid_input(msg_truetype_bad_loca());
    const std::uint32_t n = end - start;
    if (n == 0)
        return byte_view();
    // Each subtraction relies on the test before it to stay above zero.
    if (glyf.offset > data_size_ || start > data_size_ - glyf.offset ||
        n > data_size_ - glyf.offset - start)
        throw exception_io_error(msg_truetype_read_failed());
    glyph_buffer_.resize(n);
    if (read_at(glyf.offset + start, glyph_buffer_.data(), n) != n)
        throw exception_io_error(msg_truetype_read_failed());
    byte_view v;
    v.data = glyph_buffer_.data();
    v.size = n;
    return v;
}

}  // namespace truetype
}  // namespace resources
}  // namespace kest
