// The execution context of a document: its own copy of the profile, through
// which every option read of the document goes.
#ifndef FOLVANE_FOUNDATION_EXEC_CONTEXT_H
#define FOLVANE_FOUNDATION_EXEC_CONTEXT_H

#include "foundation/profile_internal.h"

namespace kest {

class IExecContext {
public:
    // The profile that option readers use: config().get(key),
    // config().get_int(key).
    virtual IProfileInternal& config() const = 0;
    virtual ~IExecContext() = default;
};

class ExecContextImpl : public IExecContext {
public:
    // Keeps a clone of profile (taken when the document is created, so later
    // set calls on the caller's profile do not reach the document) and drops
    // the given reference. Throws err_internal_error for a null profile.
    explicit ExecContextImpl(profile_internal_ptr profile);
    ExecContextImpl(const ExecContextImpl&) = delete;
    ExecContextImpl& operator=(const ExecContextImpl&) = delete;

    IProfileInternal& config() const override { return *profile_; }

private:
    profile_internal_ptr profile_;
};

}  // namespace kest

#endif
