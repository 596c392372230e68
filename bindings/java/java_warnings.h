// Warnings to Java: the library's warnings reach com.folvane.Warnings,
// which hands them to the Java handler installed there (by default a
// System.Logger named "com.folvane").
#ifndef FOLVANE_BINDINGS_JAVA_WARNINGS_H
#define FOLVANE_BINDINGS_JAVA_WARNINGS_H

#include <jni.h>

namespace kest {
namespace java {

// Installs the library's warning handler that calls
// com.folvane.Warnings.deliver(int, String); false when that class or
// method cannot be found (the loading class's loader must see it).
bool install_java_warnings(JNIEnv* env);

}  // namespace java
}  // namespace kest

#endif
