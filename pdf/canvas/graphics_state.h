// The graphics state a canvas tracks: one complete parameter set
// (GraphicsStatePack), shared copy-on-write between the states of a
// canvas (GraphicsState), and the stack behind save and restore that also
// remembers what was last written (GraphicsStateStack). Parameters are
// written at commit points only, and only when they differ from what the
// content stream already set.
#ifndef FOLVANE_PDF_CANVAS_GRAPHICS_STATE_H
#define FOLVANE_PDF_CANVAS_GRAPHICS_STATE_H

#include "pdf/canvas/ext_gstate.h"
#include "pdf/text/gstate_font.h"

#include <boost/container/small_vector.hpp>
#include <boost/intrusive_ptr.hpp>
#include <cstddef>
#include <deque>

namespace kest {
namespace pdf {

class IDocServices;
class ObjFmtBasic;

// Two doubles are equal within tolerance when |b - a| <= |b| * 0.00001, b
// being the reference value.
bool equal_within_tolerance(double a, double b);

// A color: up to four components, a pattern, or both (uncolored patterns).
struct ColorValue {
    enum kind_t { one_component = 1, three_components = 2, four_components = 3, pattern_only = 7 };

    int pattern = 0;  // pattern handle; 0 = none
    double components[4] = {0, 0, 0, 0};
    int kind = one_component;

    // The number of components the kind carries.
    int component_count() const;
};

// Equal when kind and pattern are equal and the components the kind uses
// are equal within tolerance of reference's.
bool colors_equal(const ColorValue& value, const ColorValue& reference);

// The number of color components a color in space takes: the underlying
// space's for an uncolored pattern space, 0 for the colored Pattern space,
// -1 for an Indexed space (one component, an index). A space never set is
// the initial DeviceGray.
int space_component_count(int space, IDocServices& doc);

// Pending marks of the main part.
enum gstate_mark : unsigned {
    mark_line_width = 0x1,
    mark_dash = 0x2,
    mark_miter_limit = 0x4,
    mark_line_cap = 0x8,
    mark_line_join = 0x10,
    mark_font = 0x20,
    mark_stroke_color = 0x40,
    mark_fill_color = 0x80,
    mark_stroke_color_space = 0x100,
    mark_fill_color_space = 0x200,
};

typedef boost::container::small_vector<unsigned, 8> dash_array;

struct GraphicsStatePack {
    ExtGStatePart ext;

    double line_width = 1.0;
    dash_array dash;
    unsigned dash_phase = 0;
    double miter_limit = 10.0;
    int line_cap = 0;
    int line_join = 0;
    const IGStateFont* font = nullptr;
    ColorValue stroke_color;
    ColorValue fill_color;
    int stroke_color_space = 0;  // 0 = not set
    int fill_color_space = 0;
    unsigned marks = 0;

    // Parameter equality as commit sees it; reference is the current
    // state, whose values set the tolerance.
    bool same_parameters(const GraphicsStatePack& reference) const;
};

// A handle to a shared pack. Copies share it; a setter first makes the
// pack private to this state when another state shares it.
class GraphicsState {
public:
    GraphicsState();

    const GraphicsStatePack& pack() const { return *pack_; }
    bool shares_pack_with(const GraphicsState& other) const { return pack_ == other.pack_; }
    bool has_pending_changes() const { return pack_->marks != 0 || pack_->ext.marks != 0; }

    // Each setter ignores a value equal to the current one (within
    // tolerance for doubles) and otherwise stores it and sets its mark.
    void set_line_width(double w);
    void set_dash(const unsigned* array, std::size_t count, unsigned phase);
    void set_miter_limit(double m);
    void set_line_cap(int cap);
    void set_line_join(int join);
    void set_font(const IGStateFont* font);
    void set_stroke_color_space(int handle);
    void set_fill_color_space(int handle);
    // A color set while its color space change is pending is always
    // written, even when it equals the previous color.
    void set_stroke_color(const ColorValue& c);
    void set_fill_color(const ColorValue& c);
    void set_alpha_is_shape(bool ais);
    void set_stroke_alpha(double a);
    void set_fill_alpha(double a);
    void set_transfer_function(int handle);

    // Commit's access: clearing marks changes no parameter, so it needs no
    // private pack.
    void clear_main_marks() { pack_->marks = 0; }
    void clear_ext_marks() { pack_->ext.marks = 0; }

private:
    struct shared_pack : GraphicsStatePack {
        shared_pack() = default;
        explicit shared_pack(const GraphicsStatePack& p) : GraphicsStatePack(p) {}
        long refs = 0;
    };
    friend void intrusive_ptr_add_ref(shared_pack* p) { ++p->refs; }
    friend void intrusive_ptr_release(shared_pack* p)
    {
        if (--p->refs == 0)
            delete p;
    }

    GraphicsStatePack& writable();

    boost::intrusive_ptr<shared_pack> pack_;
};

// The states of one canvas: the current one on top, the saved ones below,
// and a copy of the parameters last written to the content stream.
class GraphicsStateStack {
public:
    // doc gives the ExtGState registry and the color space sizes; fmt is
    // the canvas's content formatter.
    GraphicsStateStack(IDocServices& doc, ObjFmtBasic& fmt);

    GraphicsState& current() { return states_.back(); }
    const GraphicsState& current() const { return states_.back(); }
    std::size_t depth() const { return states_.size(); }
    bool has_pending_changes() const { return current().has_pending_changes(); }

    // Pushes a copy of the current state (sharing its pack).
    void save();
    // Pops the current state; the state below becomes current and counts as
    // committed. Throws err_invalid_operation "There is no graphics state to
    // restore." when only the initial state is left.
    void restore();
    // Writes the pending parameters that differ from those last written and
    // returns the ExtGState id to apply with " gs ", or 0.
    int commit();

private:
    void write_colors(const GraphicsStatePack& p);
    void write_color_space(int handle, ContentOp op);
    void write_color(int space, const ColorValue& c, ContentOp plain, ContentOp pattern);

    IDocServices& doc_;
    std::deque<GraphicsState> states_;
    ObjFmtBasic& fmt_;
    // The parameters as the content stream has them. A value copy rather
    // than a shared pack: sharing would force a pack copy at the first
    // change after every commit.
    GraphicsStatePack committed_;
};

}  // namespace pdf
}  // namespace kest

#endif
