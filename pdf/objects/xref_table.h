// XRefTable: the cross-reference table, one entry per object number.
#ifndef FOLVANE_PDF_OBJECTS_XREF_TABLE_H
#define FOLVANE_PDF_OBJECTS_XREF_TABLE_H

#include "pdf/objects/obj_fmt_basic.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kest {
namespace pdf {

class XRefTable {
public:
    struct entry {
        std::int32_t generation;
        // Offsets are unsigned: the output streams refuse to pass 4 GiB, so
        // every offset fits, and one above 2 GiB must not print negative.
        std::uint32_t offset;
        // 'n' in use, 'f' free, 'c' in an object stream: offset is then the
        // number of the object stream and generation the index in it.
        char type;
    };

    XRefTable();

    // Grows the table to number + 1 entries if needed and records the object.
    // The library writes generation 0 only.
    void set(int number, int generation, std::uint32_t offset);
    // Records an object written as the index-th of the object stream.
    void set_in_stream(int number, int stream, int index);
    std::uint32_t size() const { return size_; }
    entry at(std::size_t i) const;
    bool has_object_streams() const { return !streams_.empty(); }

    // Records the startxref offset and writes "xref", the subsection header
    // and one 20-byte line per entry.
    void write(ObjFmtBasic& out);
    std::uint32_t startxref() const { return startxref_; }
    // The width of the second field of a cross-reference stream's rows:
    // the bytes the largest offset or object stream number needs (1 to 4).
    int middle_width() const;
    // The entries as the rows of a cross-reference stream of widths
    // [1 middle_width() 1]: the third field holds the index in an object
    // stream (below 256) or a generation, which is 0 for every object the
    // library writes and for the free entries, the head of the free list
    // included (it is never reused, and the 65535 of a classic table would
    // widen every row by a byte); with predictor, each behind the byte 2 of
    // the PNG Up predictor and as differences from the row above.
    void write_rows(kstd::ISeqStreamOutput& out, bool predictor) const;
    // The offset of a cross-reference stream, written by the caller.
    void set_startxref(std::uint32_t offset) { startxref_ = offset; }

private:
    // Entries in blocks that never move, so that growing copies nothing. A
    // block holds each offset as three bytes above the first offset
    // recorded in it (offsets grow in the order of writing, so the first
    // is the lowest), plus one, 0 marking a free entry; a block whose
    // offsets do not fit, or that holds objects of object streams, takes
    // four bytes an entry. A document of a million pages keeps a few
    // megabytes.
    enum { k_block_bits = 12, k_block = 1 << k_block_bits };
    struct block {
        std::uint32_t base = 0;
        bool based = false;
        bool wide = false;
        std::unique_ptr<std::uint8_t[]> data;
    };
    block& block_of(std::size_t i);
    void widen(block& b);
    void store(std::size_t i, std::uint32_t v, bool raw);
    std::uint32_t value(std::size_t i) const;

    std::vector<block> blocks_;
    std::uint32_t size_ = 1;
    // One bit per entry once an object went into an object stream; the
    // entry is then (position of its stream in streams_) << 8 | index.
    std::vector<bool> in_stream_;
    std::vector<int> streams_;
    std::uint32_t startxref_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
