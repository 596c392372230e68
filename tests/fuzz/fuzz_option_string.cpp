// libFuzzer entry for the option string parser and its number conversions.
// Not part of the default build; see fuzz_profile_text.cpp for the command.
// Every input must either parse or raise a kest::exception.
#include "foundation/option_string.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

constexpr kest::kstd::symbol k_options[] = {{"name", 1}, {"size", 2}, {"a", 3}, {"", 4}};
constexpr kest::kstd::symbol k_keywords[] = {{"standard", 1}, {"bold", 2}, {"k", 3}};
constexpr kest::kstd::OptionGrammar k_grammar(k_options, k_keywords);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The parser takes nul-terminated text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        kest::kstd::parse_info_ptr info = kest::kstd::parse_option_string(text.c_str(), k_grammar);
        for (int option = 1; option <= 4; ++option) {
            for (int pos = 0; pos < info->option_count(option) + 1; ++pos) {
                info->option_string(option, pos);
                try {
                    info->option_int(option, pos, 0);
                } catch (const kest::exception&) {
                }
                try {
                    info->option_double(option, pos, 0);
                } catch (const kest::exception&) {
                }
            }
        }
    } catch (const kest::exception&) {
    }
    return 0;
}
