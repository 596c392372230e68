/*
 * Collects the settings of a raw-sample mask and later streams the samples out. The setters store
 * what they are given, with decode and matte checking their numbers first. output_data then opens
 * the collected source, copies or reduces it, and drops the in-memory data, so the source must be
 * filled before that call.
 */
#include "resources/images/image_mask_impl.h"

#include "foundation/file_stream_input.h"
#include "foundation/memory_stream_input.h"
#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "resources/images/sample_reduction.h"

#include <cmath>

namespace kest {
namespace resources {

void ImageMaskImpl::file_name(const char* name)
{
    source_.set_file(name);
}

void ImageMaskImpl::data(const void* bytes, unsigned length)
{
    source_.append(bytes, length);
}

void ImageMaskImpl::dimensions(unsigned width, unsigned height)
{
    width_ = width;
    height_ = height;
}

void ImageMaskImpl::decode(double low, double high)
{
    // Both ends are tested before the assignment, so a NaN or infinity throws and leaves the
    // earlier range in place.
    if (!std::isfinite(low) || !std::isfinite(high))
        throw exception_invalid_value(msg_invalid_argument());
    const double v[2] = {low, high};
    decode_.assign(v, 2);
}

void ImageMaskImpl::matte(const double* values, unsigned length)
{
    // Null with a length of 0 is accepted and assigns an empty list.
    if (!values && length)
        throw exception_invalid_value(msg_null_pointer());
    // A value per component of the image, at most four; the count is
    // checked against the image's color space when the image is loaded.
    if (length > 4)
        throw exception_invalid_value(msg_invalid_argument());
    for (unsigned i = 0; i < length; ++i)
        if (!std::isfinite(values[i]))
            throw exception_invalid_value(msg_invalid_argument());
    matte_.assign(values, length, 4);
}

bool ImageMaskImpl::output_data(kstd::ISeqStreamOutput& out, unsigned max_bits)
{
    if (source_.empty())
        throw exception_invalid_value(msg_mask_data_unspecified());
    boost::shared_ptr<kstd::IStreamInput> in = source_.open();
    // With 16-bit samples, a max_bits of 8 takes the reducing path, while 16 copies the bytes
    // unchanged.
    if (max_bits < bits_)
        reduce_16_to_8(*in, out);
    else
        kstd::copy_stream(*in, out);
    // Runs before the data is dropped, so a throw here leaves the source as it was.
    kstd::verify_input(*in);
    // The stream is released ahead of the data, so it is not left open over a source being
    // emptied.
    in.reset();
    source_.data.reset();
    return true;
}

}  // namespace resources
}  // namespace kest
