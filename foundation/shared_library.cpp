#include "foundation/shared_library.h"

#include "foundation/messages.h"

#include <dlfcn.h>

#include <string>

namespace kest {
namespace kstd {

namespace {

[[noreturn]] void unavailable(const char* soname, const char* package)
{
    // dlerror's text is thread-local in glibc; read it at once.
    const char* reason = dlerror();
    throw exception_operation_failed(
        msg_library_unavailable(soname, package, std::string(reason ? reason : "unknown reason")));
}

}  // namespace

void* shared_library_open(const char* soname, const char* package)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!library)
        unavailable(soname, package);
    return library;
}

void* shared_library_symbol(void* library, const char* name, const char* soname,
                            const char* package)
{
    dlerror();
    void* symbol = dlsym(library, name);
    if (!symbol)
        unavailable(soname, package);
    return symbol;
}

}  // namespace kstd
}  // namespace kest
