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

namespace kest {
namespace java {

// The class java/lang/String, looked up once when the module is loaded.
jclass string_class();

// A String parameter as nul-terminated UTF-8. The characters are copied out
// of the JVM as UTF-16 (for a line of a report into a buffer on the stack,
// which spares the JVM's allocation of a copy and its release) and encoded
// here: a surrogate pair becomes the four bytes of its character, a lone
// surrogate keeps its three-byte form, and U+0000 ends the text, as it
// would in a C string.
class StringArg {
public:
    StringArg() = default;
    StringArg(const StringArg&) = delete;
    StringArg& operator=(const StringArg&) = delete;

    // False when a Java exception was raised: IllegalArgumentException
    // "String argument expected." for an object that is not a String,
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

// How Java array types are read and written.
template <class JArray>
struct array_traits;

#define FOLVANE_JAVA_ARRAY_TRAITS(JArray, JElem, Name)                  \
    template <>                                                         \
    struct array_traits<JArray> {                                       \
        typedef JElem element;                                          \
        static JElem* get(JNIEnv* env, JArray a)                        \
        {                                                               \
            return env->Get##Name##ArrayElements(a, nullptr);           \
        }                                                               \
        static void release(JNIEnv* env, JArray a, JElem* e, jint mode) \
        {                                                               \
            env->Release##Name##ArrayElements(a, e, mode);              \
        }                                                               \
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
// binding has always done; after a failure the Java array is left as it
// was.
template <class JArray, class Native, class Wire = Native>
class ArrayArg {
public:
    typedef typename array_traits<JArray>::element element;

    ArrayArg() = default;
    ArrayArg(const ArrayArg&) = delete;
    ArrayArg& operator=(const ArrayArg&) = delete;
    ~ArrayArg()
    {
        if (elements_)
            array_traits<JArray>::release(env_, array_, elements_, JNI_ABORT);
    }

    // False when a Java exception was raised: NullPointerException "null
    // array", OutOfMemoryError "array memory allocation failed", or the
    // JVM's own when it cannot hand out the elements.
    bool acquire(JNIEnv* env, JArray array);
    Native* data() const { return native_.get(); }
    jsize length() const { return length_; }
    void commit()
    {
        if (!elements_)
            return;
        for (jsize i = 0; i < length_; ++i)
            elements_[i] = static_cast<element>(static_cast<Wire>(native_[i]));
        array_traits<JArray>::release(env_, array_, elements_, 0);
        elements_ = nullptr;
    }

private:
    JNIEnv* env_ = nullptr;
    JArray array_ = nullptr;
    element* elements_ = nullptr;
    std::unique_ptr<Native[]> native_;
    jsize length_ = 0;
};

void raise_null_array(JNIEnv* env);
void raise_array_allocation(JNIEnv* env);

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
    elements_ = array_traits<JArray>::get(env, array);
    if (!elements_)
        return false;
    // At least one element, so that an empty array is not a null pointer,
    // which the core reads as "no array".
    native_.reset(new (std::nothrow) Native[length_ > 0 ? length_ : 1]);
    if (!native_) {
        array_traits<JArray>::release(env, array, elements_, JNI_ABORT);
        elements_ = nullptr;
        raise_array_allocation(env);
        return false;
    }
    for (jsize i = 0; i < length_; ++i)
        native_[i] = static_cast<Native>(static_cast<Wire>(elements_[i]));
    return true;
}

// The count that goes with an array must not pass its end: raises
// IllegalArgumentException and returns false when it does.
bool count_fits(JNIEnv* env, std::uint32_t count, jsize length);

}  // namespace java
}  // namespace kest

#endif
