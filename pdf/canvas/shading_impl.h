// ShadingImpl: a smooth shading dictionary (PDF Reference 4.6.3) of type 1
// (function-based), 2 (axial) or 3 (radial), made from an option string
// such as "axial; coords=0,0,200,0; extend=1,1". Kept in the document's
// shading list and written on its first reference, after its functions
// and color space.
#ifndef FOLVANE_PDF_CANVAS_SHADING_IMPL_H
#define FOLVANE_PDF_CANVAS_SHADING_IMPL_H

#include "pdf/objects/indirect_object.h"

#include <boost/noncopyable.hpp>
#include <vector>

namespace kest {
namespace pdf {

class ShadingImpl : public IndirectObjectImpl, private boost::noncopyable {
public:
    // Throws err_invalid_value "Cannot use this color space for the shading
    // pattern." for a pattern or Indexed color space, and "Invalid shading
    // pattern specification." caused by the parser's error, "Required
    // option not specified.", "Incorrect option lenght." or "Unknown
    // shading pattern type." (no type keyword). Functions and color space
    // are checked when the shading is written.
    ShadingImpl(IDocServices& doc, const char* spec, int color_space,
                const std::vector<int>& functions);

    int shading_type() const { return type_; }

protected:
    // Writes the functions and the color space first. An unknown function
    // or color space handle fails with err_invalid_value "Invalid object
    // handle.", a color space below 9 that is no device space with
    // err_internal_error.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    void parse(const char* spec);

    std::vector<int> functions_;
    std::vector<object_ref> function_refs_;
    int color_space_;
    object_ref color_space_ref_{-1, 0};
    int type_ = 0;
    std::vector<double> bbox_;
    std::vector<double> background_;
    std::vector<double> domain_;
    std::vector<double> coords_;
    unsigned extend_[2] = {0, 0};
    std::vector<double> matrix_fun_;
    bool has_extend_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
