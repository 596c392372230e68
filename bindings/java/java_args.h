// The parameters of the binding's entry points: Java strings and arrays
// held for the length of one call. Each holder releases what it took when
// it goes out of scope, so an entry that returns early (a rejected
// parameter, a failed call) leaks nothing.
#ifndef FOLVANE_BINDINGS_JAVA_ARGS_H
#define FOLVANE_BINDINGS_JAVA_ARGS_H

#include <jni.h>

#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <type_traits>

namespace kest {
namespace java {

// The class java/lang/String, looked up once when the module is loaded.
jclass string_class();

// A String parameter as nul-terminated UTF-8. The characters are copied out
// of the JVM as UTF-16 (for a line of a report into a buffer on the stack,
// which spares the JVM's allocation of a copy and its release) and encoded
// here: a surrogate pair becomes the four bytes of its character, a lone
// surrogate keeps its three-byte form; a String holding U+0000 is refused.
class StringArg {
public:
    StringArg() = default;
    StringArg(const StringArg&) = delete;
    StringArg& operator=(const StringArg&) = delete;

    // False when a Java exception was raised: IllegalArgumentException
    // "String argument expected." for an object that is not a String,
    // IllegalArgumentException for a String holding U+0000 (which would
    // cut the text there, a password or a title among them),
    // OutOfMemoryError "string memory allocation failed", or the JVM's own.
    // A null String gives a null text.
    bool acquire(JNIEnv* env, jstring s);
    const char* c_str() const { return text_; }

private:
    static const jsize k_inline_units = 256;

    const char* text_ = nullptr;
    std::unique_ptr<char[]> heap_;
    jchar units_[k_inline_units];
    char inline_[3 * k_inline_units + 1];
};

// The exceptions of a missing array and of an array that cannot be copied.
void raise_null_array(JNIEnv* env);
void raise_array_allocation(JNIEnv* env);

// A Java long for an unsigned 32-bit parameter: raises
// IllegalArgumentException and returns false outside 0 to 2^32 - 1.
bool fits_unsigned32(JNIEnv* env, jlong value);

// How Java array types are read and written.
template <class JArray>
struct array_traits;

#define FOLVANE_JAVA_ARRAY_TRAITS(JArray, JElem, Name)                                      \
    template <>                                                                             \
    struct array_traits<JArray> {                                                           \
        typedef JElem element;                                                              \
        static void get(JNIEnv* env, JArray a, jsize n, JElem* to)                          \
        {                                                                                   \
            env->Get##Name##ArrayRegion(a, 0, n, to);                                       \
        }                                                                                   \
        static void set(JNIEnv* env, JArray a, jsize n, const JElem* from)                  \
        {                                                                                   \
            env->Set##Name##ArrayRegion(a, 0, n, from);                                     \
        }                                                                                   \
    }

FOLVANE_JAVA_ARRAY_TRAITS(jbyteArray, jbyte, Byte);
FOLVANE_JAVA_ARRAY_TRAITS(jintArray, jint, Int);
FOLVANE_JAVA_ARRAY_TRAITS(jlongArray, jlong, Long);
FOLVANE_JAVA_ARRAY_TRAITS(jdoubleArray, jdouble, Double);

#undef FOLVANE_JAVA_ARRAY_TRAITS

// An array parameter: a native copy of every element, each reduced to the
// core's element type through Wire (int[] glyphs to their low 16 bits,
// long[] ids and lengths to their low 32 bits). After a successful call commit writes the
// native values back into the Java array, widened with zeros, as the
// binding has always done (only when that changes an element); after a
// failure the Java array is left as it was. Short arrays (a dash pattern,
// the glyphs of a line) are copied to the stack; where Native has the
// Java element's representation the copy is itself the native array.
template <class JArray, class Native, class Wire = Native>
class ArrayArg {
public:
    typedef typename array_traits<JArray>::element element;

    ArrayArg() = default;
    ArrayArg(const ArrayArg&) = delete;
    ArrayArg& operator=(const ArrayArg&) = delete;

    // False when a Java exception was raised: NullPointerException "null
    // array", OutOfMemoryError "array memory allocation failed".
    bool acquire(JNIEnv* env, JArray array);
    Native* data() const { return native_; }
    jsize length() const { return length_; }
    void commit();

private:
    static constexpr bool k_same = sizeof(element) == sizeof(Native) &&
                                   sizeof(Wire) == sizeof(Native) &&
                                   std::is_floating_point<element>::value ==
                                       std::is_floating_point<Native>::value;
    static const jsize k_inline = 16;

    // Room for length_ values: the inline buffer when they fit, else the
    // heap (null after raising OutOfMemoryError).
    template <class T, std::size_t N>
    T* storage(JNIEnv* env, T (&inline_buffer)[N], std::unique_ptr<T[]>& heap)
    {
        if (static_cast<std::size_t>(length_) <= N)
            return inline_buffer;
        heap.reset(new (std::nothrow) T[length_]);
        if (!heap)
            raise_array_allocation(env);
        return heap.get();
    }
    static Native reduce(element e) { return static_cast<Native>(static_cast<Wire>(e)); }
    static element widen(Native v) { return static_cast<element>(static_cast<Wire>(v)); }

    JNIEnv* env_ = nullptr;
    JArray array_ = nullptr;
    jsize length_ = 0;
    element* elements_ = nullptr;
    Native* native_ = nullptr;
    std::unique_ptr<element[]> heap_elements_;
    std::unique_ptr<Native[]> heap_native_;
    element inline_elements_[k_inline];
    Native inline_native_[k_same ? 1 : k_inline];
};


template <class JArray, class Native, class Wire>
bool ArrayArg<JArray, Native, Wire>::acquire(JNIEnv* env, JArray array)
{
    if (!array) {
        raise_null_array(env);
        return false;
    }
    env_ = env;
    array_ = array;
    length_ = env->GetArrayLength(array);
    // At least one element, so that an empty array is not a null pointer,
    // which the core reads as "no array".
    elements_ = storage(env, inline_elements_, heap_elements_);
    if (!elements_)
        return false;
    // The whole array from 0 to its length: the copy cannot fail.
    array_traits<JArray>::get(env, array, length_, elements_);
    if (k_same) {
        native_ = reinterpret_cast<Native*>(elements_);
        return true;
    }
    native_ = storage(env, inline_native_, heap_native_);
    if (!native_)
        return false;
    for (jsize i = 0; i < length_; ++i)
        native_[i] = reduce(elements_[i]);
    return true;
}

template <class JArray, class Native, class Wire>
void ArrayArg<JArray, Native, Wire>::commit()
{
    if (k_same || !elements_)
        return;
    bool changed = false;
    for (jsize i = 0; i < length_; ++i) {
        element e = widen(native_[i]);
        changed = changed || e != elements_[i];
        elements_[i] = e;
    }
    if (changed)
        array_traits<JArray>::set(env_, array_, length_, elements_);
}

// The count that goes with an array must not pass its end: raises
// IllegalArgumentException and returns false when it does.
bool count_fits(JNIEnv* env, std::uint32_t count, jsize length);

}  // namespace java
}  // namespace kest

#endif
