/*
 * Turns one face of a font collection into a standalone font held in memory. whole_font_program
 * has is_collection look at the first four bytes: other data is handed back as it came, while a
 * collection goes through extract_face, which copies the face's tables behind a rebuilt directory.
 * Header and table data are built in separate buffers and written only at the end, because the
 * checksum kept in head covers both.
 */
#include "resources/subset/collection_face.h"

#include "foundation/memory_stream_input.h"
#include "foundation/memory_stream_output.h"
#include "foundation/messages.h"
#include "resources/fonts/typeface.h"
#include "resources/subset/true_type_reader.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <vector>

namespace kest {
namespace resources {

namespace {

using namespace truetype;

const std::uint32_t k_tag_ttcf = 0x74746366;  // 'ttcf'
const std::uint32_t k_tag_head = 0x68656164;  // 'head'
const std::uint32_t k_checksum_magic = 0xB1B0AFBA;

void pad4(std::vector<std::uint8_t>& bytes)
{
    while (bytes.size() % 4)
        bytes.push_back(0);
}

}  // namespace

void extract_face(kstd::IStreamInput& input, long face_index, kstd::ISeqStreamOutput& output)
{
    TrueTypeReader reader(input, face_index);
    std::vector<table_record> tables = reader.directory();
    std::sort(tables.begin(), tables.end(),
              [](const table_record& a, const table_record& b) { return a.tag < b.tag; });
    // A tag listed twice keeps its first record: the directory of a font
    // holds each table once.
    tables.erase(
        std::unique(tables.begin(), tables.end(),
                    [](const table_record& a, const table_record& b) { return a.tag == b.tag; }),
        tables.end());

    const std::uint32_t n = static_cast<std::uint32_t>(tables.size());
    std::uint32_t entry_selector = 0;
    // Finds the exponent of the largest power of two not above n. With 10 tables it stops at 3, so
    // search_range is 128 and the last header field is 160 - 128 = 32.
    while ((2u << entry_selector) <= n)
        ++entry_selector;
    const std::uint32_t search_range = 16u << entry_selector;

    std::vector<std::uint8_t> header(12 + 16 * std::size_t(n));
    put_u32(&header[0], 0x00010000);
    put_u16(&header[4], n);
    put_u16(&header[6], search_range);
    put_u16(&header[8], entry_selector);
    put_u16(&header[10], 16 * n - search_range);

    std::vector<std::uint8_t> data;
    std::size_t head_at = 0;
    bool has_head = false;
    for (std::uint32_t i = 0; i < n; ++i) {
        const table_record& t = tables[i];
        // Subtracting keeps offset + length from overflowing, and testing before the resize bounds
        // the allocation by the size of the data.
        if (t.offset > reader.data_size() || t.length > reader.data_size() - t.offset)
            throw exception_invalid_input(msg_truetype_cannot_read_table());
        const std::size_t at = data.size();
        data.resize(at + t.length);
        if (!reader.read_exact(t.offset, data.data() + at, t.length))
            throw exception_invalid_input(msg_truetype_cannot_read_table());
        if (t.tag == k_tag_head && t.length >= 12) {
            // Bytes 8 to 11 of head must be zero while the sums are taken, both for its own record
            // and for the whole file; the final value goes in after the loop.
            put_u32(&data[at + 8], 0);
            head_at = at;
            has_head = true;
        }
        std::uint8_t* record = &header[12 + 16 * std::size_t(i)];
        put_u32(record, t.tag);
        put_u32(record + 4, checksum(data.data() + at, t.length));
        // Offsets count from the start of the new file. They stay aligned because 12 + 16n is a
        // multiple of 4 and pad4 rounds data up after each table.
        put_u32(record + 8, static_cast<std::uint32_t>(header.size() + at));
        put_u32(record + 12, t.length);
        pad4(data);
    }
    if (has_head) {
        const std::uint32_t sum =
            checksum(header.data(), header.size()) + checksum(data.data(), data.size());
        put_u32(&data[head_at + 8], k_checksum_magic - sum);
    }
    output.write(header.data(), static_cast<std::uint32_t>(header.size()));
    if (!data.empty())
        output.write(data.data(), static_cast<std::uint32_t>(data.size()));
}

bool is_collection(const ITypeface& face)
{
    if (face.typeface_type() != typeface_truetype && face.typeface_type() != typeface_cff)
        return false;
    std::unique_ptr<kstd::IStreamInput> in = face.font_program(0, 0);
    std::uint8_t tag[4];
    std::uint32_t have = 0;
    bool more = true;
    // A read may deliver less than asked, so the tag is gathered in pieces; an empty read ends the
    // loop even if more is reported.
    while (more && have < 4) {
        std::uint32_t got = 0;
        more = in->read(tag + have, 4 - have, &got);
        have += got;
        if (got == 0)
            break;
    }
    return have == 4 && get_u32(tag) == k_tag_ttcf;
}

std::unique_ptr<kstd::IStreamInput> whole_font_program(const ITypeface& face)
{
    std::unique_ptr<kstd::IStreamInput> input = face.font_program(0, 0);
    // is_collection opens its own stream, so nothing here has read from input when it is returned.
    if (!is_collection(face))
        return input;
    boost::shared_ptr<kstd::MemoryStreamOutput> output =
        boost::make_shared<kstd::MemoryStreamOutput>();
    extract_face(*input, face.face_index(), *output);
    return std::unique_ptr<kstd::IStreamInput>(new kstd::MemoryStreamInputFromOutput(output));
}

}  // namespace resources
}  // namespace kest
