// Native methods with the binding's signatures that only take what the JVM
// hands over (jni_floor.cpp): the benchmark's call sequences through them
// cost what any JNI binding of these calls must cost.
final class JniFloor {
  static native void numbers1(long self, Object proxy, double a);

  static native void numbers2(long self, Object proxy, double a, double b);

  static native void numbers3(long self, Object proxy, double a, double b, double c);

  static native void numbers4(long self, Object proxy, double a, double b, double c, double d);

  static native void numbers6(
      long self, Object proxy, double a, double b, double c, double d, double e, double f);

  static native void string(long self, Object proxy, String s);

  static native void array(long self, Object proxy, long[] a, long count, long phase);

  private JniFloor() {}
}
