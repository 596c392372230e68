// The closed set of profile options: every key a profile accepts, with its
// default text. The order is the order in which a profile is saved.
#ifndef FOLVANE_FOUNDATION_OPTION_REGISTRY_H
#define FOLVANE_FOUNDATION_OPTION_REGISTRY_H

#include <cstddef>

namespace kest {
namespace kstd {

struct option_entry {
    const char* key;            // null in the entry that ends a table
    const char* default_value;  // text, like every value
};

// The registry, ended by an entry whose key is null.
extern const option_entry option_registry[];
// Number of options in option_registry, the end entry not counted.
extern const std::size_t option_registry_size;

// The entry of key in a registry ended by a null key (exact, case-sensitive
// comparison), or null. A null key is found nowhere.
const option_entry* find_option(const option_entry* registry, const char* key);

}  // namespace kstd
}  // namespace kest

#endif
