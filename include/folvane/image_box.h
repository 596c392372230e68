// Images in boxes: an image drawn into a rectangle of the page, its size
// worked out from the box alone (no pixel size, resolution or arithmetic on
// the caller's side). An addition of this library to the drawing
// interfaces.
#ifndef FOLVANE_IMAGE_BOX_H
#define FOLVANE_IMAGE_BOX_H

#include <folvane/api.h>
#include <folvane/canvas.h>
#include <folvane/image.h>

namespace kest {

// How an image takes a box; both keep its aspect ratio.
enum image_box_mode {
    // The whole image, as large as the box holds: it touches two opposite
    // sides of the box and lies inside it, placed by the alignment.
    image_box_fit = 0,
    // The box covered: the image as small as covers the whole box, the
    // parts outside it cut off by a clip, the alignment choosing which.
    image_box_fill = 1,
};

// Draws image into the box whose corner is (x, y) (lower-left; upper-left
// in a top-down document, as for ICanvas::scaled_image), width wide and
// height high. align_x places the image across the box (0 left, 0.5
// centred, 1 right), align_y down it (0 top, 0.5 centred, 1 bottom), in
// normal and top-down documents alike. Leaves the canvas's state as it
// was. Throws err_invalid_value "Null pointer." for a null image,
// "Invalid argument." for a box that is not finite and positive, an
// alignment outside [0, 1], an image of another document, and what
// ICanvas::scaled_image throws (err_invalid_operation inside a path or a
// text object).
FOLVANE_API void draw_image_in_box(ICanvas& canvas, IImage* image, double x, double y,
                                   double width, double height,
                                   image_box_mode mode = image_box_fit, double align_x = 0.5,
                                   double align_y = 0.5);

}  // namespace kest

#endif
