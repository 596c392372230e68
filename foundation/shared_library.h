// Libraries that only some documents need, opened on first use rather than
// at process start: a document that never uses one pays neither its load
// time nor its resident pages.
#ifndef FOLVANE_FOUNDATION_SHARED_LIBRARY_H
#define FOLVANE_FOUNDATION_SHARED_LIBRARY_H

namespace kest {
namespace kstd {

// Opens the library of the given SONAME with RTLD_NOW | RTLD_LOCAL (its
// symbols are looked up through shared_library_symbol, never bound into
// the process). The handle is never closed: a library once loaded stays
// for the process. Raises err_operation_failed "The library %1% could not
// be loaded (Debian package %2%): %3%." with the system's reason when the
// library is missing or cannot be loaded.
void* shared_library_open(const char* soname, const char* package);

// The address of the named function in a library that
// shared_library_open gave. Raises the same error as it, naming the
// symbol, when the library lacks it (a version older than the one the
// library was built against).
void* shared_library_symbol(void* library, const char* name, const char* soname,
                            const char* package);

}  // namespace kstd
}  // namespace kest

#endif
