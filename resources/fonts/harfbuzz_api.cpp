#include "resources/fonts/harfbuzz_api.h"

#include "foundation/messages.h"
#include "foundation/shared_library.h"

#include <mutex>

namespace kest {
namespace resources {

namespace {

// A table filled once; a failure is kept and raised anew by every call
// (a fresh exception each, never one object shared by threads), so that a
// missing library fails the same way at each call that needs it.
template <class Api>
struct loaded {
    std::once_flag once;
    Api api{};
    bool failed = false;
    msg_info failure;
};

#define FOLVANE_HARFBUZZ_LOOKUP(name)                                                        \
    api.name = reinterpret_cast<decltype(api.name)>(                                         \
        kstd::shared_library_symbol(library, #name, soname, package));

template <class Api, class Fill>
const Api& load(loaded<Api>& table, Fill fill)
{
    std::call_once(table.once, [&] {
        try {
            fill(table.api);
        } catch (const exception_operation_failed& e) {
            table.failure = msg_info{static_cast<std::uint32_t>(e.msg_id()), e.message()};
            table.failed = true;
        }
    });
    if (table.failed)
        throw exception_operation_failed(table.failure);
    return table.api;
}

}  // namespace

const HarfBuzzApi& harfbuzz()
{
    static loaded<HarfBuzzApi> table;
    return load(table, [](HarfBuzzApi& api) {
        const char* const soname = "libharfbuzz.so.0";
        const char* const package = "libharfbuzz0b";
        void* library = kstd::shared_library_open(soname, package);
        FOLVANE_HARFBUZZ_FUNCTIONS(FOLVANE_HARFBUZZ_LOOKUP)
    });
}

const HarfBuzzSubsetApi& harfbuzz_subset()
{
    harfbuzz();
    static loaded<HarfBuzzSubsetApi> table;
    return load(table, [](HarfBuzzSubsetApi& api) {
        const char* const soname = "libharfbuzz-subset.so.0";
        const char* const package = "libharfbuzz-subset0";
        void* library = kstd::shared_library_open(soname, package);
        FOLVANE_HARFBUZZ_SUBSET_FUNCTIONS(FOLVANE_HARFBUZZ_LOOKUP)
    });
}

#undef FOLVANE_HARFBUZZ_LOOKUP

}  // namespace resources
}  // namespace kest
