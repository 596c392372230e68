#include "foundation/config_impl.h"

#include "foundation/messages.h"
#include "foundation/number_syntax.h"

#include <cstring>

namespace kest {
namespace kstd {

namespace {

typedef RefCountImpl<ConfigImpl, RefCountMT> ConfigObject;

void trim(const char*& begin, const char*& end)
{
    while (begin != end && is_text_space(*begin))
        ++begin;
    while (end != begin && is_text_space(end[-1]))
        --end;
}

}  // namespace

ConfigImpl::ConfigImpl(const option_entry* registry) : registry_(registry), check_keys_(true) {}

void ConfigImpl::key_check(const char* key) const
{
    if (check_keys_ && !find_option(registry_, key))
        throw exception_invalid_value(msg_unknown_profile_option(key ? key : ""));
}

void ConfigImpl::set_value(const std::string& key, const std::string& value)
{
    // Compared as std::string so that a key read from a file with a NUL byte
    // inside is not taken for the registered key before the NUL.
    if (check_keys_) {
        const option_entry* e = registry_;
        while (e->key && key != e->key)
            ++e;
        if (!e->key)
            throw exception_invalid_value(msg_unknown_profile_option(key));
    }
    // Replacing in place keeps the old value when copying the new one fails.
    std::map<std::string, std::string>::iterator it = values_.find(key);
    if (it != values_.end())
        it->second = value;
    else
        values_.insert(std::make_pair(key, value));
}

void ConfigImpl::set(const char* key, const char* value)
{
    if (!key || !*key)
        return;
    set_value(key, value ? value : "");
}

profile_internal_ptr ConfigImpl::clone() const
{
    profile_internal_ptr copy(new ConfigObject(registry_));
    static_cast<ConfigImpl&>(*copy).values_ = values_;
    return copy;
}

bool ConfigImpl::is_set(const char* key) const
{
    return key && values_.count(key) != 0;
}

const char* ConfigImpl::get(const char* key) const
{
    key_check(key);
    if (key) {
        std::map<std::string, std::string>::const_iterator it = values_.find(key);
        if (it != values_.end())
            return it->second.c_str();
        if (const option_entry* e = find_option(registry_, key))
            return e->default_value;
    }
    // Only reachable with key checking off: nothing knows this key.
    throw exception_internal_error();
}

std::int32_t ConfigImpl::get_int(const char* key) const
{
    const char* text = get(key);
    std::int32_t value = 0;
    if (!parse_int32(text, text + std::strlen(text), value))
        throw exception_invalid_value(msg_profile_option_not_integer(key));
    return value;
}

void ConfigImpl::check_keys(bool on)
{
    check_keys_ = on;
}

void ConfigImpl::parse_text(const char* begin, const char* end)
{
    const char* line = begin;
    while (line != end) {
        // "\n" and "\r" each end a line: "\r\n" leaves an empty line between.
        const char* eol = line;
        while (eol != end && *eol != '\n' && *eol != '\r')
            ++eol;
        const char* b = line;
        const char* e = eol;
        line = eol == end ? end : eol + 1;

        trim(b, e);
        if (b == e || *b == '#')
            continue;
        const char* eq = static_cast<const char*>(std::memchr(b, '=', e - b));
        if (!eq)
            throw exception_invalid_value(msg_profile_syntax_error());
        const char* key_end = eq;
        const char* value_begin = eq + 1;
        trim(b, key_end);
        trim(value_begin, e);
        set_value(std::string(b, key_end), std::string(value_begin, e));
    }
}

profile_internal_ptr create_config()
{
    return profile_internal_ptr(new ConfigObject(option_registry));
}

}  // namespace kstd

IProfileInternal& internal(IProfile& p)
{
    // Every profile is made by this library's factories, so every IProfile
    // is a ConfigImpl.
    return static_cast<IProfileInternal&>(p);
}

profile_ptr create_profile()
{
    return kstd::create_config();
}

profile_ptr create_profile_from_string(const char* text)
{
    profile_internal_ptr p = kstd::create_config();
    if (text)
        static_cast<kstd::ConfigImpl&>(*p).parse_text(text, text + std::strlen(text));
    return p;
}

}  // namespace kest
