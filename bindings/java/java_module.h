// The module's process-wide state: the JavaVM that loaded it.
#ifndef FOLVANE_BINDINGS_JAVA_MODULE_H
#define FOLVANE_BINDINGS_JAVA_MODULE_H

#include <jni.h>

namespace kest {
namespace java {

// The JavaVM, known once the JVM has loaded the module (JNI_OnLoad).
JavaVM* java_vm();
// The calling thread's JNI environment; a thread the JVM does not know is
// attached and stays attached. Null when there is no VM.
JNIEnv* current_env();

// Deletes a local reference when it goes out of scope (also while a Java
// exception is pending, which JNI allows for DeleteLocalRef).
class LocalRef {
public:
    LocalRef(JNIEnv* env, jobject ref) : env_(env), ref_(ref) {}
    LocalRef(const LocalRef&) = delete;
    LocalRef& operator=(const LocalRef&) = delete;
    ~LocalRef()
    {
        if (ref_)
            env_->DeleteLocalRef(ref_);
    }

private:
    JNIEnv* env_;
    jobject ref_;
};

}  // namespace java
}  // namespace kest

#endif
