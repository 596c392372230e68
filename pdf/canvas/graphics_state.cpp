/*
 * Records drawing parameters for a canvas and writes the changed ones to its content stream on
 * request. A setter stores the value in the current state's pack and raises a mark; commit
 * compares that pack with committed_, writes operators for the marked main parameters and
 * registers the ext part for the caller to apply. Saved states share packs by reference count, and
 * writable splits a shared pack before a change. Pending changes have to be committed before save,
 * because restore takes the state below as already written.
 */
#include "pdf/canvas/graphics_state.h"

#include "foundation/messages.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/objects/doc_services.h"
#include "pdf/objects/obj_fmt_basic.h"

#include <cmath>
#include <cstring>

namespace kest {
namespace pdf {

namespace {

const double k_tolerance = 0.00001;

// Color space families by the low bits of a handle.
enum : int {
    cs_device_rgb = 1,
    cs_device_cmyk = 2,
    cs_device_gray = 4,
    cs_pattern = 8,
    cs_lab = 16,
    cs_cal_gray = 32,
    cs_cal_rgb = 64,
    cs_indexed = 128,
    cs_icc_based = 256,
    // Keeps the nine family bits, 1 to 256, and drops the higher bits of a handle. Families are
    // single bits so that a pattern space can carry its underlying one: pattern over RGB is 8 | 1
    // = 9.
    cs_kind_mask = 0x1ff,
    cs_first_registered = 9,  // handles below need no resource
};

}  // namespace

bool equal_within_tolerance(double a, double b)
{
    // b sets the scale, so swapping the arguments can change the result. For b = 100 a difference
    // of up to 0.001 passes; for b = 0 only a = 0 does.
    return std::fabs(b - a) <= std::fabs(b) * k_tolerance;
}

int ColorValue::component_count() const
{
    switch (kind) {
        case one_component:
            return 1;
        case three_components:
            return 3;
        case four_components:
            return 4;
        default:
            return 0;
    }
}

bool colors_equal(const ColorValue& value, const ColorValue& reference)
{
    if (value.kind != reference.kind || value.pattern != reference.pattern)
        return false;
    // Components past the kind's count are ignored, so leftovers in a gray color's components[1]
    // make no difference. For pattern_only the count is 0 and the pattern handle alone decides.
    int n = reference.component_count();
    for (int i = 0; i < n; ++i)
        if (!equal_within_tolerance(value.components[i], reference.components[i]))
            return false;
    return true;
}

// Marks take no part, so a pack whose value was changed and put back still counts as the same. A
// parameter added to the pack needs a term here, or commit would skip a change in it alone.
bool GraphicsStatePack::same_parameters(const GraphicsStatePack& r) const
{
    // The parameters drawings change most often come first: most commits
    // differ in one of them, and the test ends there.
    return equal_within_tolerance(line_width, r.line_width) && dash_phase == r.dash_phase &&
           dash == r.dash && font == r.font && stroke_color_space == r.stroke_color_space &&
           fill_color_space == r.fill_color_space && colors_equal(stroke_color, r.stroke_color) &&
           colors_equal(fill_color, r.fill_color) && equal_within_tolerance(miter_limit, r.miter_limit) &&
           line_cap == r.line_cap && line_join == r.line_join &&
           ext.alpha_is_shape == r.ext.alpha_is_shape &&
           equal_within_tolerance(ext.stroke_alpha, r.ext.stroke_alpha) &&
           equal_within_tolerance(ext.fill_alpha, r.ext.fill_alpha) &&
           ext.transfer_function == r.ext.transfer_function;
}

GraphicsState::GraphicsState() : pack_(new shared_pack) {}

GraphicsStatePack& GraphicsState::writable()
{
    // The copy goes through the base class so that the new pack's refs starts at 0 instead of
    // taking over the old count; reset then raises it to 1 and releases the shared pack. Pending
    // marks are copied along with the values.
    if (pack_->refs > 1)
        pack_.reset(new shared_pack(static_cast<const GraphicsStatePack&>(*pack_)));
    return *pack_;
}

// The setters compare before they make the pack private: an ignored value
// then costs no copy of a pack shared with a saved state.

void GraphicsState::set_line_width(double w)
{
    // The new value is the reference: going from 1 to 1.000005 is ignored, while going from 1 to 0
    // leaves no tolerance and is stored.
    if (std::fabs(w) * k_tolerance >= std::fabs(w - pack_->line_width))
        return;
    GraphicsStatePack& p = writable();
    p.line_width = w;
    p.marks |= mark_line_width;
}

void GraphicsState::set_dash(const unsigned* array, std::size_t count, unsigned phase)
{
    const dash_array& d = pack_->dash;
    // With a count of 0 the comparison stops before memcmp, so an empty dash array is never read.
    if (d.size() == count && pack_->dash_phase == phase &&
        (count == 0 || std::memcmp(d.data(), array, count * sizeof(unsigned)) == 0))
        return;
    GraphicsStatePack& p = writable();
    p.dash.assign(array, array + count);
    p.dash_phase = phase;
    p.marks |= mark_dash;
}

void GraphicsState::set_miter_limit(double m)
{
    if (std::fabs(m) * k_tolerance >= std::fabs(m - pack_->miter_limit))
        return;
    GraphicsStatePack& p = writable();
    p.miter_limit = m;
    p.marks |= mark_miter_limit;
}

void GraphicsState::set_line_cap(int cap)
{
    if (cap == pack_->line_cap)
        return;
    GraphicsStatePack& p = writable();
    p.line_cap = cap;
    p.marks |= mark_line_cap;
}

void GraphicsState::set_line_join(int join)
{
    if (join == pack_->line_join)
        return;
    GraphicsStatePack& p = writable();
    p.line_join = join;
    p.marks |= mark_line_join;
}

void GraphicsState::set_font(const IGStateFont* font)
{
    // Fonts are compared by address, and only the pointer is kept. The font has to stay alive
    // until commit has read its id and size.
    if (font == pack_->font)
        return;
    GraphicsStatePack& p = writable();
    p.font = font;
    p.marks |= mark_font;
}

void GraphicsState::set_stroke_color_space(int handle)
{
    if (handle == pack_->stroke_color_space)
        return;
    GraphicsStatePack& p = writable();
    p.stroke_color_space = handle;
    p.marks |= mark_stroke_color_space;
}

void GraphicsState::set_fill_color_space(int handle)
{
    if (handle == pack_->fill_color_space)
        return;
    GraphicsStatePack& p = writable();
    p.fill_color_space = handle;
    p.marks |= mark_fill_color_space;
}

void GraphicsState::set_stroke_color(const ColorValue& c)
{
    // Selecting a color space in a content stream resets the color to that space's initial value,
    // so an equal color still has to be written after a pending space change. This works only if
    // the space is set before the color: an equal color set first is ignored and leaves no mark.
    bool equal = colors_equal(c, pack_->stroke_color);
    if (equal && !(pack_->marks & mark_stroke_color_space))
        return;
    GraphicsStatePack& p = writable();
    if (!equal)
        p.stroke_color = c;
    p.marks |= mark_stroke_color;
}

void GraphicsState::set_fill_color(const ColorValue& c)
{
    // The same rule as for the stroke color: a pending fill color space forces the mark even
    // though the stored color stays as it is.
    bool equal = colors_equal(c, pack_->fill_color);
    if (equal && !(pack_->marks & mark_fill_color_space))
        return;
    GraphicsStatePack& p = writable();
    if (!equal)
        p.fill_color = c;
    p.marks |= mark_fill_color;
}

void GraphicsState::set_alpha_is_shape(bool ais)
{
    if (ais == pack_->ext.alpha_is_shape)
        return;
    GraphicsStatePack& p = writable();
    p.ext.alpha_is_shape = ais;
    // The ext marks are kept apart from the main ones because commit turns these parameters into
    // an ExtGState resource, not into operators of their own.
    p.ext.marks |= mark_alpha_is_shape;
}

void GraphicsState::set_stroke_alpha(double a)
{
    double cur = pack_->ext.stroke_alpha;
    // Here the current value is the reference, unlike in set_line_width: starting from 0, every
    // nonzero alpha is stored.
    if (std::fabs(cur) * k_tolerance >= std::fabs(cur - a))
        return;
    GraphicsStatePack& p = writable();
    p.ext.stroke_alpha = a;
    p.ext.marks |= mark_stroke_alpha;
}

void GraphicsState::set_fill_alpha(double a)
{
    double cur = pack_->ext.fill_alpha;
    if (std::fabs(cur) * k_tolerance >= std::fabs(cur - a))
        return;
    GraphicsStatePack& p = writable();
    p.ext.fill_alpha = a;
    p.ext.marks |= mark_fill_alpha;
}

void GraphicsState::set_transfer_function(int handle)
{
    if (handle == pack_->ext.transfer_function)
        return;
    GraphicsStatePack& p = writable();
    p.ext.transfer_function = handle;
    p.ext.marks |= mark_transfer_function;
}

// The stack starts with one default state, and committed_ starts with the same defaults, so the
// first commit writes only what differs from them.
GraphicsStateStack::GraphicsStateStack(IDocServices& doc, ObjFmtBasic& fmt)
    : doc_(doc), states_(1), fmt_(fmt)
{
}

void GraphicsStateStack::save()
{
    // The copy shares the pack, marks included; values are duplicated only when a setter next
    // changes one of the two states.
    states_.push_back(states_.back());
}

void GraphicsStateStack::restore()
{
    // The last state is the initial one, with no matching save. Above it, changes that were set
    // but not committed vanish with the popped state.
    if (states_.size() == 1)
        throw exception_invalid_operation(msg_no_state_to_restore());
    states_.pop_back();
    // Q brings back what the matching q saved, and save committed first.
    committed_ = states_.back().pack();
}

int GraphicsStateStack::commit()
{
    GraphicsState& cur = states_.back();
    if (!cur.has_pending_changes())
        return 0;
    const GraphicsStatePack& p = cur.pack();
    // Setting the line width from 1 to 2 and back to 1 leaves a mark but no difference, so nothing
    // is written. The mark stays and is handled by the next commit that finds a difference.
    if (committed_.same_parameters(p))
        return 0;
    committed_ = p;
    if (p.marks) {
        double v;
        if (p.marks & mark_line_width) {
            v = p.line_width;
            fmt_.write_operation(op_w, &v, 1);
        }
        if (p.marks & mark_dash)
            fmt_.write_dash(p.dash.data(), p.dash.size(), p.dash_phase);
        if (p.marks & mark_miter_limit) {
            v = p.miter_limit;
            fmt_.write_operation(op_M, &v, 1);
        }
        if (p.marks & mark_line_cap) {
            fmt_.check_operator(op_J);
            fmt_.integer(p.line_cap);
            fmt_.write_operator(op_J);
        }
        if (p.marks & mark_line_join) {
            fmt_.check_operator(op_j);
            fmt_.integer(p.line_join);
            fmt_.write_operator(op_j);
        }
        // Tf names the font through its dictionary id, so a missing font or one whose id is 0 has
        // nothing to write.
        if ((p.marks & mark_font) && p.font && p.font->font_dictionary_id() != 0) {
            fmt_.check_operator(op_Tf);
            fmt_.resource_name("fn", static_cast<unsigned>(p.font->font_dictionary_id()));
            fmt_.space();
            fmt_.real(p.font->font_size());
            fmt_.write_operator(op_Tf);
        }
        write_colors(p);
        cur.clear_main_marks();
    }
    if (p.ext.marks) {
        // p refers to the pack itself, so its marks may be cleared only after the registry has
        // received them with p.ext.
        int id = doc_.resource_management().ext_gstates().register_ext_gstate(p.ext);
        cur.clear_ext_marks();
        return id;
    }
    return 0;
}

void GraphicsStateStack::write_colors(const GraphicsStatePack& p)
{
    // Both spaces go out before the colors, since CS and cs reset the current color and would undo
    // one written earlier.
    if (p.marks & mark_stroke_color_space)
        write_color_space(p.stroke_color_space, op_CS);
    if (p.marks & mark_fill_color_space)
        write_color_space(p.fill_color_space, op_cs);
    if (p.marks & mark_stroke_color)
        write_color(p.stroke_color_space, p.stroke_color, op_SC, op_SCN);
    if (p.marks & mark_fill_color)
        write_color(p.fill_color_space, p.fill_color, op_sc, op_scn);
}

void GraphicsStateStack::write_color_space(int handle, ContentOp op)
{
    const char* device = nullptr;
    switch (handle) {
        case cs_device_rgb:
            device = "DeviceRGB";
            break;
        case cs_device_cmyk:
            device = "DeviceCMYK";
            break;
        case cs_device_gray:
            device = "DeviceGray";
            break;
        case cs_pattern:
            device = "Pattern";
            break;
        default:
            // Below the first registered handle only the four cases above are spaces. Handle 0,
            // "not set", ends here too, as do combinations such as 3 or 5.
            if (handle < cs_first_registered)
                throw exception_internal_error();
    }
    fmt_.check_operator(op);
    if (device)
        fmt_.name(device);
    else
        fmt_.resource_name("cs", static_cast<unsigned>(handle));
    fmt_.write_operator(op);
}

int space_component_count(int space, IDocServices& doc)
{
    int kind = space & cs_kind_mask;
    bool is_pattern = (kind & cs_pattern) != 0;
    // Removing the pattern bit leaves the underlying family: 9 becomes 1, an RGB space with 3
    // components, while plain 8 becomes 0.
    int family = is_pattern ? kind & ~cs_pattern : kind;
    if (is_pattern && family == 0)
        return 0;  // a colored pattern: the name alone
    switch (family) {
        case cs_device_rgb:
        case cs_cal_rgb:
        case cs_lab:
            return 3;
        case cs_device_cmyk:
            return 4;
        case cs_indexed:
            return -1;
        case cs_icc_based:
            return doc.color_space_components(space);
        // Gray families end here, and so does 0, a space that was never set.
        default:
            return 1;
    }
}

void GraphicsStateStack::write_color(int space, const ColorValue& c, ContentOp plain,
                                     ContentOp pattern)
{
    int kind = space & cs_kind_mask;
    bool is_pattern = (kind & cs_pattern) != 0;
    ContentOp op = is_pattern ? pattern : plain;
    fmt_.check_operator(op);
    // Missing components are 0, extra ones are dropped (the canvas refuses
    // both; a pattern's own components are its caller's).
    int n = space_component_count(space, doc_);
    if (n < 0) {
        // An index into the lookup table, truncated toward zero.
        double idx = std::trunc(c.components[0]);
        // The limits come before the cast because converting a double outside the range of int is
        // undefined. An index of 2.9 is written as 2.
        fmt_.integer(idx >= 2147483647.0    ? 2147483647
                     : idx <= -2147483647.0 ? -2147483647
                                            : static_cast<int>(idx));
    } else {
        int have = c.component_count();
        // A one-component color 0.5 in an RGB space is written as 0.5 0 0. The bound of 4 also
        // holds when an ICC space reports more components.
        for (int i = 0; i < n && i < 4; ++i) {
            if (i)
                fmt_.space();
            fmt_.real(i < have ? c.components[i] : 0.0);
        }
    }
    if (is_pattern) {
        // An uncolored pattern has its components in front of the name and needs a separator; a
        // colored one has the name alone.
        if (n != 0)
            fmt_.space();
        fmt_.resource_name("pt", static_cast<unsigned>(c.pattern));
    }
    fmt_.write_operator(op);
}

}  // namespace pdf
}  // namespace kest
