// ImageFilterData: an image loaded from a PNG or JPEG file through its
// format reader, with the settings of its definition.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_FILTER_DATA_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_FILTER_DATA_H

#include "resources/images/image_data_base.h"

#include <memory>

namespace kest {
namespace resources {

class ImageSpecImpl;

class ImageFilterData : public ImageDataBase {
public:
    // Takes the reader's values where the definition sets none; a soft mask
    // of the reader is registered with man. default_dpi replaces a
    // resolution neither gives.
    ImageFilterData(std::unique_ptr<IImageFilter> reader, ImageSpecImpl& def, IImageMan& man,
                    int default_dpi);

    // The reader's samples; the reader is released afterwards. Throws
    // err_internal_error on a second call.
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;
    bool compressed_samples(unsigned max_bits, flate_predictor& p) const override
    {
        return reader_ && reader_->compressed_samples(max_bits, p);
    }

    bool gamma_in_samples() override;

private:
    std::unique_ptr<IImageFilter> reader_;
    // The color space is the reader's, not the definition's.
    bool reader_space_ = false;
};

}  // namespace resources
}  // namespace kest

#endif
