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

// Copies n elements out of the JVM in pieces of a stack buffer, as the
// binding copies a parameter whole; the last element of each piece goes to
// sink, so that no copy can be dropped.
template <class T, class Copy>
void copy_out(jsize n, Copy copy, volatile T& sink)
{
    const jsize piece = 256;
    T buffer[piece];
    for (jsize at = 0; at < n; at += piece) {
        const jsize k = n - at < piece ? n - at : piece;
        copy(at, k, buffer);
        sink = buffer[k - 1];
    }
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
    if (!s || !env->IsInstanceOf(s, g_string))
        return;
    copy_out(
        env->GetStringLength(s),
        [&](jsize at, jsize k, jchar* to) { env->GetStringRegion(s, at, k, to); }, g_sink);
}

JNIEXPORT void JNICALL Java_JniFloor_array(JNIEnv* env, jclass, jlong, jobject, jlongArray a,
                                           jlong, jlong)
{
    if (!a)
        return;
    copy_out(
        env->GetArrayLength(a),
        [&](jsize at, jsize k, jlong* to) { env->GetLongArrayRegion(a, at, k, to); },
        g_sink_long);
}

}  // extern "C"
