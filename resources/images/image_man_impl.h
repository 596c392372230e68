// ImageManImpl: the image manager of a document. Makes definitions and
// masks, checks them, detects the file format, reads PNG and JPEG files
// through their readers, and keeps every loaded image and registered mask
// under its 1-based id.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_MAN_IMPL_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_MAN_IMPL_H

#include "resources/images/image_data.h"

#include <list>
#include <memory>
#include <vector>

namespace kest {
namespace resources {

class IColorSpaceMan;
class ImageSpecImpl;

// The format of the bytes at the start of input: image_format_jpeg (FF D8
// FF), image_format_png (the PNG signature), or image_format_detect when
// neither.
int detect_image_format(kstd::IStreamInput& input);

class ImageManImpl : public IImageMan {
public:
    // colors must outlive the manager.
    explicit ImageManImpl(IColorSpaceMan& colors);
    ~ImageManImpl() override;
    ImageManImpl(const ImageManImpl&) = delete;
    ImageManImpl& operator=(const ImageManImpl&) = delete;

    IImageData& image_load_file(const char* name, int format, IExecContext& ctx) override;
    IImageDef& image_definition() override;
    IImageData& image_load(IImageDef* def, IExecContext& ctx) override;
    IImageData& image(unsigned id) override;
    boost::intrusive_ptr<IImageMask> define_image_mask() override;
    unsigned register_image_mask_data(image_mask_data_ptr mask) override;
    unsigned register_image_mask(IImageMask* mask) override;
    IImageMaskData& image_mask(unsigned id) override;
    unsigned find_image(const IImage* image) const override;
    void set_load_check(const load_check& check) override { check_ = check; }

    std::size_t image_count() const { return images_.size(); }
    std::size_t pending_definitions() const { return definitions_.size(); }

private:
    IImageMaskData* image_mask_of(int id) const;
    int validate(ImageSpecImpl& def, IExecContext& ctx);
    std::unique_ptr<IImageFilter> create_reader(ImageSpecImpl& def, IExecContext& ctx);

    std::list<std::unique_ptr<ImageSpecImpl>> definitions_;
    std::vector<std::unique_ptr<IImageData>> images_;
    std::vector<image_mask_data_ptr> masks_;
    IColorSpaceMan& colors_;
    load_check check_;
};

}  // namespace resources
}  // namespace kest

#endif
