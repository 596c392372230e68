// Start-up of the Java module. Loading the shared library sets the text
// encoding of every caller text to UTF-8, since Java strings arrive as
// UTF-8 whatever a profile's text.encoding says; the thread-local slot of
// the C error interface is allocated by the same static initialisation
// (foundation/tls_store.cpp).
#include "bindings/java/java_module.h"

#include "bindings/java/java_args.h"
#include "bindings/java/java_warnings.h"
#include "foundation/text_encoding.h"

#include <atomic>

namespace kest {
namespace java {

namespace {

std::atomic<JavaVM*> g_vm{nullptr};
jclass g_string_class = nullptr;

struct module_startup {
    module_startup() { kstd::set_text_encoding_override("utf-8"); }
};
module_startup g_startup;

}  // namespace

JavaVM* java_vm()
{
    return g_vm.load(std::memory_order_acquire);
}

JNIEnv* current_env()
{
    JavaVM* vm = java_vm();
    if (!vm)
        return nullptr;
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) == JNI_OK)
        return static_cast<JNIEnv*>(env);
    if (vm->AttachCurrentThread(&env, nullptr) != JNI_OK)
        return nullptr;
    return static_cast<JNIEnv*>(env);
}

jclass string_class()
{
    return g_string_class;
}

}  // namespace java
}  // namespace kest

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    kest::java::g_vm.store(vm, std::memory_order_release);
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    JNIEnv* jenv = static_cast<JNIEnv*>(env);
    jclass cls = jenv->FindClass("java/lang/String");
    if (!cls)
        return JNI_ERR;
    kest::java::g_string_class = static_cast<jclass>(jenv->NewGlobalRef(cls));
    jenv->DeleteLocalRef(cls);
    if (!kest::java::install_java_warnings(jenv))
        return JNI_ERR;
    return JNI_VERSION_1_6;
}
