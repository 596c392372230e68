// StreamOut: an output that Java programs subclass, overriding write and
// close. The director passes the document's bytes up in blocks of 4096
// (a single larger write whole), each as a new byte[].

// write(data, n) is write(byte[]) in Java.
%typemap(jni) (const void* data, std::uint32_t n) "jbyteArray"
%typemap(jtype) (const void* data, std::uint32_t n) "byte[]"
%typemap(jstype) (const void* data, std::uint32_t n) "byte[]"
%typemap(javain) (const void* data, std::uint32_t n) "$javainput"
%typemap(in, noblock=1) (const void* data, std::uint32_t n)
    (kest::java::ArrayArg<jbyteArray, std::uint8_t> array_arg) {
    if (!array_arg.acquire(jenv, $input))
        return $null;
    $1 = array_arg.data();
    $2 = static_cast<std::uint32_t>(array_arg.length());
}
%typemap(directorin, descriptor="[B", noblock=1) (const void* data, std::uint32_t n) {
    $input = jenv->NewByteArray(static_cast<jsize>($2));
    if (!$input || jenv->ExceptionCheck()) {
        jenv->DeleteLocalRef(swigjobj);
        return;
    }
    jenv->SetByteArrayRegion($input, 0, static_cast<jsize>($2), static_cast<const jbyte*>($1));
    kest::java::LocalRef array_ref(jenv, $input);
}
%typemap(javadirectorin) (const void* data, std::uint32_t n) "$jniinput"

// An exception thrown by the Java method stays pending: check_error, which
// the document's output calls after every write and close, turns it into
// the failure of the operation that was writing.
%feature("director:except") %{
    // pending: reported by check_error
%}

%typemap(javaclassmodifiers) kest::java::JavaStreamOut %{
/**
 * The output of a document created with {@code folvane.create_stream}:
 * subclass it and override {@link #write(byte[])} and {@link #close()}.
 * The document passes its bytes in blocks of 4096 (a single larger write
 * whole) and calls {@code close} once, when it is finalized. An exception
 * thrown by either method fails the document operation that was writing
 * with a {@link FolvaneException} "Call to StreamOut failed." (error code
 * {@code err_io_error}, message id 0x10240) whose cause
 * is that exception.
 *
 * <p>While a document uses the stream the stream cannot be collected;
 * afterwards it can. Do not {@link #delete()} it while a document may
 * still write to it. A class that overrides only {@code write} fails at
 * finalize with message 1000a, "StreamOut::close()".
 */
public class%}

%typemap(javacode) kest::java::JavaStreamOut %{
  private void swigCheck() {
    if (swigCPtr == 0)
      throw new IllegalStateException("The StreamOut has been deleted.");
  }

  private void swigEnter() { swigCheck(); }

  private void swigLeave() {}
%}

%feature("director") kest::java::JavaStreamOut;

namespace kest {
namespace java {
%rename(StreamOut) JavaStreamOut;
class JavaStreamOut {
public:
    JavaStreamOut();
    virtual ~JavaStreamOut();
    // Counted and checked by the native side alone: not part of the director.
    void AddRef();
    void Release();
    void check_error();
    virtual void write(const void* data, std::uint32_t n);
    virtual void close();
};
}  // namespace java
}  // namespace kest

%{
// The held Java object is switched as change_ownership does: strongly
// held (take_or_release false) from the first reference a document takes,
// weakly held again after the last one.
void kest::java::JavaStreamOut::hold_java_object(bool hold)
{
    Swig::Director* director = dynamic_cast<Swig::Director*>(this);
    JNIEnv* env = current_env();
    if (!director || !env)
        return;
    jobject self = director->swig_get_self(env);
    director->swig_java_change_ownership(env, self, !hold);
    if (self)
        env->DeleteLocalRef(self);
}
%}
