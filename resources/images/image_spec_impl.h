// ImageSpecImpl: an image definition as the caller fills it in; once a
// definition of raw samples is loaded, the same object is the image.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_SPEC_IMPL_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_SPEC_IMPL_H

#include "foundation/memory_stream_output.h"
#include "resources/images/image_data.h"

#include <string>

namespace kest {
namespace resources {

class ImageSpecImpl : public IImageDef, public IImageData {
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
    int mask_type() const override;
    const color_key_list& color_key_mask() const override { return color_key_; }
    int image_mask() const override { return image_mask_; }
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;
    boost::shared_ptr<kstd::IStreamInput> open_input() override;
    image_source source() const override { return source_; }
    void set_id(unsigned id) override { id_ = id; }
    unsigned id() const override { return id_; }

    // For validation by the manager.
    bool has_source() const { return !source_.empty(); }
    void set_format(int f) { format_ = f; }
    void set_bits(unsigned bits) { bits_ = bits; }
    void set_dpi(double x, double y) { dpi_x_ = x, dpi_y_ = y; }
    // The color space is Indexed: the samples are written as they are.
    void set_indexed(bool indexed) { indexed_ = indexed; }

private:
    const IImageMan& man_;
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
    bool indexed_ = false;
};

}  // namespace resources
}  // namespace kest

#endif
