// Libraries that only some documents need, opened on first use rather than
// at process start: a document that never uses one pays neither its load
// time nor its resident pages.
#ifndef FOLVANE_FOUNDATION_SHARED_LIBRARY_H
#define FOLVANE_FOUNDATION_SHARED_LIBRARY_H

#include <folvane/exception.h>

#include <mutex>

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

// An opened library, whose functions find() looks up by name.
class LibrarySymbols {
public:
    // Opens the library (shared_library_open).
    LibrarySymbols(const char* soname, const char* package)
        : soname_(soname), package_(package), library_(shared_library_open(soname, package))
    {
    }
    // Sets pointer to the named function (shared_library_symbol).
    template <class F>
    void find(F& pointer, const char* name) const
    {
        pointer = reinterpret_cast<F>(shared_library_symbol(library_, name, soname_, package_));
    }

private:
    const char* soname_;
    const char* package_;
    void* library_;
};

// A table of a library's functions (Api, a struct of function pointers),
// filled once in the process by the first call of get, whichever threads
// call at the same time: it opens the library and has fill(api, symbols)
// look the functions up. When either raises err_operation_failed, the
// failure is kept and every call of get raises it anew, a fresh exception
// each (never one object shared by threads).
template <class Api>
class LazyLibrary {
public:
    LazyLibrary(const char* soname, const char* package) : soname_(soname), package_(package) {}

    template <class Fill>
    const Api& get(Fill fill)
    {
        std::call_once(once_, [&] {
            try {
                const LibrarySymbols symbols(soname_, package_);
                fill(api_, symbols);
            } catch (const exception_operation_failed& e) {
                failure_ = msg_info{static_cast<std::uint32_t>(e.msg_id()), e.message()};
                failed_ = true;
            }
        });
        if (failed_)
            throw exception_operation_failed(failure_);
        return api_;
    }

private:
    const char* soname_;
    const char* package_;
    std::once_flag once_;
    Api api_{};
    bool failed_ = false;
    msg_info failure_;
};

}  // namespace kstd
}  // namespace kest

#endif
