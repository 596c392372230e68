#include "resources/fonts/fontconfig_api.h"

#include "foundation/shared_library.h"

namespace kest {
namespace resources {

const FontconfigApi& fontconfig()
{
    static kstd::LazyLibrary<FontconfigApi> table("libfontconfig.so.1", "libfontconfig1");
    return table.get([](FontconfigApi& api, const kstd::LibrarySymbols& symbols) {
#define FOLVANE_FONTCONFIG_LOOKUP(name) symbols.find(api.name, #name);
        FOLVANE_FONTCONFIG_FUNCTIONS(FOLVANE_FONTCONFIG_LOOKUP)
#undef FOLVANE_FONTCONFIG_LOOKUP
    });
}

}  // namespace resources
}  // namespace kest
