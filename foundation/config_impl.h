// The profile implementation: values set explicitly, checked against and
// completed by an option registry.
#ifndef FOLVANE_FOUNDATION_CONFIG_IMPL_H
#define FOLVANE_FOUNDATION_CONFIG_IMPL_H

#include "foundation/option_registry.h"
#include "foundation/profile_internal.h"

#include <cstddef>
#include <map>
#include <string>

namespace kest {
namespace kstd {

class ConfigImpl : public IProfileInternal {
public:
    // Checks keys against registry and takes defaults from it; the registry
    // must outlive the profile (it is static in practice). Key checking
    // starts on.
    explicit ConfigImpl(const option_entry* registry);

    void set(const char* key, const char* value) override;
    void save_to_file(const char* path) override;

    profile_internal_ptr clone() const override;
    const char* get(const char* key) const override;
    std::int32_t get_int(const char* key) const override;
    bool is_set(const char* key) const override;
    void check_keys(bool on) override;

    // Sets the options of profile text (lines of "key = value", "#" comment
    // lines, blank lines) on this profile. Throws "Profile syntax error." for
    // a line without "=" and the errors of set; lines before the failing one
    // stay set, so callers parse into a fresh profile and drop it on failure.
    void parse_text(const char* begin, const char* end);

private:
    void key_check(const char* key) const;
    void set_value(const std::string& key, const std::string& value);

    const option_entry* registry_;
    bool check_keys_;
    // std::string compares as unsigned bytes: the order is byte-wise.
    std::map<std::string, std::string> values_;
};

// A new empty profile over option_registry, holding one reference.
profile_internal_ptr create_config();

}  // namespace kstd
}  // namespace kest

#endif
