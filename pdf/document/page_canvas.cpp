/*
 * Finds the CanvasImpl that does the drawing behind an ICanvas reference.
 */
#include "pdf/document/page_canvas.h"

namespace kest {
namespace pdf {

CanvasImpl& canvas_impl(ICanvas& canvas)
{
    if (PageCanvas* page = dynamic_cast<PageCanvas*>(&canvas))
        return page->target();
    // An ICanvas of some other class makes this reference cast throw std::bad_cast.
    return dynamic_cast<CanvasImpl&>(canvas);
}

}  // namespace pdf
}  // namespace kest
