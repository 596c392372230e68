/*
 * Checks and stores the parameters of the CalGray, CalRGB and Lab spaces. Setters test their
 * arguments before storing the first of them, so a throw leaves fields_ as it was. check then
 * tells whether a white point was given, and clone carries fields_ into a new object.
 */
#include "resources/color/cie_color_spaces.h"

#include "foundation/messages.h"

#include <cmath>

namespace kest {
namespace resources {

namespace {

// PDF requires positive white point components and gammas; 1e-8 keeps
// values a reader would divide by away from zero.
const double k_min_positive = 1e-8;

// Every value must be a number; "not below" alone would let NaN through.
bool below(double v, double limit)
{
    return !(v >= limit);
}

void invalid_argument()
{
    throw exception_invalid_value(msg_invalid_argument());
}

}  // namespace

template <class Interface, class Fields>
void CIEBaseImpl<Interface, Fields>::white_point(double x, double z)
{
    // Infinity passes below but equals cs_unset, so storing it would make the point look missing.
    if (below(x, k_min_positive) || below(z, k_min_positive) || std::isinf(x) || std::isinf(z))
        invalid_argument();
    fields_.white[0] = x;
    fields_.white[1] = z;
}

template <class Interface, class Fields>
void CIEBaseImpl<Interface, Fields>::black_point(double x, double y, double z)
{
    if (below(x, 0) || below(y, 0) || below(z, 0) || std::isinf(x) || std::isinf(y) ||
        std::isinf(z))
        invalid_argument();
    fields_.black[0] = x;
    fields_.black[1] = y;
    fields_.black[2] = z;
}

template <class Interface, class Fields>
void CIEBaseImpl<Interface, Fields>::check() const
{
    // Testing X is enough, since white_point stores X and Z together or not at all.
    if (!cs_is_set(fields_.white[0]))
        throw exception_invalid_value(msg_invalid_color_space_spec());
}

// The member templates are defined in this source file, so the three families are instantiated
// here for other files to link against.
template class CIEBaseImpl<ICIECalGray, cal_gray_fields>;
template class CIEBaseImpl<ICIECalRGB, cal_rgb_fields>;
template class CIEBaseImpl<ICIELab, lab_fields>;

color_space_ptr CIECalGrayImpl::clone() const
{
    // The fields are plain numbers, so later setter calls on either object don't reach the other.
    return color_space_ptr(new RefCountImpl<CIECalGrayImpl, RefCountBase>(fields_));
}

void CIECalGrayImpl::gamma(double g)
{
    if (below(g, k_min_positive) || std::isinf(g))
        invalid_argument();
    fields_.gamma = g;
}

color_space_ptr CIECalRGBImpl::clone() const
{
    return color_space_ptr(new RefCountImpl<CIECalRGBImpl, RefCountBase>(fields_));
}

void CIECalRGBImpl::gamma(double r, double g, double b)
{
    // The loop finishes before the first store, so a bad b can't leave new r and g behind.
    for (double v : {r, g, b})
        if (below(v, k_min_positive) || std::isinf(v))
            invalid_argument();
    fields_.gamma[0] = r;
    fields_.gamma[1] = g;
    fields_.gamma[2] = b;
}

void CIECalRGBImpl::matrix(const double* m)
{
    if (!m)
        throw exception_invalid_value(msg_null_pointer());
    // Negative and zero entries are allowed, unlike in gamma; only NaN and the infinities are
    // refused.
    for (int i = 0; i < 9; ++i)
        if (!std::isfinite(m[i]))
            invalid_argument();
    for (int i = 0; i < 9; ++i)
        fields_.matrix[i] = m[i];
}

color_space_ptr CIELabImpl::clone() const
{
    return color_space_ptr(new RefCountImpl<CIELabImpl, RefCountBase>(fields_));
}

void CIELabImpl::range(double a_min, double a_max, double b_min, double b_max)
{
    for (double v : {a_min, a_max, b_min, b_max})
        if (!std::isfinite(v))
            invalid_argument();
    // Equal bounds pass, so a range such as 0 0 is accepted. NaN had to be ruled out first,
    // because it would make both comparisons false.
    if (a_min > a_max || b_min > b_max)
        invalid_argument();
    fields_.range[0] = a_min;
    fields_.range[1] = a_max;
    fields_.range[2] = b_min;
    fields_.range[3] = b_max;
}

}  // namespace resources
}  // namespace kest
