/*
 * Creates a thread's error record on first request and finds it again through a thread-local slot.
 */
#include "foundation/error_record.h"

#include "foundation/tls_store.h"

#include <boost/make_shared.hpp>
#include <memory>

namespace kest {
namespace kstd {

error_record& thread_error_record()
{
    if (void* found = tls_get(tls_key_error_record))
        return *static_cast<error_record*>(found);
    // The unique_ptr frees the record if make_shared or tls_set throws.
    std::unique_ptr<error_record> record(new error_record);
    tls_set(tls_key_error_record, record.get(), boost::make_shared<TlsCleanupImpl<error_record>>());
    return *record.release();
}

}  // namespace kstd
}  // namespace kest
