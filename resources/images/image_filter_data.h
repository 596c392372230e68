// ImageFilterData: an image loaded from a PNG or JPEG file through its
// format reader, with the settings of its definition.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_FILTER_DATA_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_FILTER_DATA_H

#include "resources/images/image_data.h"

#include <memory>

namespace kest {
namespace resources {

class ImageSpecImpl;

class ImageFilterData : public IImageData {
public:
    // Takes the reader's values where the definition sets none; a soft mask
    // of the reader is registered with man. default_dpi replaces a
    // resolution neither gives.
    ImageFilterData(std::unique_ptr<IImageFilter> reader, ImageSpecImpl& def, IImageMan& man,
                    int default_dpi);

    unsigned width() const override { return width_; }
    unsigned height() const override { return height_; }
    unsigned bits_per_component() const override { return bits_; }
    double dpi_x() const override { return dpi_x_; }
    double dpi_y() const override { return dpi_y_; }

    int format() const override { return format_; }
    int color_space() const override { return color_space_; }
    int alternate_for_printing() const override { return alternate_; }
    int rendering_intent() const override { return intent_; }
    const decode_list& decode() const override { return decode_; }
    int interpolate() const override { return interpolate_; }
    double gamma() const override { return gamma_; }
    bool has_gamma() const override { return gamma_ >= 1e-8; }
    int mask_type() const override;
    const color_key_list& color_key_mask() const override { return color_key_; }
    int image_mask() const override { return image_mask_; }
    // The reader's samples; the reader is released afterwards. Throws
    // err_internal_error on a second call.
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;
    boost::shared_ptr<kstd::IStreamInput> open_input() override;
    image_source source() const override { return source_; }
    bool compressed_samples(unsigned max_bits, flate_predictor& p) const override
    {
        return reader_ && reader_->compressed_samples(max_bits, p);
    }
    void set_id(unsigned id) override { id_ = id; }
    unsigned id() const override { return id_; }

private:
    std::unique_ptr<IImageFilter> reader_;
    unsigned width_;
    unsigned height_;
    int color_space_;
    unsigned bits_;
    double dpi_x_;
    double dpi_y_;
    color_key_list color_key_;
    int format_;
    int alternate_;
    int intent_;
    decode_list decode_;
    int interpolate_;
    double gamma_;
    unsigned id_ = 0;
    int image_mask_ = 0;
    image_source source_;
};

}  // namespace resources
}  // namespace kest

#endif
