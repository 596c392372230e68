// The least any JNI binding of the canvas calls can cost: native methods
// with the binding's signatures that do only what the JVM asks of every
// call of its kind. A String is checked to be one (IsInstanceOf, as the
// binding must) and its characters are copied out (GetStringLength and
// GetStringRegion, the cheapest copy the JVM offers); an array's length and
// elements are copied out; numbers need nothing. JavaBench runs the
// benchmark's call sequences through these to measure the floor that the
// binding's own time is compared with.
#include <jni.h>

namespace {

jclass g_string = nullptr;
volatile jchar g_sink;
volatile jlong g_sink_long;

void take_string(JNIEnv* env, jstring s)
{
    if (!s || !env->IsInstanceOf(s, g_string))
        return;
    jchar units[256];
    jsize n = env->GetStringLength(s);
    if (n > 256)
        n = 256;
    env->GetStringRegion(s, 0, n, units);
    if (n > 0)
        g_sink = units[n - 1];
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*)
{
    void* env = nullptr;
    if (vm->GetEnv(&env, JNI_VERSION_1_6) != JNI_OK)
        return JNI_ERR;
    JNIEnv* jenv = static_cast<JNIEnv*>(env);
    jclass local = jenv->FindClass("java/lang/String");
    if (!local)
        return JNI_ERR;
    g_string = static_cast<jclass>(jenv->NewGlobalRef(local));
    jenv->DeleteLocalRef(local);
    return JNI_VERSION_1_6;
}

JNIEXPORT void JNICALL Java_JniFloor_numbers1(JNIEnv*, jclass, jlong, jobject, jdouble) {}

JNIEXPORT void JNICALL Java_JniFloor_numbers2(JNIEnv*, jclass, jlong, jobject, jdouble, jdouble)
{
}

JNIEXPORT void JNICALL Java_JniFloor_numbers3(JNIEnv*, jclass, jlong, jobject, jdouble, jdouble,
                                              jdouble)
{
}

JNIEXPORT void JNICALL Java_JniFloor_numbers4(JNIEnv*, jclass, jlong, jobject, jdouble, jdouble,
                                              jdouble, jdouble)
{
}

JNIEXPORT void JNICALL Java_JniFloor_numbers6(JNIEnv*, jclass, jlong, jobject, jdouble, jdouble,
                                              jdouble, jdouble, jdouble, jdouble)
{
}

JNIEXPORT void JNICALL Java_JniFloor_string(JNIEnv* env, jclass, jlong, jobject, jstring s)
{
    take_string(env, s);
}

JNIEXPORT void JNICALL Java_JniFloor_array(JNIEnv* env, jclass, jlong, jobject, jlongArray a,
                                           jlong, jlong)
{
    if (!a)
        return;
    jlong elements[16];
    jsize n = env->GetArrayLength(a);
    if (n > 16)
        n = 16;
    env->GetLongArrayRegion(a, 0, n, elements);
    if (n > 0)
        g_sink_long = elements[n - 1];
}

}  // extern "C"
