/*
 * Turns the caller's load requests into registered resources of the document and returns their
 * handles. The function, shading and pattern loads check the PDF version before anything else,
 * then their arguments, and only then hand over to the code that adds the object, so a refused
 * request adds nothing. A color space goes the other way round: it is loaded first, because its
 * kind is known only from the resulting handle. The manager set at installation is shared by the
 * loads here and by the color space writer.
 */
#include "pdf/canvas/color_resources.h"

#include "foundation/messages.h"
#include "pdf/canvas/canvas_color.h"
#include "pdf/canvas/color_space_obj.h"
#include "pdf/canvas/function_obj.h"
#include "pdf/canvas/pattern_visitor.h"
#include "pdf/canvas/shading_pattern_impl.h"
#include "pdf/canvas/tiling_pattern_impl.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/resource_ctx.h"
#include "resources/color/color_space_man_impl.h"

#include <boost/make_shared.hpp>

#include <vector>

namespace kest {
namespace pdf {

using namespace resources;

void install_color_resources(IDocServices& doc)
{
    doc.resource_ctx().set_color_space_man(boost::make_shared<ColorSpaceManImpl>());
    install_color_space_objects(doc);
    install_pattern_variants(doc);
}

namespace {

// The numbers a CIE-based space writes (white and black points, gamma,
// matrix, Lab ranges) within the limits PDF/A-1 makes of reals. The space
// is only written once a page or an image uses it, so a refused one never
// is.
void limit_cie_numbers(IDocServices& doc, IColorSpaceMan& man, color_space_handle h)
{
    // The kinds are bit flags, so one mask picks out the three CIE-based spaces; the others carry
    // no such numbers.
    if (!(cs_kind(h) & (csk_lab | csk_cal_gray | csk_cal_rgb)))
        return;
    const IColorSpace& cs = man.color_space_by_handle(h);
    std::vector<double> v;
    // Values left unset are skipped, as they hold no number that would be written.
    const auto add = [&v](const double* p, int n) {
        for (int i = 0; i < n; ++i)
            if (cs_is_set(p[i]))
                v.push_back(p[i]);
    };
    if (const auto* base = dynamic_cast<const ICIELabBase*>(&cs)) {
        // Two numbers only: the white point stores X and Z, and its Y is written as a fixed 1.0.
        add(base->white(), 2);
        add(base->black(), 3);
    }
    if (const auto* gray = dynamic_cast<const ICIECalGray*>(&cs)) {
        const double g = gray->gamma_value();
        add(&g, 1);
    }
    if (const auto* rgb = dynamic_cast<const ICIECalRGB*>(&cs)) {
        add(rgb->gamma_values(), 3);
        add(rgb->matrix_values(), 9);
    }
    if (const auto* lab = dynamic_cast<const ICIELab*>(&cs))
        add(lab->range_values(), 4);
    doc.pdfa().limit_reals(v, "a color space's number");
}

}  // namespace

int load_color_space(IDocServices& doc, const char* spec)
{
    boost::shared_ptr<IColorSpaceMan> man = doc.resource_ctx().color_space_man();
    if (!man)
        throw exception_internal_error();
    color_space_load_result r = man->color_space_load(spec);
    // An Indexed space has no real numbers of its own; those that get written belong to its base,
    // so the base is checked when there is one.
    limit_cie_numbers(doc, *man, r.base ? r.base : r.handle);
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
    // Tested before the vector is built, since its constructor reads count elements through the
    // pointer.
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
    // Comes before the pattern is added, so a color space refused here leaves no pattern behind.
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
