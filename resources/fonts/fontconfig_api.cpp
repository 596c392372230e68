#include "resources/fonts/fontconfig_api.h"

#include "foundation/shared_library.h"

namespace kest {
namespace resources {

const FontconfigApi& fontconfig()
{
    static kstd::LazyLibrary<FontconfigApi> table;
    return table.get([](FontconfigApi& api) {
        const char* const soname = "libfontconfig.so.1";
        const char* const package = "libfontconfig1";
        void* library = kstd::shared_library_open(soname, package);
#define FOLVANE_FONTCONFIG_LOOKUP(name)              \
    api.name = reinterpret_cast<decltype(api.name)>( \
        kstd::shared_library_symbol(library, #name, soname, package));
        FOLVANE_FONTCONFIG_FUNCTIONS(FOLVANE_FONTCONFIG_LOOKUP)
#undef FOLVANE_FONTCONFIG_LOOKUP
    });
}

}  // namespace resources
}  // namespace kest
