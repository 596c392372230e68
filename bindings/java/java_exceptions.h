// Raising Java exceptions from the binding's entry points. Every entry has
// one guard that turns what the core throws into com.folvane.FolvaneException;
// the parameter conversions raise the standard Java exceptions.
#ifndef FOLVANE_BINDINGS_JAVA_EXCEPTIONS_H
#define FOLVANE_BINDINGS_JAVA_EXCEPTIONS_H

#include <folvane/exception.h>

#include "foundation/warnings.h"

#include <jni.h>

#include <exception>
#include <string>

namespace kest {
namespace java {

// FolvaneException with text. When a Java exception is pending (a caller's
// StreamOut threw), it is cleared and becomes the new exception's cause,
// so that the caller sees both. When the class cannot be found the JVM's
// own error stays pending.
void raise_folvane_exception(JNIEnv* env, const std::string& text);
// FolvaneException with the describe_exception text of e.
void raise_library_exception(JNIEnv* env, const kest::exception& e);
// The guard's last handler: what is neither a library nor a standard
// exception is reported as the library's internal error.
void raise_unknown_exception(JNIEnv* env);

// Runs f under the binding's guard: what the core throws becomes
// FolvaneException (what neither it nor the standard library throws, the
// library's internal error), and the call notes whether it failed, so that
// a try-with-resources close after the failure is no news to report.
// False when f threw.
template <class F>
bool guarded(JNIEnv* env, F f)
{
    try {
        f();
        kest::kstd::set_release_after_failure(false);
        return true;
    } catch (const kest::exception& e) {
        kest::kstd::set_release_after_failure(true);
        raise_library_exception(env, e);
    } catch (const std::exception& e) {
        kest::kstd::set_release_after_failure(true);
        raise_folvane_exception(env, e.what());
    } catch (...) {
        kest::kstd::set_release_after_failure(true);
        raise_unknown_exception(env);
    }
    return false;
}

// Clears any pending exception and raises a new one of the class (a JNI
// class name such as "java/lang/NullPointerException") with text.
void raise_clearing(JNIEnv* env, const char* class_name, const char* text);
// Raises without clearing (IllegalArgumentException for a bad count or a
// non-String argument).
void raise_plain(JNIEnv* env, const char* class_name, const char* text);

// Text in UTF-8 as the JVM's modified UTF-8: supplementary characters as
// surrogate pairs, NUL as C0 80. Other bytes pass unchanged.
std::string to_modified_utf8(const char* text, std::size_t length);

}  // namespace java
}  // namespace kest

#endif
