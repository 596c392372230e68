// The vocabulary of shading option strings, read by a shading and by its
// shading pattern from the same text.
#ifndef FOLVANE_PDF_CANVAS_SHADING_SPEC_H
#define FOLVANE_PDF_CANVAS_SHADING_SPEC_H

#include "foundation/option_string.h"

namespace kest {
namespace pdf {

// Keyword ids are the shading types; the smallest one given wins.
enum { kw_function = 1, kw_axial = 2, kw_radial = 3 };
enum { sh_matrix = 1, sh_bbox, sh_background, sh_matrix_fun, sh_domain, sh_coords, sh_extend };

extern const kstd::OptionGrammar shading_grammar;

}  // namespace pdf
}  // namespace kest

#endif
