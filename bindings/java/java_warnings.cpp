#include "bindings/java/java_warnings.h"

#include "bindings/java/java_module.h"

#include <folvane/warning_handler.h>

#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace kest {
namespace java {

namespace {

jclass g_warnings_class = nullptr;
jmethodID g_deliver = nullptr;

// A warning's text is UTF-8 (file names, characters); NewStringUTF takes
// modified UTF-8, so the text goes as UTF-16 through NewString, with
// U+FFFD for any ill-formed sequence.
jstring java_text(JNIEnv* env, const char* text)
{
    const std::uint8_t* s = reinterpret_cast<const std::uint8_t*>(text ? text : "");
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(text ? text : ""));
    std::u16string units;
    units.reserve(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(s, i, length, c);
        if (c < 0)
            c = 0xFFFD;
        if (U_IS_BMP(c)) {
            units.push_back(static_cast<char16_t>(c));
        } else {
            units.push_back(static_cast<char16_t>(U16_LEAD(c)));
            units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return env->NewString(reinterpret_cast<const jchar*>(units.data()),
                          static_cast<jsize>(units.size()));
}

class JavaWarningHandler : public IWarningHandler {
public:
    void warning(int id, int, const char* text) override
    {
        JNIEnv* env = current_env();
        if (!env)
            return;
        // A warning may come while a call is failing: the Java exception
        // waiting to be thrown is kept aside and thrown again afterwards.
        jthrowable pending = env->ExceptionOccurred();
        if (pending)
            env->ExceptionClear();
        jstring message = java_text(env, text);
        if (message) {
            env->CallStaticVoidMethod(g_warnings_class, g_deliver, static_cast<jint>(id), message);
            env->DeleteLocalRef(message);
        }
        // Whatever the handler threw stays in Java (deliver catches it);
        // nothing else may cross back into the library.
        if (env->ExceptionCheck())
            env->ExceptionClear();
        if (pending) {
            env->Throw(pending);
            env->DeleteLocalRef(pending);
        }
    }
};

}  // namespace

bool install_java_warnings(JNIEnv* env)
{
    jclass cls = env->FindClass("com/folvane/Warnings");
    if (!cls) {
        env->ExceptionClear();
        return false;
    }
    g_deliver = env->GetStaticMethodID(cls, "deliver", "(ILjava/lang/String;)V");
    if (!g_deliver) {
        env->ExceptionClear();
        env->DeleteLocalRef(cls);
        return false;
    }
    g_warnings_class = static_cast<jclass>(env->NewGlobalRef(cls));
    env->DeleteLocalRef(cls);
    static JavaWarningHandler* handler = new JavaWarningHandler;
    set_warning_handler(handler);
    return true;
}

}  // namespace java
}  // namespace kest
