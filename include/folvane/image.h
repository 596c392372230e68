// Images: definitions (IImageDef) describe raw samples or a PNG or JPEG
// file or byte block; IDocument::image_load turns a definition into an
// image (IImage) that ICanvas::image and scaled_image draw. Image masks
// (IImageMask) are described the same way and registered with
// IDocument::register_image_mask for a mask id that definitions refer to.
//
// Definitions and images are owned by the document that made them and die
// with it; the caller never releases them. Image masks are counted: hold
// them through image_mask_ptr; a registered mask stays alive in the
// document after the caller releases it.
#ifndef FOLVANE_IMAGE_H
#define FOLVANE_IMAGE_H

#include <folvane/api.h>
#include <folvane/refcounted.h>

#include <boost/intrusive_ptr.hpp>

namespace kest {

class IImage;

// Image formats of IImageDef::format and IDocument::image_load_file.
enum image_format {
    image_format_detect = 0,  // from the first bytes: PNG or JPEG
    image_format_raw = 1,     // samples given by the caller
    image_format_png = 2,
    image_format_jpeg = 3,
};

// What an image is made of. Nothing is checked before image_load except
// where an operation says so; a definition that fails to load stays
// pending and may be corrected and loaded again. After a successful load
// the definition must not be used.
class FOLVANE_API IImageDef : public INotRefCounted {
public:
    // Reads the image from this file (UTF-8 name) when it is loaded and
    // again when it is written; drops bytes given with data.
    virtual void file_name(const char* name) = 0;
    // Appends length bytes (copied) to the image's data and forgets a file
    // name. Raw samples are rows of width x components x bits, each row
    // padded to a whole byte, 16-bit samples big-endian.
    virtual void data(const void* bytes, unsigned length) = 0;
    // Pixels; raw images only (PNG and JPEG give their own).
    virtual void dimensions(unsigned width, unsigned height) = 0;
    // A color space handle (IDocument::color_space_load, or 1 DeviceRGB, 2
    // DeviceCMYK, 4 DeviceGray). Needed by raw images; replaces the one a
    // PNG or JPEG file implies.
    virtual void color_space(int handle) = 0;
    // 1, 2, 4, 8 or 16; anything else throws err_invalid_value "Invalid
    // argument." and keeps the old value. Raw images only; an Indexed
    // color space always takes 8.
    virtual void bits_per_component(unsigned bits) = 0;
    // An image_format value; 0 detects PNG or JPEG from the data.
    virtual void format(int format) = 0;
    // The resolution, which sets the size drawn (width x 72 / x points);
    // 0 takes the file's, else the profile's images.default_dpi.
    virtual void dpi(double x, double y) = 0;
    // Nonzero on, 0 off; unset follows the profile's images.interpolated.
    virtual void interpolate(int flag) = 0;
    // The PDF /Decode array: a pair of finite numbers per component, so
    // at most 8 values. Throws err_invalid_value "Invalid argument." for
    // an odd length, more than 8 values or a NaN or infinity; image_load
    // throws it for a count other than twice the color space's components.
    virtual void decode(const double* values, unsigned length) = 0;
    // A color key mask: ranges of sample values (low, high per component)
    // drawn transparent; PDF 1.3 and later. Throws "Invalid argument." for
    // an odd length or more than 8 values; image_load throws it for a
    // count other than twice the components, or a key above 2^bpc - 1.
    virtual void color_key_mask(const unsigned* values, unsigned length) = 0;
    // Gamma correction applied when the image is drawn (through a transfer
    // function, PDF 1.3 and later). Throws err_invalid_value "Invalid
    // argument." for a value below 1e-8.
    virtual void gamma(double value) = 0;
    // An image of the same document shown instead when printing (PDF 1.3);
    // the document checks the version when it writes the image. Throws
    // err_invalid_value "Null pointer." for null.
    virtual void alternate_for_printing(IImage* image) = 0;
    // A mask id from IDocument::register_image_mask: a stencil mask (1-bit
    // masks in PDF 1.3) or a soft mask (PDF 1.4 and later). Wins over a
    // color key mask.
    virtual void image_mask(int mask_id) = 0;
    // 0 AbsoluteColorimetric, 1 RelativeColorimetric, 2 Saturation, 3
    // Perceptual; -1 (unset) follows the profile's images.intent.
    virtual void rendering_intent(int intent) = 0;

protected:
    ~IImageDef() = default;
};

// A loaded image. Owned by the document; drawn by ICanvas::image.
class FOLVANE_API IImage : public INotRefCounted {
public:
    // The image's width and height in pixels.
    virtual unsigned width() const = 0;
    virtual unsigned height() const = 0;
    // The bits of each color component of a sample: 1, 2, 4, 8 or 16.
    virtual unsigned bits_per_component() const = 0;
    // The resolution drawn at: the definition's, the file's, or
    // images.default_dpi.
    virtual double dpi_x() const = 0;
    virtual double dpi_y() const = 0;

protected:
    ~IImage() = default;
};

// An image mask: a grayscale (1 to 16 bits) image of its own, of raw
// samples from data or a file, that a definition refers to by its mask id.
class FOLVANE_API IImageMask : public IRefCounted {
public:
    // As IImageDef::file_name and IImageDef::data.
    virtual void file_name(const char* name) = 0;
    virtual void data(const void* bytes, unsigned length) = 0;
    virtual void dimensions(unsigned width, unsigned height) = 0;
    // Bits per sample; a 1-bit mask is a stencil mask in PDF 1.3.
    virtual void bit_depth(unsigned bits) = 0;
    // The /Decode array of the mask. Throws err_invalid_value "Invalid
    // argument." for a NaN or an infinity.
    virtual void decode(double low, double high) = 0;
    // Nonzero on, 0 off.
    virtual void interpolate(int flag) = 0;
    // The soft mask's /Matte: the color the image was premultiplied with,
    // a finite value per component of the image (at most 4; else "Invalid
    // argument.", and image_load throws it for another count than the
    // image's components). The mask must then have the image's dimensions.
    virtual void matte(const double* values, unsigned length) = 0;
};

// A counted reference to an image mask (IDocument::define_image_mask).
typedef boost::intrusive_ptr<IImageMask> image_mask_ptr;

}  // namespace kest

#endif
