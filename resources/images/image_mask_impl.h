// ImageMaskImpl: an image mask of raw samples given by the caller.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_MASK_IMPL_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_MASK_IMPL_H

#include "foundation/memory_stream_output.h"
#include "resources/images/image_data.h"

#include <string>

namespace kest {
namespace resources {

// One object serves both sides: the caller fills it through IImageMask, and the same fields are
// read back through IImageMaskData. Both interfaces share one reference count, so a holder of
// either keeps the whole mask alive.
class ImageMaskImpl : public IImageMask, public IImageMaskData {
public:
    void AddRef() override { counter_.increment(); }
    void Release() override
    {
        // The call that brings the count to zero destroys the object, so a caller must not touch
        // the mask after giving up its own reference.
        if (counter_.decrement() == 0)
            delete this;
    }

    // IImageMask
    void file_name(const char* name) override;
    void data(const void* bytes, unsigned length) override;
    void dimensions(unsigned width, unsigned height) override;
    void bit_depth(unsigned bits) override { bits_ = bits; }
    void decode(double low, double high) override;
    // Any nonzero flag becomes 1, so a call never stores the initial 2.
    void interpolate(int flag) override { interpolate_ = flag ? 1 : 0; }
    void matte(const double* values, unsigned length) override;

    // IImageMaskData
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;
    unsigned width() const override { return width_; }
    unsigned height() const override { return height_; }
    unsigned bits_per_component() const override { return bits_; }
    const decode_list& decode() const override { return decode_; }
    int interpolate() const override { return interpolate_; }
    const decode_list& matte() const override { return matte_; }

    bool has_source() const { return !source_.empty(); }
    const image_source& source() const { return source_; }
    image_source& source() { return source_; }

private:
    // Private, so outside code cannot delete a mask or put one on the stack; its life ends through
    // Release.
    ~ImageMaskImpl() override = default;

    unsigned width_ = 0;
    unsigned height_ = 0;
    unsigned bits_ = 0;
    // Stays 2 until interpolate(int) is called, which tells an unset flag from an explicit 0.
    int interpolate_ = 2;
    decode_list decode_;
    decode_list matte_;
    image_source source_;
    RefCountBase counter_;
};

}  // namespace resources
}  // namespace kest

#endif
