/*
 * Turns a Java String into nul-terminated UTF-8 and rejects parameters by raising Java exceptions.
 * A String's bytes are copied into the inline buffer or borrowed from the JVM, then scanned, and
 * re-encoded only when the scan finds a form that standard UTF-8 writes differently. Borrowed
 * bytes go back in the destructor, which needs the env and the String that acquire stored.
 */
#include "bindings/java/java_args.h"

#include "bindings/java/java_exceptions.h"

#include <cstring>
#include <string>

namespace kest {
namespace java {

namespace {

// Modified UTF-8 differs from UTF-8 only in C0 80 (NUL) and in the ED A0..
// ED BF sequences of surrogates.
bool is_plain_utf8(const char* s)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p; ++p) {
        if ((*p == 0xED && (p[1] & 0xE0) == 0xA0) || (*p == 0xC0 && p[1] == 0x80))
            return false;
    }
    return true;
}

unsigned decode3(const unsigned char* p)
{
    return (unsigned(p[0] & 0x0F) << 12) | (unsigned(p[1] & 0x3F) << 6) | unsigned(p[2] & 0x3F);
}

// Joins surrogate pairs into 4-byte sequences; NUL (C0 80) ends the text,
// as it would for a C string. A lone surrogate stays as it is.
std::string to_utf8(const char* s)
{
    std::string out;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
    while (*p) {
        if (p[0] == 0xC0 && p[1] == 0x80)
            break;
        // The chain stops at the first byte that does not match, so a terminating NUL ends it
        // before anything behind the text is read.
        if (p[0] == 0xED && (p[1] & 0xF0) == 0xA0 && (p[2] & 0xC0) == 0x80 && p[3] == 0xED &&
            (p[4] & 0xF0) == 0xB0 && (p[5] & 0xC0) == 0x80) {
            // U+1F600 arrives as ED A0 BD ED B8 80: hi is D83D, lo is DE00, cp is 0x10000 + 0xF400
            // + 0x200 = 0x1F600, and F0 9F 98 80 goes out.
            unsigned hi = decode3(p), lo = decode3(p + 3);
            unsigned cp = 0x10000 + ((hi - 0xD800) << 10) + (lo - 0xDC00);
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            p += 6;
            continue;
        }
        out += static_cast<char>(*p++);
    }
    return out;
}

}  // namespace

StringArg::~StringArg()
{
    if (chars_)
        env_->ReleaseStringUTFChars(string_, chars_);
}

bool StringArg::acquire(JNIEnv* env, jstring s)
{
    if (!s)
        return true;
    jclass cls = string_class();
    if (cls && !env->IsInstanceOf(s, cls)) {
        raise_plain(env, "java/lang/IllegalArgumentException", "String argument expected.");
        return false;
    }
    const jsize bytes = env->GetStringUTFLength(s);
    // Strictly less, to leave room for the NUL: 511 bytes still fit inline, 512 are borrowed from
    // the JVM.
    if (bytes < k_inline) {
        // The region is given in UTF-16 units, whereas bytes counts the encoded form; the two
        // differ for any non-ASCII text.
        env->GetStringUTFRegion(s, 0, env->GetStringLength(s), inline_);
        if (env->ExceptionCheck())
            return false;
        inline_[bytes] = '\0';
        text_ = inline_;
    } else {
        chars_ = env->GetStringUTFChars(s, nullptr);
        if (!chars_)
            return false;
        // Stored on this path only; the destructor looks at chars_ before it uses them.
        env_ = env;
        string_ = s;
        text_ = chars_;
    }
    if (!is_plain_utf8(text_)) {
        try {
            converted_ = to_utf8(text_);
        } catch (const std::bad_alloc&) {
            raise_clearing(env, "java/lang/OutOfMemoryError", "string memory allocation failed");
            return false;
        }
        // Borrowed characters stay held until the destructor runs, even though the text now points
        // into converted_.
        text_ = converted_.c_str();
    }
    return true;
}

void raise_null_array(JNIEnv* env)
{
    raise_clearing(env, "java/lang/NullPointerException", "null array");
}

void raise_array_allocation(JNIEnv* env)
{
    raise_clearing(env, "java/lang/OutOfMemoryError", "array memory allocation failed");
}

bool count_fits(JNIEnv* env, std::uint32_t count, jsize length)
{
    if (count <= static_cast<std::uint32_t>(length))
        return true;
    std::string text = "Count " + std::to_string(count) + " exceeds the array length " +
                       std::to_string(length) + ".";
    raise_plain(env, "java/lang/IllegalArgumentException", text.c_str());
    return false;
}

}  // namespace java
}  // namespace kest
