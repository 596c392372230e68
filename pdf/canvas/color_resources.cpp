#include "pdf/canvas/color_resources.h"

#include "foundation/messages.h"
#include "pdf/canvas/canvas_color.h"
#include "pdf/canvas/color_space_obj.h"
#include "pdf/canvas/function_obj.h"
#include "pdf/canvas/pattern_visitor.h"
#include "pdf/canvas/shading_pattern_impl.h"
#include "pdf/canvas/tiling_pattern_impl.h"
#include "pdf/objects/resource_ctx.h"
#include "resources/color/color_space_man_impl.h"

#include <boost/make_shared.hpp>

namespace kest {
namespace pdf {

using namespace resources;

void install_color_resources(IDocServices& doc)
{
    doc.resource_ctx().set_color_space_man(boost::make_shared<ColorSpaceManImpl>());
    install_color_space_objects(doc);
    install_pattern_variants(doc);
}

int load_color_space(IDocServices& doc, const char* spec)
{
    boost::shared_ptr<IColorSpaceMan> man = doc.resource_ctx().color_space_man();
    if (!man)
        throw exception_internal_error();
    color_space_load_result r = man->color_space_load(spec);
    if (cs_kind(r.handle) == csk_icc_based ||
        (is_indexed_space(r.handle) && cs_kind(r.base) == csk_icc_based))
        doc.version_check(3, "ICC Based color space");
    return r.handle;
}

int load_function_2(IDocServices& doc, const char* spec)
{
    doc.version_check(3, "function type 2");
    return add_function(doc, 2, spec);
}

int load_function_3(IDocServices& doc, const char* spec, const int* functions, std::size_t count)
{
    doc.version_check(3, "function type 3");
    if (count < 2 || !functions)
        throw exception_invalid_value(msg_invalid_argument());
    return add_function(doc, 3, spec, std::vector<int>(functions, functions + count));
}

int load_function_4(IDocServices& doc, const char* spec)
{
    doc.version_check(3, "function type 4");
    return add_function(doc, 4, spec);
}

int load_shading_pattern(IDocServices& doc, const char* spec, int color_space, const int* functions,
                         std::size_t count)
{
    doc.version_check(3, "shading pattern");
    if (count == 0 || !functions)
        throw exception_invalid_value(msg_invalid_argument());
    check_pdfa_color_space(doc, color_space);
    return add_shading_pattern(doc, spec, color_space,
                               std::vector<int>(functions, functions + count));
}

int load_tiling_pattern(IDocServices& doc, const char* spec, const ICanvas* canvas)
{
    doc.version_check(2, "tiling pattern");
    return add_tiling_pattern(doc, spec, canvas);
}

}  // namespace pdf
}  // namespace kest
