/*
 * Counts references atomically, touching the Java reference only when the count leaves or returns
 * to zero, and reports failed upcalls as C++ exceptions.
 */
#include "bindings/java/java_stream_out.h"

#include "bindings/java/java_module.h"
#include "foundation/messages.h"

namespace kest {
namespace java {

void JavaStreamOut::AddRef()
{
    if (count_.fetch_add(1, std::memory_order_relaxed) == 0)
        hold_java_object(true);
}

void JavaStreamOut::Release()
{
    if (count_.fetch_sub(1, std::memory_order_acq_rel) == 1)
        hold_java_object(false);
}

void JavaStreamOut::check_error()
{
    JNIEnv* env = current_env();
    // ExceptionCheck only tests, so the Java exception stays pending.
    if (env && env->ExceptionCheck())
        throw exception_io_error(msg_stream_out_failed());
}

}  // namespace java
}  // namespace kest
