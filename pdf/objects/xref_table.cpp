/*
 * Keeps where each object of the output lies and prints it as a classic table or as the rows of a
 * cross-reference stream. set and set_in_stream both go through store, which packs one number per
 * object into lazily made blocks; value unpacks it, and at turns it into an entry with the help of
 * in_stream_ and streams_. Both printers and middle_width read through at, so the packing stays
 * hidden from them. They cover the entries recorded so far, so recording has to be complete before
 * either printer runs.
 */
#include "pdf/objects/xref_table.h"

#include "foundation/messages.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kest {
namespace pdf {

XRefTable::XRefTable() = default;

XRefTable::block& XRefTable::block_of(std::size_t i)
{
    const std::size_t n = i >> k_block_bits;
    // Growing moves the block headers but not their data, so a returned reference holds only until
    // the next call that grows the table.
    if (blocks_.size() <= n)
        blocks_.resize(n + 1);
    block& b = blocks_[n];
    if (!b.data) {
        b.data.reset(new std::uint8_t[3 * k_block]);
        std::memset(b.data.get(), 0, 3 * k_block);
    }
    if (i >= size_)
        size_ = static_cast<std::uint32_t>(i + 1);
    return b;
}

void XRefTable::widen(block& b)
{
    std::unique_ptr<std::uint8_t[]> wide(new std::uint8_t[4 * k_block]);
    for (std::size_t k = 0; k < k_block; ++k) {
        const std::uint8_t* p = b.data.get() + 3 * k;
        const std::uint32_t d = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
        // 0 has to stay 0, since it marks a free entry in both layouts.
        const std::uint32_t v = d ? b.base + d - 1 : 0;
        std::memcpy(wide.get() + 4 * k, &v, 4);
    }
    b.data = std::move(wide);
    b.wide = true;
}

void XRefTable::store(std::size_t i, std::uint32_t v, bool raw)
{
    block& b = block_of(i);
    const std::size_t k = i & (k_block - 1);
    if (!b.wide) {
        if (!b.based && !raw) {
            b.base = v;
            b.based = true;
        }
        // The stored difference is one too high to keep 0 free, so the largest distance that fits
        // three bytes is 0xFFFFFE. With base 5000, offset 5300 is kept as 301, the bytes 2D 01 00;
        // an offset below 5000 makes the block wide.
        if (raw || v < b.base || v - b.base >= 0xFFFFFFu)
            widen(b);
    }
    if (b.wide) {
        std::memcpy(b.data.get() + 4 * k, &v, 4);
        return;
    }
    const std::uint32_t d = v - b.base + 1;
    std::uint8_t* p = b.data.get() + 3 * k;
    p[0] = static_cast<std::uint8_t>(d);
    p[1] = static_cast<std::uint8_t>(d >> 8);
    p[2] = static_cast<std::uint8_t>(d >> 16);
}

std::uint32_t XRefTable::value(std::size_t i) const
{
    const std::size_t n = i >> k_block_bits;
    // A number in a gap whose block was never made reads as free.
    if (n >= blocks_.size() || !blocks_[n].data)
        return 0;
    const block& b = blocks_[n];
    const std::size_t k = i & (k_block - 1);
    if (b.wide) {
        std::uint32_t v;
        std::memcpy(&v, b.data.get() + 4 * k, 4);
        return v;
    }
    const std::uint8_t* p = b.data.get() + 3 * k;
    const std::uint32_t d = p[0] | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
    return d ? b.base + d - 1 : 0;
}

void XRefTable::set(int number, int generation, std::uint32_t offset)
{
    // Every object the library writes has generation 0 (and none starts at
    // offset 0, where the header is).
    if (number <= 0 || generation != 0)
        throw exception_internal_error();
    store(static_cast<std::size_t>(number), offset, false);
    // With the bit left on, at() would take the new offset for a position in streams_.
    if (static_cast<std::size_t>(number) < in_stream_.size())
        in_stream_[static_cast<std::size_t>(number)] = false;
}

void XRefTable::set_in_stream(int number, int stream, int index)
{
    if (number <= 0 || stream <= 0 || index < 0 || index > 255)
        throw exception_internal_error();
    // Successive objects of one stream share a position; a stream that comes back after another is
    // listed again, which at() reads just as well.
    if (streams_.empty() || streams_.back() != stream)
        streams_.push_back(stream);
    const std::uint32_t position = static_cast<std::uint32_t>(streams_.size() - 1);
    // The third stream listed (position 2) with index 5 gives 0x205.
    store(static_cast<std::size_t>(number), (position << 8) | static_cast<std::uint32_t>(index),
          true);
    if (in_stream_.size() <= static_cast<std::size_t>(number))
        in_stream_.resize(static_cast<std::size_t>(number) + 1 + in_stream_.size() / 2, false);
    in_stream_[static_cast<std::size_t>(number)] = true;
}

XRefTable::entry XRefTable::at(std::size_t i) const
{
    if (i == 0)
        return entry{65535, 0, 'f'};
    const std::uint32_t v = value(i);
    // Asked before the test for 0: index 0 of the first stream listed is also stored as 0, yet is
    // not free.
    if (i < in_stream_.size() && in_stream_[i])
        return entry{static_cast<std::int32_t>(v & 0xff),
                     static_cast<std::uint32_t>(streams_[v >> 8]), 'c'};
    if (v == 0)
        return entry{0, 0, 'f'};
    return entry{0, v, 'n'};
}

namespace {

// v in exactly width decimal digits, with leading zeros, from the back.
void fixed_digits(std::uint32_t v, char* out, int width)
{
    // Writes no terminator; digits beyond width would be dropped.
    for (int i = width - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

}  // namespace

void XRefTable::write(ObjFmtBasic& out)
{
    if (has_object_streams())
        throw exception_internal_error();
    // Taken before the keyword goes out, as startxref points at "xref" itself.
    startxref_ = out.tell();
    char line[64];
    int n = std::snprintf(line, sizeof line, "xref\n0 %u\n", size());
    out.raw(line, static_cast<std::size_t>(n));
    // Entries go out in blocks to keep the write calls few, each as
    // "oooooooooo ggggg t \n": an offset below 2^32 has at most ten digits,
    // a generation (0 to 65535) five.
    const std::size_t k_out = 20 * 256;
    char block[k_out];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        const entry e = at(i);
        char* p = block + used;
        fixed_digits(e.offset, p, 10);
        p[10] = ' ';
        fixed_digits(static_cast<std::uint32_t>(e.generation), p + 11, 5);
        p[16] = ' ';
        p[17] = e.type;
        p[18] = ' ';
        p[19] = '\n';
        used += 20;
        // The buffer is a whole number of 20-byte entries, so used meets its size exactly.
        if (used == k_out) {
            out.raw(block, used);
            used = 0;
        }
    }
    if (used)
        out.raw(block, used);
}

int XRefTable::middle_width() const
{
    std::uint32_t largest = 0;
    for (std::size_t i = 0; i < size_; ++i)
        largest = std::max(largest, at(i).offset);
    int width = 1;
    // For 70000 this stops at 3 bytes. The bound of 4 also keeps the shift below 32 bits, beyond
    // which it is undefined.
    while (width < 4 && (largest >> (8 * width)) != 0)
        ++width;
    return width;
}

void XRefTable::write_rows(kstd::ISeqStreamOutput& out, bool predictor) const
{
    const std::size_t k_most = 7;  // filter byte, type, four bytes, index
    const std::size_t middle = static_cast<std::size_t>(middle_width());
    const std::size_t fields = 2 + middle;
    const std::size_t width = predictor ? fields + 1 : fields;
    std::uint8_t above[k_most] = {};
    std::uint8_t block[k_most * 512];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size_; ++i) {
        const entry e = at(i);
        std::uint8_t row[k_most];
        row[0] = e.type == 'n' ? 1 : e.type == 'c' ? 2 : 0;
        for (std::size_t k = 0; k < middle; ++k)
            row[1 + k] = static_cast<std::uint8_t>(e.offset >> (8 * (middle - 1 - k)));
        row[1 + middle] = e.type == 'f' ? 0 : static_cast<std::uint8_t>(e.generation);
        std::uint8_t* p = block + used;
        if (predictor) {
            p[0] = 2;  // PNG filter Up
            for (std::size_t k = 0; k < fields; ++k) {
                // The difference wraps modulo 256: 0x10 under 0xF0 gives 0x20. The first row is
                // taken against zeros, so it goes out unchanged.
                p[1 + k] = static_cast<std::uint8_t>(row[k] - above[k]);
                above[k] = row[k];
            }
        } else {
            std::memcpy(p, row, fields);
        }
        used += width;
        // Checks for the widest row, so the next one fits whatever its width.
        if (used + k_most > sizeof block) {
            out.write(block, static_cast<std::uint32_t>(used));
            used = 0;
        }
    }
    if (used)
        out.write(block, static_cast<std::uint32_t>(used));
}

}  // namespace pdf
}  // namespace kest
