// The color operations of a canvas: color spaces, colors, patterns as
// colors and shadings painted over the clipping area. Nothing is written
// when a color or color space is set: the graphics state writes the color
// space and color operators at the next commit point.
#ifndef FOLVANE_PDF_CANVAS_CANVAS_COLOR_H
#define FOLVANE_PDF_CANVAS_CANVAS_COLOR_H

#include <cstddef>

namespace kest {
namespace pdf {

class CanvasImpl;
class IDocServices;

// Sets the stroking and/or filling color space (selector as
// parse_stroke_fill) to handle, recording handles of registered spaces
// as resources of the canvas. Throws err_invalid_value "Invalid argument."
// for handle 0 or a bad selector, err_invalid_value "Invalid object
// handle." for a handle that names no space of the document.
void canvas_color_space(CanvasImpl& canvas, IDocServices& doc, const char* selector, int handle);

// Registers a new pattern space over underlying (a new handle on every
// call) and sets it as canvas_color_space does. Throws "Invalid argument."
// for underlying 0 or a pattern space, or a bad selector, "Invalid object
// handle." for an underlying handle that names no space.
void canvas_color_space_pattern_uncolored(CanvasImpl& canvas, IDocServices& doc,
                                          const char* selector, int underlying);

// In a PDF/A document, throws err_invalid_operation "PDF/A-%1% forbids
// %2%." for a color space that is, or rests on (the base of an Indexed
// space, the underlying space of a pattern space), a device space the
// output intent does not allow (DeviceCMYK under an RGB intent, DeviceRGB
// under a CMYK one); does nothing otherwise.
void check_pdfa_color_space(IDocServices& doc, int handle);

// Sets the stroking and/or filling color to count (1, 3 or 4) components,
// as many as each selected side's color space takes (one, the index, for an
// Indexed space). Throws "Invalid argument." for a bad selector (its cause
// names it), a component that is not finite, or a selected side whose color
// space is a pattern space (its color is a pattern, set with
// canvas_pattern); "A color of %1% components does not fit the current
// color space, which takes %2%." for a count the space does not take.
void canvas_color(CanvasImpl& canvas, IDocServices& doc, const char* selector,
                  const double* components, std::size_t count);

// Sets the stroking and/or filling color to a pattern: a shading or
// colored tiling pattern without components, an uncolored tiling pattern
// with the count (1, 3 or 4) components of its underlying space. Throws
// err_invalid_value "Invalid object handle." for an unknown pattern, "A
// shading or colored tiling pattern expected." / "An uncolored tiling
// pattern expected." for the wrong kind, "Invalid argument." for a bad
// selector or a selected side whose color space is no pattern space (the
// stroking side may then be set already).
void canvas_pattern(CanvasImpl& canvas, IDocServices& doc, const char* selector, int pattern,
                    const double* components, std::size_t count);

// Paints the shading of a shading pattern over the clipping area
// (" sh "), without committing the graphics state. Throws
// err_invalid_value "Invalid argument." for a handle that is not a shading
// pattern's, err_invalid_operation "Invalid operation." inside a path or a
// text object.
void canvas_shading_apply(CanvasImpl& canvas, IDocServices& doc, int pattern);

}  // namespace pdf
}  // namespace kest

#endif
