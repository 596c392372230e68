/*
 * Makes Java exceptions pending; they take effect once the native method returns to Java. Library
 * errors become text and go through raise_folvane_exception, which re-encodes it for the JVM and
 * chains an exception that was already pending as the cause. The standard Java exceptions take the
 * shorter way through raise_plain. JNI permits few calls while an exception is pending, so the
 * order of clearing, class lookup and throwing matters throughout.
 */
#include "bindings/java/java_exceptions.h"

#include <cstdint>
#include <cstring>

namespace kest {
namespace java {

namespace {

const char k_folvane_exception[] = "com/folvane/FolvaneException";

// A new FolvaneException(text) with cause, thrown. False when any step
// failed; the JVM's error is then pending.
bool throw_with_cause(JNIEnv* env, jclass cls, const std::string& text, jthrowable cause)
{
    jmethodID ctor = env->GetMethodID(cls, "<init>", "(Ljava/lang/String;)V");
    if (!ctor)
        return false;
    jstring message = env->NewStringUTF(text.c_str());
    if (!message)
        return false;
    jobject exc = env->NewObject(cls, ctor, message);
    env->DeleteLocalRef(message);
    if (!exc)
        return false;
    jclass throwable = env->FindClass("java/lang/Throwable");
    if (throwable) {
        jmethodID init_cause = env->GetMethodID(throwable, "initCause",
                                                "(Ljava/lang/Throwable;)Ljava/lang/Throwable;");
        if (init_cause) {
            // initCause returns the exception itself, but as a further local reference, which is
            // deleted separately from exc.
            jobject self = env->CallObjectMethod(exc, init_cause, cause);
            if (self)
                env->DeleteLocalRef(self);
        }
        env->DeleteLocalRef(throwable);
    }
    // initCause cannot fail on a new exception; should it, the exception
    // still goes out with its text.
    env->ExceptionClear();
    env->Throw(static_cast<jthrowable>(exc));
    env->DeleteLocalRef(exc);
    return true;
}

}  // namespace

std::string to_modified_utf8(const char* text, std::size_t length)
{
    std::string out;
    // A lower bound only: a NUL grows from one byte to two, a supplementary character from four to
    // six.
    out.reserve(length);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    for (std::size_t i = 0; i < length; ++i) {
        unsigned char c = p[i];
        if (c == 0) {
            out += '\xC0';
            // A four-byte sequence cut short by the end of the text, or with a bad continuation
            // byte, fails this test and is copied byte by byte.
            out += '\x80';
        } else if (c >= 0xF0 && c <= 0xF4 && i + 3 < length && (p[i + 1] & 0xC0) == 0x80 &&
                   (p[i + 2] & 0xC0) == 0x80 && (p[i + 3] & 0xC0) == 0x80) {
            std::uint32_t cp =
                (std::uint32_t(c & 0x07) << 18) | (std::uint32_t(p[i + 1] & 0x3F) << 12) |
                (std::uint32_t(p[i + 2] & 0x3F) << 6) | std::uint32_t(p[i + 3] & 0x3F);
            i += 3;
            // The lead byte alone does not bound the value: F0 80 80 80 decodes to 0 and F4 90 80
            // 80 to 0x110000. Either becomes a single question mark for its four bytes.
            if (cp < 0x10000 || cp > 0x10FFFF) {
                out += '?';
                continue;
            }
            cp -= 0x10000;
            // Each half is written as a three-byte sequence. For U+1F600 cp is now 0xF600, the
            // units are D83D and DE00, and the output is ED A0 BD ED B8 80, which to_utf8 in
            // java_args.cpp joins again.
            for (std::uint32_t unit : {0xD800 + (cp >> 10), 0xDC00 + (cp & 0x3FF)}) {
                out += static_cast<char>(0xE0 | (unit >> 12));
                out += static_cast<char>(0x80 | ((unit >> 6) & 0x3F));
                out += static_cast<char>(0x80 | (unit & 0x3F));
            }
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void raise_folvane_exception(JNIEnv* env, const std::string& text)
{
    // The local reference keeps the throwable alive after ExceptionClear, so it can still serve as
    // the cause or be thrown again.
    jthrowable pending = env->ExceptionOccurred();
    if (pending)
        env->ExceptionClear();
    jclass cls = env->FindClass(k_folvane_exception);
    if (!cls) {
        // The class is missing from the class path: its NoClassDefFoundError
        // is pending and says more than the stream's exception would.
        if (pending)
            env->DeleteLocalRef(pending);
        return;
    }
    std::string modified;
    try {
        modified = to_modified_utf8(text.data(), text.size());
    } catch (...) {
        // No memory for the copy: the exception goes out without its text.
    }
    if (pending) {
        // If the new exception could not be built and the JVM left no error of its own, the
        // earlier one is thrown again, so that the failure still reaches Java.
        if (!throw_with_cause(env, cls, modified, pending) && !env->ExceptionCheck())
            env->Throw(pending);
        env->DeleteLocalRef(pending);
    } else {
        env->ThrowNew(cls, modified.c_str());
    }
    env->DeleteLocalRef(cls);
}

void raise_library_exception(JNIEnv* env, const kest::exception& e)
{
    std::string text;
    try {
        // Building the description can itself throw; the plain message then stands in for it.
        text = describe_exception(e);
    } catch (...) {
        text = e.message();
    }
    raise_folvane_exception(env, text);
}

void raise_unknown_exception(JNIEnv* env)
{
    try {
        // Covers both creating the internal error and reporting it; if either throws, an exception
        // with empty text is raised instead.
        raise_library_exception(env, exception_internal_error());
    } catch (...) {
        raise_folvane_exception(env, std::string());
    }
}

void raise_clearing(JNIEnv* env, const char* class_name, const char* text)
{
    env->ExceptionClear();
    raise_plain(env, class_name, text);
}

void raise_plain(JNIEnv* env, const char* class_name, const char* text)
{
    jclass cls = env->FindClass(class_name);
    // When the lookup fails, FindClass has left its own error pending, so the caller still returns
    // with an exception.
    if (cls) {
        env->ThrowNew(cls, text);
        env->DeleteLocalRef(cls);
    }
}

}  // namespace java
}  // namespace kest
