/*
 * Turns Java parameters into values the C++ core can take, and raises a Java exception when one
 * does not fit. StringArg::acquire copies a String's UTF-16 units into storage the object owns,
 * then encode_utf8 writes the text that c_str() hands out. The other functions serve array and
 * integer parameters, either raising an error or checking a range. A false result means an
 * exception has been raised, so the caller has to return without using the value.
 */
#include "bindings/java/java_args.h"

#include "bindings/java/java_exceptions.h"

#include <cstring>
#include <string>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace kest {
namespace java {

namespace {

// UTF-16 to UTF-8 into out (room for three bytes a unit); returns the end,
// or null at a unit U+0000, which a C string cannot hold. Eight units at a
// time while they are ASCII and not 0.
char* encode_utf8(const jchar* units, jsize n, char* out)
{
    jsize i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    // A unit masked with 0xFF80 is zero exactly when it is below 0x80.
    const __m128i high = _mm_set1_epi16(static_cast<short>(0xFF80));
    for (; i + 8 <= n; i += 8) {
        __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units + i));
        // The byte mask has two bits a unit, so 0xFFFF means all eight passed. One unfit unit
        // sends its whole block to the loop below, with i and out still at the block's start.
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero)) != 0xFFFF ||
            _mm_movemask_epi8(_mm_cmpeq_epi16(v, zero)) != 0)
            break;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(v, zero));
        out += 8;
    }
#endif
    for (; i < n; ++i) {
        unsigned c = units[i];
        if (c == 0)
            return nullptr;
        if (c < 0x80) {
            *out++ = static_cast<char>(c);
        } else if (c < 0x800) {
            *out++ = static_cast<char>(0xC0 | (c >> 6));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && units[i + 1] >= 0xDC00 &&
                   units[i + 1] < 0xE000) {
            // The ++i consumes the low surrogate too. D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600, written F0 9F 98 80: four bytes for two units, within the room of six.
            unsigned cp = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
            *out++ = static_cast<char>(0xF0 | (cp >> 18));
            *out++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *out++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            *out++ = static_cast<char>(0xE0 | (c >> 12));
            *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *out++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace

bool StringArg::acquire(JNIEnv* env, jstring s)
{
    if (!s)
        return true;
    jclass cls = string_class();
    // Tested before GetStringLength, which JNI defines for strings only.
    if (cls && !env->IsInstanceOf(s, cls)) {
        raise_plain(env, "java/lang/IllegalArgumentException", "String argument expected.");
        return false;
    }
    const jsize n = env->GetStringLength(s);
    jchar* units = units_;
    char* out = inline_;
    if (n > k_inline_units) {
        // The units and, behind them, the bytes: three a unit at most.
        const std::size_t bytes = static_cast<std::size_t>(n) * (sizeof(jchar) + 3) + 1;
        heap_.reset(new (std::nothrow) char[bytes]);
        if (!heap_) {
            raise_clearing(env, "java/lang/OutOfMemoryError", "string memory allocation failed");
            return false;
        }
        // The units go first, where the block is aligned for jchar. With 300 units they take 600
        // bytes, leaving 901 for the text and its nul.
        units = reinterpret_cast<jchar*>(heap_.get());
        out = heap_.get() + static_cast<std::size_t>(n) * sizeof(jchar);
    }
    // The whole string from 0 to its length: the copy cannot fail.
    env->GetStringRegion(s, 0, n, units);
    char* end = encode_utf8(units, n, out);
    if (!end) {
        raise_plain(env, "java/lang/IllegalArgumentException",
                    "String argument holds the character U+0000.");
        return false;
    }
    *end = '\0';
    // Set only on success; it points into this object or its heap block, so the text lives no
    // longer than the StringArg.
    text_ = out;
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

bool fits_unsigned32(JNIEnv* env, jlong value)
{
    if (value >= 0 && value <= jlong(0xFFFFFFFFu))
        return true;
    std::string text = "Value " + std::to_string(value) + " is outside 0 to 4294967295.";
    raise_plain(env, "java/lang/IllegalArgumentException", text.c_str());
    return false;
}

bool count_fits(JNIEnv* env, std::uint32_t count, jsize length)
{
    // Compared unsigned, so a count above 2^31 - 1 is refused instead of turning negative; a count
    // equal to the length passes.
    if (count <= static_cast<std::uint32_t>(length))
        return true;
    std::string text = "Count " + std::to_string(count) + " exceeds the array length " +
                       std::to_string(length) + ".";
    raise_plain(env, "java/lang/IllegalArgumentException", text.c_str());
    return false;
}

}  // namespace java
}  // namespace kest
