// ImageDataBase: the values of an image as the image XObject writer reads
// them, held once for both kinds of image: a definition of raw samples
// (ImageSpecImpl, which is its own image once loaded) and an image read from
// a file (ImageFilterData).
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_DATA_BASE_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_DATA_BASE_H

#include "resources/images/image_data.h"

namespace kest {
namespace resources {

class ImageDataBase : public IImageData {
public:
    // IImage
    unsigned width() const override { return width_; }
    unsigned height() const override { return height_; }
    unsigned bits_per_component() const override { return bits_; }
    double dpi_x() const override { return dpi_x_; }
    double dpi_y() const override { return dpi_y_; }

    // IImageData
    int format() const override { return format_; }
    int color_space() const override { return color_space_; }
    int alternate_for_printing() const override { return alternate_; }
    int rendering_intent() const override { return intent_; }
    const decode_list& decode() const override { return decode_; }
    int interpolate() const override { return interpolate_; }
    double gamma() const override { return gamma_; }
    bool has_gamma() const override { return gamma_ >= 1e-8; }
    int mask_type() const override
    {
        if (image_mask_ != 0)
            return mask_image;
        return color_key_.count ? mask_color_key : mask_none;
    }
    const color_key_list& color_key_mask() const override { return color_key_; }
    int image_mask() const override { return image_mask_; }
    boost::shared_ptr<kstd::IStreamInput> open_input() override { return source_.open(); }
    image_source source() const override { return source_; }
    void set_id(unsigned id) override { id_ = id; }
    unsigned id() const override { return id_; }

protected:
    int format_ = 0;
    unsigned width_ = 0;
    unsigned height_ = 0;
    int color_space_ = 0;
    unsigned bits_ = 0;
    double dpi_x_ = 0;
    double dpi_y_ = 0;
    double gamma_ = 0;
    int intent_ = -1;
    decode_list decode_;
    int interpolate_ = 2;
    int alternate_ = 0;
    color_key_list color_key_;
    int image_mask_ = 0;
    unsigned id_ = 0;
    image_source source_;
};

}  // namespace resources
}  // namespace kest

#endif
