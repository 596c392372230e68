// StandardKerningTable: the kerning pairs of the eight kerned standard fonts
// (Times and Helvetica) in one compact store. A pair of Unicode code points
// is a 32-bit key (right << 16 | left) held in one of the two slots of one
// of two buckets; the slot names a 64-bit pattern of eight 6-bit value
// indices, one per face, and the index selects a kerning value. Faces that
// kern a pair the same way share patterns, so the store stays small and a
// lookup makes at most four key comparisons.
#ifndef FOLVANE_RESOURCES_FONTS_STANDARD_KERNING_TABLE_H
#define FOLVANE_RESOURCES_FONTS_STANDARD_KERNING_TABLE_H

#include <cstddef>
#include <cstdint>

namespace kest {
namespace resources {

class StandardKerningTable {
public:
    static const std::size_t k_bucket_count = 1777;
    static const int k_column_count = 8;

    // The kerning of (left, right) in 1/1000 em for the face of column
    // (0-7); 0 for pairs without kerning and for code points outside the
    // Basic Multilingual Plane, which no pair uses.
    static int lookup(int column, std::uint32_t left, std::uint32_t right);

    struct slot {
        std::uint32_t key;  // 0: empty
        std::uint16_t pattern;
    };
    struct bucket {
        slot slots[2];
    };

    // The raw store, for the tests that check it against the AFM files.
    static const bucket* buckets() { return buckets_; }
    static std::size_t pattern_count() { return pattern_count_; }
    static std::size_t value_count() { return value_count_; }

private:
    static const bucket buckets_[k_bucket_count];
    static const std::uint64_t patterns_[];
    static const std::int16_t values_[];
    static const std::size_t pattern_count_;
    static const std::size_t value_count_;
};

}  // namespace resources
}  // namespace kest

#endif
