/*
 * Turns requests for color spaces, colors and patterns into values of the canvas's current
 * graphics state. A selector becomes stroke and fill bits, handles are looked up in the document's
 * color space manager or pattern list, and the spaces, patterns and shadings used are entered in
 * the canvas's resources. A color or pattern is judged against the space current on each selected
 * side, so the space has to be set before the color. Painting a shading is the exception: it
 * bypasses the graphics state and writes its operator at once.
 */
#include "pdf/canvas/canvas_color.h"

#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/canvas/pattern_visitor.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/resource_ctx.h"
#include "resources/color/color_space_man_impl.h"

#include <cmath>

namespace kest {
namespace pdf {

using resources::cs_first_registered;
using resources::is_pattern_space;

namespace {

// Always throws, and callers rely on that: they carry on after the call as if the tested condition
// held.
void invalid_argument()
{
    throw exception_invalid_value(msg_invalid_argument());
}

// The color value of count components (1, 3 or 4), with a pattern or none.
ColorValue color_value(int pattern, const double* components, std::size_t count)
{
    ColorValue v;
    // Pattern 0 stands for a plain color; canvas_color passes it.
    v.pattern = pattern;
    // The switch runs before the copy because it also bounds it: a count of 2 or 5 throws here, so
    // the loop below sees only 0, 1, 3 or 4. With count 0 the components pointer is never read.
    switch (count) {
        case 0:
            v.kind = ColorValue::pattern_only;
            break;
        case 1:
            v.kind = ColorValue::one_component;
            break;
        case 3:
            v.kind = ColorValue::three_components;
            break;
        case 4:
            v.kind = ColorValue::four_components;
            break;
        default:
            invalid_argument();
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Non-finite numbers have no PDF syntax.
        if (!std::isfinite(components[i]))
            invalid_argument();
        v.components[i] = components[i];
    }
    return v;
}

// The device spaces and the colored Pattern space have fixed handles; any
// other handle must name a registered space, or the page would refer to a
// resource that does not exist.
void check_handle(IDocServices& doc, int handle)
{
    if (resources::is_device_space(handle) || handle == resources::csk_pattern)
        return;
    boost::shared_ptr<resources::IColorSpaceMan> man = doc.resource_ctx().color_space_man();
    if (!man)
        throw exception_internal_error();
    // Called only for its exception on an unknown handle; the space it returns is not needed.
    man->color_space_by_handle(handle);
}

void set_space(CanvasImpl& canvas, unsigned bits, int handle)
{
    // Handles below cs_first_registered are fixed ones and get no resource entry.
    if (handle >= cs_first_registered)
        canvas.resources().add_color_space(handle);
    GraphicsState& gs = canvas.graphics_states().current();
    if (bits & select_stroke)
        gs.set_stroke_color_space(handle);
    if (bits & select_fill)
        gs.set_fill_color_space(handle);
}

}  // namespace

// Follows a space down to what it rests on by calling itself: an Indexed space over DeviceRGB
// first goes to its base space, whose kind then leads to check_device_space(3).
void check_pdfa_color_space(IDocServices& doc, int handle)
{
    const PdfaConformance& pdfa = doc.pdfa();
    if (!pdfa.on() || handle == 0 || handle == resources::csk_pattern)
        return;
    // With the pattern bit cleared, a fixed pattern handle is judged by the device kind left in
    // it.
    int kind = resources::cs_kind(handle) & ~resources::csk_pattern;
    // These handles do not tell by themselves which space lies beneath, so the registered object
    // is asked for it.
    if (resources::is_indexed_space(handle) || (is_pattern_space(handle) && handle >= cs_first_registered)) {
        boost::shared_ptr<resources::IColorSpaceMan> man = doc.resource_ctx().color_space_man();
        if (!man)
            throw exception_internal_error();
        resources::IColorSpace& cs = man->color_space_by_handle(handle);
        if (auto* palette = dynamic_cast<resources::IPalette*>(&cs)) {
            check_pdfa_color_space(doc, palette->base_space());
            return;
        }
        if (auto* pattern = dynamic_cast<resources::PatternColorSpace*>(&cs)) {
            check_pdfa_color_space(doc, pattern->underlying());
            return;
        }
    }
    if (kind == resources::csk_device_rgb)
        pdfa.check_device_space(3);
    else if (kind == resources::csk_device_cmyk)
        pdfa.check_device_space(4);
}

void canvas_color_space(CanvasImpl& canvas, IDocServices& doc, const char* selector, int handle)
{
    unsigned bits = parse_stroke_fill(selector);
    if (handle == 0)
        invalid_argument();
    // Both checks can throw, so they come before set_space, which changes the resources and the
    // graphics state.
    check_handle(doc, handle);
    check_pdfa_color_space(doc, handle);
    set_space(canvas, bits, handle);
}

void canvas_color_space_pattern_uncolored(CanvasImpl& canvas, IDocServices& doc,
                                          const char* selector, int underlying)
{
    unsigned bits = parse_stroke_fill(selector);
    if (underlying == 0 || is_pattern_space(underlying))
        invalid_argument();
    // Checked before registering, so that a refused underlying space adds no pattern space to the
    // document.
    check_handle(doc, underlying);
    check_pdfa_color_space(doc, underlying);
    boost::shared_ptr<resources::IColorSpaceMan> man = doc.resource_ctx().color_space_man();
    if (!man)
        throw exception_internal_error();
    int handle = man->register_color_space(
        *resources::PatternColorSpace::create(underlying, man->num_components(underlying)));
    set_space(canvas, bits, handle);
}

void canvas_color(CanvasImpl& canvas, IDocServices& doc, const char* selector,
                  const double* components, std::size_t count)
{
    unsigned bits = parse_stroke_fill(selector);
    if (count == 0)
        invalid_argument();
    ColorValue v = color_value(0, components, count);
    GraphicsState& gs = canvas.graphics_states().current();
    // A pattern space takes a pattern; a color without one would name a
    // pattern resource that does not exist.
    if (((bits & select_stroke) && is_pattern_space(gs.pack().stroke_color_space)) ||
        ((bits & select_fill) && is_pattern_space(gs.pack().fill_color_space)))
        invalid_argument();
    // A color of another space's size would be written padded with zeros or
    // cut: red in the initial DeviceGray paints white.
    for (unsigned side : {unsigned(select_stroke), unsigned(select_fill)}) {
        if (!(bits & side))
            continue;
        int space = side == select_stroke ? gs.pack().stroke_color_space
                                          : gs.pack().fill_color_space;
        int takes = space_component_count(space, doc);
        // Replaced before the cast below, where a negative number would become a huge unsigned one
        // and match no count.
        if (takes < 0)
            takes = 1;  // an Indexed space: the index
        // Three components for a side in DeviceGray, which takes 1, throw here; one component
        // passes.
        if (static_cast<std::size_t>(takes) != count)
            throw exception_invalid_value(msg_color_component_count(count, takes));
    }
    // Both selected sides have been checked by now, so a mismatch on the fill side cannot leave
    // the stroke color already changed.
    if (bits & select_stroke)
        gs.set_stroke_color(v);
    if (bits & select_fill)
        gs.set_fill_color(v);
}

void canvas_pattern(CanvasImpl& canvas, IDocServices& doc, const char* selector, int pattern,
                    const double* components, std::size_t count)
{
    ResourceManagement& rm = doc.resource_management();
    // The pattern is looked up before the selector is parsed, so an unknown pattern is reported
    // ahead of a bad selector.
    pattern_kind kind = classify_pattern(rm.patterns().at(pattern));
    if (count == 0 && kind != pattern_shading && kind != pattern_colored_tiling)
        throw exception_invalid_value(msg_colored_pattern_expected());
    if (count != 0 && kind != pattern_uncolored_tiling)
        throw exception_invalid_value(msg_uncolored_pattern_expected());
    unsigned bits = parse_stroke_fill(selector);
    // Can still throw, for two components or a non-finite one, and so runs before the pattern is
    // entered in the resources.
    ColorValue v = color_value(pattern, components, count);
    canvas.resources().add_pattern(pattern);
    GraphicsState& gs = canvas.graphics_states().current();
    if (bits & select_stroke) {
        if (!is_pattern_space(gs.pack().stroke_color_space))
            invalid_argument();
        gs.set_stroke_color(v);
    }
    if (bits & select_fill) {
        if (!is_pattern_space(gs.pack().fill_color_space))
            invalid_argument();
        gs.set_fill_color(v);
    }
}

void canvas_shading_apply(CanvasImpl& canvas, IDocServices& doc, int pattern)
{
    // The operator names the shading itself, not the pattern around it; 0 means the pattern has
    // none.
    int shading = doc.resource_management().pattern_shading(pattern);
    if (shading == 0)
        invalid_argument();
    ObjFmtBasic& fmt = canvas.formatter();
    // Refused operators leave nothing behind, not even a resource entry.
    fmt.check_operator(op_sh);
    canvas.resources().add_shading(shading);
    // The operand goes before its operator: shading 5 is named from "sh" and 5, then the operator
    // follows.
    fmt.resource_name("sh", static_cast<std::uint32_t>(shading));
    fmt.write_operator(op_sh);
}

}  // namespace pdf
}  // namespace kest
