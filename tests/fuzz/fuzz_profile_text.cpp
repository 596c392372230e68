// libFuzzer entry for the profile text parser. Not part of the default
// build; with clang:
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined \
//     -I include -I . tests/fuzz/fuzz_profile_text.cpp <the foundation sources> -o
//     fuzz_profile_text
// Every input must either give a profile or raise a kest::exception.
#include "foundation/config_impl.h"
#include "foundation/option_registry.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    try {
        // The byte-range parser, as profile files use it.
        kest::profile_internal_ptr p = kest::kstd::create_config();
        static_cast<kest::kstd::ConfigImpl&>(*p).parse_text(text, text + size);
        for (std::size_t i = 0; i < kest::kstd::option_registry_size; ++i) {
            const char* key = kest::kstd::option_registry[i].key;
            (void)std::strlen(p->get(key));
            try {
                p->get_int(key);
            } catch (const kest::exception&) {
            }
        }
    } catch (const kest::exception&) {
    }
    return 0;
}
