#include "pdf/canvas/canvas_image.h"

#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/canvas/function_obj.h"
#include "pdf/canvas/image_xobject.h"
#include "pdf/canvas/resource_management.h"
#include "resources/images/image_data.h"

#include <cmath>
#include <cstdio>

namespace kest {
namespace pdf {

void canvas_scaled_image(CanvasImpl& canvas, IDocServices& doc, IImage* image, double x, double y,
                         double sx, double sy)
{
    if (!image)
        throw exception_invalid_value(msg_null_pointer());
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(sx) || !std::isfinite(sy))
        throw exception_invalid_value(msg_invalid_argument());
    resources::IImageMan& man = image_man(doc);
    const unsigned id = man.find_image(image);
    if (id == 0)
        throw exception_invalid_value(msg_invalid_argument());
    resources::IImageData& data = man.image(id);
    ObjFmtBasic& fmt = canvas.formatter();
    fmt.check_operator(op_q);
    canvas.check_q_depth("an image drawn");

    // The transfer function is made before anything is written, so that a
    // failure leaves the content as it was.
    int transfer = 0;
    if (data.has_gamma() && std::fabs(1 - data.gamma()) > 0.00001 && doc.pdf_version() >= 3) {
        char number[32];
        std::size_t n = format_real(1 / data.gamma(), number);
        number[n] = 0;
        char text[96];
        std::snprintf(text, sizeof text, "domain=0.0, 1.0; range=0.0, 1.0; func={%s exp}", number);
        // Every drawing with the same gamma shares one function, and with
        // it one ExtGState dictionary.
        transfer = doc.resource_management().own_function(text);
        if (!transfer) {
            transfer = add_function(doc, 4, text);
            doc.resource_management().set_own_function(text, transfer);
        }
    }

    const double w = data.width() * 72.0 / data.dpi_x() * sx;
    const double h = data.height() * 72.0 / data.dpi_y() * sy;
    // In a top-down document the upper-left corner stays at (x, y) for
    // every scale.
    const double m[6] = {w, 0, 0, doc.topdown() ? -h : h, x, doc.topdown() ? y + h : y};
    for (double v : m)
        if (!std::isfinite(v))
            throw exception_invalid_value(msg_invalid_argument());
    canvas.check_numbers(m, 6, "an image's size or position");

    canvas.resources().add_image(static_cast<int>(id));
    canvas.state_save();
    canvas.transform(m[0], m[1], m[2], m[3], m[4], m[5]);
    if (transfer)
        canvas.graphics_states().current().set_transfer_function(transfer);
    canvas.commit();
    fmt.resource_name("im", id);
    fmt.write_operator(op_Do_image);
    canvas.state_restore();
}

}  // namespace pdf
}  // namespace kest
