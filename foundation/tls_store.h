// A small per-thread store: values under int keys, each with a clean-up
// object that destroys the value when it is replaced or when its thread
// ends.
#ifndef FOLVANE_FOUNDATION_TLS_STORE_H
#define FOLVANE_FOUNDATION_TLS_STORE_H

#include <boost/shared_ptr.hpp>

namespace kest {
namespace kstd {

enum tls_key {
    // The thread's error_record, read by the C error interface.
    tls_key_error_record = 1,
};

class ITlsCleanup {
public:
    // Destroys value. Exceptions it throws at thread end are ignored.
    virtual void cleanup(void* value) = 0;
    virtual ~ITlsCleanup() = default;
};

// Deletes the value as a T.
template <class T>
class TlsCleanupImpl : public ITlsCleanup {
public:
    void cleanup(void* value) override { delete static_cast<T*>(value); }
};

// The value stored under key for the calling thread, or null. Never throws.
void* tls_get(int key);

// Stores value under key for the calling thread; the store owns it from then
// on and destroys it with cleanup (which may be null: nothing to destroy).
// A value already stored under key is destroyed first, unless it is value
// itself. Throws std::runtime_error "cannot set tls value" when the thread's
// slot cannot be written, and std::bad_alloc; the value then still belongs
// to the caller.
void tls_set(int key, void* value, boost::shared_ptr<ITlsCleanup> cleanup);

}  // namespace kstd
}  // namespace kest

#endif
