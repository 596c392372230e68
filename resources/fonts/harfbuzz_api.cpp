/*
 * Fills two tables of function pointers from shared libraries, each on first use, by expanding the
 * header's name lists into one symbol lookup per function.
 */
#include "resources/fonts/harfbuzz_api.h"

#include "foundation/shared_library.h"

namespace kest {
namespace resources {

// X(hb_shape) becomes symbols.find(api.hb_shape, "hb_shape"); the semicolon belongs here because
// the lists put nothing between their entries.
#define FOLVANE_HARFBUZZ_LOOKUP(name) symbols.find(api.name, #name);

const HarfBuzzApi& harfbuzz()
{
    static kstd::LazyLibrary<HarfBuzzApi> table("libharfbuzz.so.0", "libharfbuzz0b");
    return table.get([](HarfBuzzApi& api, const kstd::LibrarySymbols& symbols) {
        FOLVANE_HARFBUZZ_FUNCTIONS(FOLVANE_HARFBUZZ_LOOKUP)
    });
}

const HarfBuzzSubsetApi& harfbuzz_subset()
{
    // Comes first so that a missing libharfbuzz raises the error naming its own package, not the
    // subsetter's.
    harfbuzz();
    static kstd::LazyLibrary<HarfBuzzSubsetApi> table("libharfbuzz-subset.so.0",
                                                      "libharfbuzz-subset0");
    return table.get([](HarfBuzzSubsetApi& api, const kstd::LibrarySymbols& symbols) {
        FOLVANE_HARFBUZZ_SUBSET_FUNCTIONS(FOLVANE_HARFBUZZ_LOOKUP)
    });
}

#undef FOLVANE_HARFBUZZ_LOOKUP

}  // namespace resources
}  // namespace kest
