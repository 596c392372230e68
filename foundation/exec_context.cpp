/*
 * Clones the caller's profile while a document's context is constructed, refusing null before the
 * clone call dereferences it.
 */
#include "foundation/exec_context.h"

#include <folvane/exception.h>

namespace kest {

namespace {

profile_internal_ptr private_copy(const profile_internal_ptr& profile)
{
    if (!profile)
        throw exception_internal_error();
    return profile->clone();
}

}  // namespace

ExecContextImpl::ExecContextImpl(profile_internal_ptr profile) : profile_(private_copy(profile)) {}

}  // namespace kest
