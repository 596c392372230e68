// Shading patterns (PDF Reference 4.6.3): a pattern that paints one
// shading, usable as a stroking or filling color; its shading also paints
// the clipping area with " sh ".
#ifndef FOLVANE_PDF_CANVAS_SHADING_PATTERN_IMPL_H
#define FOLVANE_PDF_CANVAS_SHADING_PATTERN_IMPL_H

#include "pdf/canvas/pattern_base.h"
#include "pdf/objects/indirect_object.h"

#include <boost/noncopyable.hpp>
#include <vector>

namespace kest {
namespace pdf {

// What the pattern visitors see of a shading pattern.
class ShadingPattern : public IndirectObjectImpl, public PatternBase {
public:
    bool accept(IVisitor& v) override { return v.visit_shading_pattern(*this); }
    virtual int shading_handle() const = 0;

protected:
    ShadingPattern(IDocServices& doc, const char* spec) : IndirectObjectImpl(doc), PatternBase(spec)
    {
    }
};

class ShadingPatternImpl final : public ShadingPattern, private boost::noncopyable {
public:
    // The pattern of shading handle shading; reads the pattern's "matrix"
    // (optional, exactly 6 values) from spec. Throws err_invalid_value
    // "Invalid shading pattern specification." caused by what went wrong.
    ShadingPatternImpl(IDocServices& doc, const char* spec, int shading);

    int shading_handle() const override { return shading_; }

protected:
    // Writes the shading first when it was not yet.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    int shading_;
    object_ref shading_ref_{-1, 0};
};

// Builds the shading and its pattern from one option string, over the
// color space handle and the function handles (in order; at least one,
// else err_invalid_value "Invalid argument."). The shading joins the
// shading list, the pattern the pattern list; returns the pattern handle.
// Throws as ShadingImpl and ShadingPatternImpl do; when only the pattern
// fails, the shading stays in its list, unreferenced and never written.
int add_shading_pattern(IDocServices& doc, const char* spec, int color_space,
                        const std::vector<int>& functions);

}  // namespace pdf
}  // namespace kest

#endif
