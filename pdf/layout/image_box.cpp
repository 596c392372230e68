// draw_image_in_box: the image's size drawn at scale 1 (its pixels at its
// resolution) scaled by one factor, the smaller of the box's two ratios
// to fit, the larger to fill, then placed by the alignment.
#include <folvane/image_box.h>

#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/document/page_canvas.h"

#include <algorithm>
#include <cmath>

namespace kest {

void draw_image_in_box(ICanvas& canvas, IImage* image, double x, double y, double width,
                       double height, image_box_mode mode, double align_x, double align_y)
{
    if (!image)
        throw exception_invalid_value(msg_null_pointer());
    for (double v : {x, y, width, height, align_x, align_y})
        if (!std::isfinite(v))
            throw exception_invalid_value(msg_invalid_argument());
    if (width <= 0 || height <= 0 || align_x < 0 || align_x > 1 || align_y < 0 || align_y > 1 ||
        (mode != image_box_fit && mode != image_box_fill))
        throw exception_invalid_value(msg_invalid_argument());
    if (image->width() == 0 || image->height() == 0 || !(image->dpi_x() > 0) ||
        !(image->dpi_y() > 0))
        throw exception_invalid_value(msg_invalid_argument());
    const double natural_w = image->width() * 72.0 / image->dpi_x();
    const double natural_h = image->height() * 72.0 / image->dpi_y();
    const double sx = width / natural_w, sy = height / natural_h;
    const double scale = mode == image_box_fit ? std::min(sx, sy) : std::max(sx, sy);
    const double drawn_w = natural_w * scale, drawn_h = natural_h * scale;
    const double left = x + (width - drawn_w) * align_x;
    // How far the image's top lies below the box's top.
    const double down = (height - drawn_h) * align_y;
    // A page's canvas or a free one of this library; another is refused.
    pdf::CanvasImpl* impl = nullptr;
    if (auto* page = dynamic_cast<pdf::PageCanvas*>(&canvas))
        impl = &page->target();
    else
        impl = dynamic_cast<pdf::CanvasImpl*>(&canvas);
    if (!impl)
        if (auto* page = dynamic_cast<pdf::PageCanvas*>(&canvas))
            impl = &page->target();
    if (!impl)
        throw exception_invalid_value(msg_invalid_argument());
    const bool topdown = impl->doc_services().topdown();
    // scaled_image keeps its corner fixed: the lower-left one, or the
    // upper-left in a top-down document.
    const double corner = topdown ? y + down : y + height - down - drawn_h;
    if (mode == image_box_fill) {
        canvas.state_save();
        canvas.rectangle(x, y, width, height);
        canvas.path_paint("w");
        canvas.scaled_image(image, left, corner, scale, scale);
        canvas.state_restore();
    } else {
        canvas.scaled_image(image, left, corner, scale, scale);
    }
}

}  // namespace kest
