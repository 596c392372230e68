// The font engine: one FreeType library instance per type manager, shared
// with every typeface read through it. FT_Done_FreeType runs when the last
// holder lets go, so faces never outlive their library.
#ifndef FOLVANE_RESOURCES_FONTS_FT_LIBRARY_H
#define FOLVANE_RESOURCES_FONTS_FT_LIBRARY_H

#include <memory>

struct FT_LibraryRec_;

namespace kest {
namespace resources {

typedef std::shared_ptr<FT_LibraryRec_> ft_library_ptr;

// A new FreeType library instance. Raises err_internal_error "Internal
// error. Folvane has encountered an unexpected situation: %1%(%2%)." with
// "FreeType initialization failed" and FreeType's error code when it cannot
// be initialised.
ft_library_ptr make_ft_library();

}  // namespace resources
}  // namespace kest

#endif
