// The profile operations used inside the library.
#ifndef FOLVANE_FOUNDATION_PROFILE_INTERNAL_H
#define FOLVANE_FOUNDATION_PROFILE_INTERNAL_H

#include <folvane/profile.h>

#include <cstdint>

namespace kest {

class IProfileInternal;
typedef boost::intrusive_ptr<IProfileInternal> profile_internal_ptr;

class IProfileInternal : public IProfile {
public:
    // A new independent profile with a copy of the set values and key
    // checking on.
    virtual profile_internal_ptr clone() const = 0;
    // The effective value: the set value, else the registry default. Valid
    // until the key is set again or the profile dies.
    virtual const char* get(const char* key) const = 0;
    // get(key) as a whole decimal signed 32-bit integer; throws
    // err_invalid_value "Profile option '%1%' requires an integer value."
    virtual std::int32_t get_int(const char* key) const = 0;
    // Whether key was set on this profile (or the one it was cloned from),
    // rather than taking the registry's default.
    virtual bool is_set(const char* key) const = 0;
    virtual void check_keys(bool on) = 0;
};

// The internal view of a profile the library created.
IProfileInternal& internal(IProfile& p);

}  // namespace kest

#endif
