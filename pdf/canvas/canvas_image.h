// Drawing images on a canvas: the image XObject operator with its
// placement and gamma correction.
#ifndef FOLVANE_PDF_CANVAS_CANVAS_IMAGE_H
#define FOLVANE_PDF_CANVAS_CANVAS_IMAGE_H

namespace kest {
class IImage;
namespace pdf {

class CanvasImpl;
class IDocServices;

// q, the placement matrix, the transfer function of the image's gamma (PDF
// 1.3 and later), "/imN Do", Q. Throws err_invalid_value "Null pointer."
// for null, "Invalid argument." for an image the document did not load or
// a scale that is not finite; err_invalid_operation "Invalid operation."
// where " q " is not allowed. Nothing is written when it throws.
void canvas_scaled_image(CanvasImpl& canvas, IDocServices& doc, IImage* image, double x, double y,
                         double sx, double sy);

}  // namespace pdf
}  // namespace kest

#endif
