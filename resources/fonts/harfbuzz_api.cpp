#include "resources/fonts/harfbuzz_api.h"

#include "foundation/shared_library.h"

namespace kest {
namespace resources {

#define FOLVANE_HARFBUZZ_LOOKUP(name)                \
    api.name = reinterpret_cast<decltype(api.name)>( \
        kstd::shared_library_symbol(library, #name, soname, package));

const HarfBuzzApi& harfbuzz()
{
    static kstd::LazyLibrary<HarfBuzzApi> table;
    return table.get([](HarfBuzzApi& api) {
        const char* const soname = "libharfbuzz.so.0";
        const char* const package = "libharfbuzz0b";
        void* library = kstd::shared_library_open(soname, package);
        FOLVANE_HARFBUZZ_FUNCTIONS(FOLVANE_HARFBUZZ_LOOKUP)
    });
}

const HarfBuzzSubsetApi& harfbuzz_subset()
{
    harfbuzz();
    static kstd::LazyLibrary<HarfBuzzSubsetApi> table;
    return table.get([](HarfBuzzSubsetApi& api) {
        const char* const soname = "libharfbuzz-subset.so.0";
        const char* const package = "libharfbuzz-subset0";
        void* library = kstd::shared_library_open(soname, package);
        FOLVANE_HARFBUZZ_SUBSET_FUNCTIONS(FOLVANE_HARFBUZZ_LOOKUP)
    });
}

#undef FOLVANE_HARFBUZZ_LOOKUP

}  // namespace resources
}  // namespace kest
