// ImageSpecImpl: an image definition as the caller fills it in; once a
// definition of raw samples is loaded, the same object is the image.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_SPEC_IMPL_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_SPEC_IMPL_H

#include "foundation/memory_stream_output.h"
#include "resources/images/image_data_base.h"

#include <string>

namespace kest {
namespace resources {

class ImageSpecImpl : public IImageDef, public ImageDataBase {
public:
    // man finds the images given to alternate_for_printing; it outlives the
    // definition.
    explicit ImageSpecImpl(const IImageMan& man) : man_(man) {}

    // IImageDef
    void file_name(const char* name) override;
    void data(const void* bytes, unsigned length) override;
    void dimensions(unsigned width, unsigned height) override;
    void color_space(int handle) override { color_space_ = handle; }
    void bits_per_component(unsigned bits) override;
    void format(int format) override { format_ = format; }
    void dpi(double x, double y) override;
    void interpolate(int flag) override { interpolate_ = flag ? 1 : 0; }
    void decode(const double* values, unsigned length) override;
    void color_key_mask(const unsigned* values, unsigned length) override;
    void gamma(double value) override;
    void alternate_for_printing(IImage* image) override;
    void image_mask(int mask_id) override { image_mask_ = mask_id; }
    void rendering_intent(int intent) override { intent_ = intent; }

    // The values read back (ImageDataBase), which the setters above hide.
    using ImageDataBase::alternate_for_printing;
    using ImageDataBase::bits_per_component;
    using ImageDataBase::color_key_mask;
    using ImageDataBase::color_space;
    using ImageDataBase::decode;
    using ImageDataBase::format;
    using ImageDataBase::gamma;
    using ImageDataBase::image_mask;
    using ImageDataBase::interpolate;
    using ImageDataBase::rendering_intent;

    // IImageData
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;

    // For validation by the manager.
    bool has_source() const { return !source_.empty(); }
    image_source& source_ref() { return source_; }
    void set_format(int f) { format_ = f; }
    void set_bits(unsigned bits) { bits_ = bits; }
    void set_dpi(double x, double y) { dpi_x_ = x, dpi_y_ = y; }
    // The color space is Indexed: the samples are written as they are.
    void set_indexed(bool indexed) { indexed_ = indexed; }

private:
    const IImageMan& man_;
    bool indexed_ = false;
};

}  // namespace resources
}  // namespace kest

#endif
