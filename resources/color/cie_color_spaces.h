// The CIE-based color spaces of PDF (PDF Reference 4.5.4): CalGray, CalRGB
// and Lab, each a white point with optional black point and its family's
// own parameters.
#ifndef FOLVANE_RESOURCES_COLOR_CIE_COLOR_SPACES_H
#define FOLVANE_RESOURCES_COLOR_CIE_COLOR_SPACES_H

#include "resources/color/color_space.h"

namespace kest {
namespace resources {

// The values the three families share. They sit in a struct of their own so that a family's fields
// can be copied as one value when a space is cloned.
struct cie_point_fields {
    // X and Z only, as Y is fixed at 1; white[1] is therefore Z, not Y.
    double white[2] = {cs_unset, cs_unset};
    // X, Y and Z; may stay unset, since check asks only for the white point.
    double black[3] = {cs_unset, cs_unset, cs_unset};
};

// The white and black point part of the three families.
template <class Interface, class Fields>
class CIEBaseImpl : public Interface {
public:
    void white_point(double x, double z) override;
    void black_point(double x, double y, double z) override;
    // Points into this object: valid only while the space lives, and later setter calls show
    // through it.
    const double* white() const override { return fields_.white; }
    const double* black() const override { return fields_.black; }
    // Throws "Invalid color space specification." without a white point.
    void check() const override;

protected:
    // Protected, as only the family classes build on this part: the default form starts with every
    // field unset, the other takes over the fields of a space being cloned.
    CIEBaseImpl() = default;
    explicit CIEBaseImpl(const Fields& f) : fields_(f) {}

    // The derived struct of the family, so the setters here and those of the family class work on
    // the same object.
    Fields fields_;
};

// One gamma for the single gray component.
struct cal_gray_fields : cie_point_fields {
    double gamma = cs_unset;
};

// The gray family: adds gamma to the shared points, and passes itself to the visitor under its own
// interface, so a visitor needs no cast.
class CIECalGrayImpl : public CIEBaseImpl<ICIECalGray, cal_gray_fields> {
public:
    CIECalGrayImpl() = default;
    explicit CIECalGrayImpl(const cal_gray_fields& f) : CIEBaseImpl(f) {}

    void accept(IColorSpaceVisitor& v) override { v.visit_cal_gray(*this); }
    int kind() const override { return csk_cal_gray; }
    int num_components() const override { return 1; }
    color_space_ptr clone() const override;
    void gamma(double g) override;
    double gamma_value() const override { return fields_.gamma; }
};

struct cal_rgb_fields : cie_point_fields {
    // One each for the R, G and B components, set together.
    double gamma[3] = {cs_unset, cs_unset, cs_unset};
    // Each element is listed because an initializer left out would be 0, which counts as set.
    double matrix[9] = {cs_unset, cs_unset, cs_unset, cs_unset, cs_unset,
                        cs_unset, cs_unset, cs_unset, cs_unset};
};

// The RGB family, with three gammas and a matrix, each optional and set independently of the
// other.
class CIECalRGBImpl : public CIEBaseImpl<ICIECalRGB, cal_rgb_fields> {
public:
    CIECalRGBImpl() = default;
    explicit CIECalRGBImpl(const cal_rgb_fields& f) : CIEBaseImpl(f) {}

    void accept(IColorSpaceVisitor& v) override { v.visit_cal_rgb(*this); }
    int kind() const override { return csk_cal_rgb; }
    int num_components() const override { return 3; }
    color_space_ptr clone() const override;
    void gamma(double r, double g, double b) override;
    void matrix(const double* m) override;
    const double* gamma_values() const override { return fields_.gamma; }
    const double* matrix_values() const override { return fields_.matrix; }
};

struct lab_fields : cie_point_fields {
    // In the order a_min, a_max, b_min, b_max.
    double range[4] = {cs_unset, cs_unset, cs_unset, cs_unset};
};

// The Lab family: its own parameter is the range of a and b, and it has no gamma.
class CIELabImpl : public CIEBaseImpl<ICIELab, lab_fields> {
public:
    CIELabImpl() = default;
    explicit CIELabImpl(const lab_fields& f) : CIEBaseImpl(f) {}

    void accept(IColorSpaceVisitor& v) override { v.visit_lab(*this); }
    int kind() const override { return csk_lab; }
    int num_components() const override { return 3; }
    color_space_ptr clone() const override;
    void range(double a_min, double a_max, double b_min, double b_max) override;
    const double* range_values() const override { return fields_.range; }
};

}  // namespace resources
}  // namespace kest

#endif
