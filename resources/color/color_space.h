// Color spaces: the handle scheme and the color space objects a document
// registers (CIE-based, ICC-based, indexed and pattern spaces over an
// underlying space). Device spaces and the plain Pattern space need no
// object and have fixed handles.
//
// A handle keeps the family in its low 9 bits and the 1-based position of
// the space in the document's registry above them (0 for the fixed
// handles): the first registered space, an ICCBased one, has the handle
// 256 + (1 << 9) = 768. A handle with the bit of value 8 set is a pattern
// space; 8 alone is the colored Pattern space.
#ifndef FOLVANE_RESOURCES_COLOR_COLOR_SPACE_H
#define FOLVANE_RESOURCES_COLOR_COLOR_SPACE_H

#include <folvane/refcounted.h>

#include "foundation/stream_interfaces.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace kest {
namespace resources {

// The family bits of a handle.
enum ColorSpaceKind {
    csk_device_rgb = 1,
    csk_device_cmyk = 2,
    csk_device_gray = 4,
    csk_pattern = 8,
    csk_lab = 16,
    csk_cal_gray = 32,
    csk_cal_rgb = 64,
    csk_indexed = 128,
    csk_icc_based = 256,
};

typedef int color_space_handle;

enum {
    cs_kind_bits = 9,
    cs_kind_mask = 0x1ff,
    // Handles below this one name device spaces (or nothing) and need no
    // resource.
    cs_first_registered = 9,
};

inline int cs_kind(color_space_handle h)
{
    return h & cs_kind_mask;
}
// The 1-based registry position; 0 for the fixed handles.
inline std::uint32_t cs_position(color_space_handle h)
{
    return static_cast<std::uint32_t>(h) >> cs_kind_bits;
}
inline bool is_pattern_space(color_space_handle h)
{
    return (h & csk_pattern) != 0;
}
inline bool is_indexed_space(color_space_handle h)
{
    return cs_kind(h) == csk_indexed;
}
// DeviceRGB, DeviceCMYK or DeviceGray.
inline bool is_device_space(color_space_handle h)
{
    return h == csk_device_rgb || h == csk_device_cmyk || h == csk_device_gray;
}
// The PDF name of a device space ("DeviceRGB", ...), or null.
const char* device_space_name(color_space_handle h);

// The value of a double that was not set.
constexpr double cs_unset = std::numeric_limits<double>::infinity();
// The component count of an ICC profile's data color space (its header's
// field at 16, ICC.1 7.2.6): 1 (GRAY), 3 (RGB) or 4 (CMYK); 0 for another
// space or fewer bytes than a header's 128.
int icc_data_components(const std::uint8_t* profile, std::size_t size);

inline bool cs_is_set(double v)
{
    return v != cs_unset;
}

class IColorSpace;
class ICIECalGray;
class ICIECalRGB;
class ICIELab;
class IICCBased;
class IPalette;
class PatternColorSpace;

typedef boost::intrusive_ptr<IColorSpace> color_space_ptr;

class IColorSpaceVisitor {
public:
    virtual void visit_icc_based(IICCBased& cs) = 0;
    virtual void visit_pattern(PatternColorSpace& cs) = 0;
    virtual void visit_cal_gray(ICIECalGray& cs) = 0;
    virtual void visit_cal_rgb(ICIECalRGB& cs) = 0;
    virtual void visit_lab(ICIELab& cs) = 0;
    virtual void visit_indexed(IPalette& cs) = 0;

protected:
    ~IColorSpaceVisitor() = default;
};

// A color space object; counted, owned by whoever holds a color_space_ptr.
// Setters throw err_invalid_value "Invalid argument." for values PDF does
// not allow and leave the space unchanged.
class IColorSpace : public IRefCounted {
public:
    virtual void accept(IColorSpaceVisitor& v) = 0;
    // Throws err_invalid_value "Invalid color space specification." when
    // the space lacks what PDF requires of it.
    virtual void check() const = 0;
    // The family (ColorSpaceKind); for a pattern space over an underlying
    // space the underlying family plus csk_pattern.
    virtual int kind() const = 0;
    // The number of color components; -1 while unknown (an ICC space
    // without a count).
    virtual int num_components() const = 0;
    // An independent copy.
    virtual color_space_ptr clone() const = 0;
};

// White and black point, common to the CIE-based spaces. The white point's
// Y is 1 (PDF Reference 4.5.4).
class ICIELabBase : public IColorSpace {
public:
    // Throws "Invalid argument." when x or z is below 1e-8.
    virtual void white_point(double x, double z) = 0;
    // Throws "Invalid argument." when a value is negative.
    virtual void black_point(double x, double y, double z) = 0;
    // X and Z; cs_unset when not set.
    virtual const double* white() const = 0;
    // X, Y, Z; cs_unset when not set.
    virtual const double* black() const = 0;
};

class ICIECalGray : public ICIELabBase {
public:
    // Throws "Invalid argument." when g is below 1e-8.
    virtual void gamma(double g) = 0;
    virtual double gamma_value() const = 0;
};

class ICIECalRGB : public ICIELabBase {
public:
    // Throws "Invalid argument." when a value is below 1e-8.
    virtual void gamma(double r, double g, double b) = 0;
    // Nine values, row by row as PDF lists them.
    virtual void matrix(const double* m) = 0;
    // Three values; cs_unset when not set.
    virtual const double* gamma_values() const = 0;
    // Nine values; cs_unset when not set.
    virtual const double* matrix_values() const = 0;
};

class ICIELab : public ICIELabBase {
public:
    // Throws "Invalid argument." when a_min > a_max or b_min > b_max.
    virtual void range(double a_min, double a_max, double b_min, double b_max) = 0;
    // Four values; cs_unset when not set.
    virtual const double* range_values() const = 0;
};

class IICCBased : public IColorSpace {
public:
    // Throws "Invalid argument." unless n is 1, 3 or 4.
    virtual void components(int n) = 0;
    // The profile is read from this file when the color space object is
    // written; its header is checked now. Throws "Invalid argument." when
    // nothing exists at name, it is a directory, or it does not start with
    // an ICC profile header (a size of at least 128 bytes that the file
    // holds, the signature 'acsp'); the errors of reading it pass through.
    // The file's size and hash are recorded: when it is written, a file
    // that no longer holds those bytes raises "Invalid color space
    // specification." caused by err_io_error "File changed after it was
    // loaded.". Replaces a profile stream.
    virtual void profile_file(const std::string& name) = 0;
    // The profile is read from this stream (from its start) when the color
    // space object is written; copies of the space share it. Throws
    // err_invalid_value "Null pointer." for a null stream. Replaces a
    // profile file.
    virtual void profile_stream(boost::shared_ptr<kstd::IStreamInput> stream) = 0;
    // The space a reader may use instead of the profile. Throws "Invalid
    // argument." for 0 or a pattern space.
    virtual void alternate(color_space_handle h) = 0;

    virtual const std::string& profile_file_name() const = 0;
    // The input of the profile file, which proves its bytes unchanged
    // (kstd::verify_input once read).
    virtual boost::shared_ptr<kstd::IStreamInput> open_profile_file() const = 0;
    virtual const boost::shared_ptr<kstd::IStreamInput>& profile_input() const = 0;
    // 0 when none.
    virtual color_space_handle alternate_space() const = 0;
};

class IPalette : public IColorSpace {
public:
    // count bytes of lookup table over base. Throws "Invalid argument." for
    // count 0, a null table, or a base that is Indexed or a pattern space.
    virtual void set_palette(color_space_handle base, const std::uint8_t* bytes,
                             std::size_t count) = 0;
    // 0 while unset.
    virtual color_space_handle base_space() const = 0;
    virtual const std::vector<std::uint8_t>& lookup() const = 0;
    // Frees the table once it is written.
    virtual void release_lookup() = 0;
};

// The space of uncolored patterns: a pattern space over an underlying one,
// whose components a color gives besides the pattern.
class PatternColorSpace : public IColorSpace {
public:
    // A new counted space; underlying_components as the manager reports
    // them for underlying.
    static boost::intrusive_ptr<PatternColorSpace> create(color_space_handle underlying,
                                                          int underlying_components);

    void accept(IColorSpaceVisitor& v) override { v.visit_pattern(*this); }
    // Throws "Invalid color space specification." for an underlying space 0
    // or a pattern space.
    void check() const override;
    int kind() const override { return cs_kind(underlying_) | csk_pattern; }
    int num_components() const override { return underlying_components_; }
    color_space_ptr clone() const override;

    color_space_handle underlying() const { return underlying_; }

protected:
    PatternColorSpace(color_space_handle underlying, int underlying_components);

private:
    color_space_handle underlying_;
    int underlying_components_;
};

}  // namespace resources
}  // namespace kest

#endif
