// The color space manager of a document: registers color space objects,
// hands out their handles and parses color space option strings such as
// "srgb", "calrgb; white=0.9505,1.089; gamma=2.2,2.2,2.2" or
// "rgb; palette=255,0,0,0,0,255".
#ifndef FOLVANE_RESOURCES_COLOR_COLOR_SPACE_MAN_IMPL_H
#define FOLVANE_RESOURCES_COLOR_COLOR_SPACE_MAN_IMPL_H

#include "resources/color/color_space.h"

#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kest {
namespace resources {

struct color_space_load_result {
    color_space_handle handle;
    // The space under an Indexed one the option string made; 0 otherwise.
    color_space_handle base;
};

class IColorSpaceMan {
public:
    // Checks the space (IColorSpace::check), stores a copy of it and returns
    // its handle: its kind | (registry size << 9).
    virtual color_space_handle register_color_space(const IColorSpace& space) = 0;
    // Parses a color space option string and returns the handle of the
    // space it names, registering new spaces on the way. Throws
    // err_invalid_value "Invalid color space specification." for a text
    // without a family keyword, a value count other than the option
    // requires, "icc" without "components" or "profile", "by-id" without
    // "id", and an incomplete space; "Invalid argument." for values the
    // space does not accept; the option-string errors for unknown words and
    // numbers that are none. Spaces registered before a failure (the base
    // of a failing palette) stay registered.
    virtual color_space_load_result color_space_load(const char* spec) = 0;
    // Registers an Indexed space of count lookup bytes over base. Throws
    // "Invalid argument." for count 0, a base that is Indexed or a pattern
    // space, or more bytes than 256 colors of the base take.
    virtual color_space_handle define_indexed(color_space_handle base, const std::uint8_t* bytes,
                                              std::size_t count) = 0;
    // New, empty spaces, not registered.
    virtual boost::intrusive_ptr<ICIELab> create_cielab() = 0;
    virtual boost::intrusive_ptr<ICIECalGray> create_calgray() = 0;
    virtual boost::intrusive_ptr<ICIECalRGB> create_calrgb() = 0;
    virtual boost::intrusive_ptr<IICCBased> create_icc() = 0;
    virtual boost::intrusive_ptr<IPalette> create_palette() = 0;
    // The registered space of a handle. Throws err_invalid_value "Invalid
    // object handle." for a handle with no registered space at its
    // position, or whose family bits are not those of that space.
    virtual IColorSpace& color_space_by_handle(color_space_handle h) const = 0;
    // The number of components of a color in the space; for a pattern
    // space over an underlying one, the underlying space's. -1 when not
    // known: the colored Pattern space, unknown handles.
    virtual int num_components(color_space_handle h) const = 0;

    // An ICC-based space of components over the profile bytes, registered:
    // the built-in sRGB profile, or a copy of size bytes (an image file's
    // embedded profile, which its reader releases).
    color_space_handle register_srgb();
    color_space_handle register_icc_copy(int components, const std::uint8_t* bytes,
                                         std::uint32_t size);

    virtual ~IColorSpaceMan() = default;

protected:
    color_space_handle register_icc(int components,
                                    boost::shared_ptr<kstd::IStreamInput> profile);
};

class ColorSpaceManImpl : public IColorSpaceMan {
public:
    ColorSpaceManImpl() = default;
    ColorSpaceManImpl(const ColorSpaceManImpl&) = delete;
    ColorSpaceManImpl& operator=(const ColorSpaceManImpl&) = delete;

    color_space_handle register_color_space(const IColorSpace& space) override;
    color_space_load_result color_space_load(const char* spec) override;
    color_space_handle define_indexed(color_space_handle base, const std::uint8_t* bytes,
                                      std::size_t count) override;
    boost::intrusive_ptr<ICIELab> create_cielab() override;
    boost::intrusive_ptr<ICIECalGray> create_calgray() override;
    boost::intrusive_ptr<ICIECalRGB> create_calrgb() override;
    boost::intrusive_ptr<IICCBased> create_icc() override;
    boost::intrusive_ptr<IPalette> create_palette() override;
    IColorSpace& color_space_by_handle(color_space_handle h) const override;
    int num_components(color_space_handle h) const override;

    std::size_t size() const { return spaces_.size(); }

private:
    void check_palette_size(color_space_handle base, std::size_t count) const;

    std::vector<color_space_ptr> spaces_;
};

}  // namespace resources
}  // namespace kest

#endif
