// The document's color resources: what IDocument's color space, function,
// shading and pattern loads do once they reach the document, and the
// installation of the color space manager and the color resource writers
// in a new document.
#ifndef FOLVANE_PDF_CANVAS_COLOR_RESOURCES_H
#define FOLVANE_PDF_CANVAS_COLOR_RESOURCES_H

#include <cstddef>

namespace kest {
class ICanvas;
namespace pdf {

class IDocServices;

// Gives the document a new color space manager, and installs the writers
// of color space objects and of top-down pattern variants. Called once,
// when the document is made.
void install_color_resources(IDocServices& doc);

// The handle of the color space an option string names (see
// IColorSpaceMan::color_space_load). An ICCBased space, or an Indexed one
// over an ICCBased base, fails with err_invalid_operation naming "ICC Based
// color space" in documents older than PDF 1.3; the space stays
// registered.
int load_color_space(IDocServices& doc, const char* spec);

// Functions of type 2, 3 (stitching count >= 2 functions, else
// err_invalid_value "Invalid argument.") and 4; PDF 1.3 and later.
int load_function_2(IDocServices& doc, const char* spec);
int load_function_3(IDocServices& doc, const char* spec, const int* functions, std::size_t count);
int load_function_4(IDocServices& doc, const char* spec);

// A shading pattern over a color space with count functions (count 0 or
// a null array: err_invalid_value "Invalid argument."); PDF 1.3 and later.
int load_shading_pattern(IDocServices& doc, const char* spec, int color_space, const int* functions,
                         std::size_t count);

// A tiling pattern of a free canvas; every supported version.
int load_tiling_pattern(IDocServices& doc, const char* spec, const ICanvas* canvas);

}  // namespace pdf
}  // namespace kest

#endif
