/*
 * Collects an image definition from the caller and, for raw samples, writes them out. Setters
 * check arguments before storing them, so a refused call leaves the earlier value in place. The
 * samples come from either a named file or bytes gathered in memory, and whichever was given last
 * replaces the other. Output opens that source, copies or reduces the samples, and then drops the
 * gathered bytes.
 */
#include "resources/images/image_spec_impl.h"

#include "foundation/file_stream_input.h"
#include "foundation/memory_stream_input.h"
#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "resources/images/sample_reduction.h"

#include <cmath>

namespace kest {
namespace resources {

void ImageSpecImpl::file_name(const char* name)
{
    source_.set_file(name);
}

void ImageSpecImpl::data(const void* bytes, unsigned length)
{
    source_.append(bytes, length);
}

void ImageSpecImpl::dimensions(unsigned width, unsigned height)
{
    width_ = width;
    height_ = height;
}

void ImageSpecImpl::bits_per_component(unsigned bits)
{
    if (!is_pdf_sample_size(bits))
        throw exception_invalid_value(msg_invalid_argument());
    bits_ = bits;
}

void ImageSpecImpl::dpi(double x, double y)
{
    dpi_x_ = x;
    dpi_y_ = y;
}

void ImageSpecImpl::decode(const double* values, unsigned length)
{
    if (!values && length)
        throw exception_invalid_value(msg_null_pointer());
    // A pair per component, at most four components; numbers PDF can
    // write. The count is checked against the color space at load.
    if (length > 8 || length % 2 != 0)
        throw exception_invalid_value(msg_invalid_argument());
    // An infinity or NaN is refused before anything is stored.
    for (unsigned i = 0; i < length; ++i)
        if (!std::isfinite(values[i]))
            throw exception_invalid_value(msg_invalid_argument());
    decode_.assign(values, length);
}

void ImageSpecImpl::color_key_mask(const unsigned* values, unsigned length)
{
    if (!values && length)
        throw exception_invalid_value(msg_null_pointer());
    if (length > 8 || length % 2 != 0)
        throw exception_invalid_value(msg_invalid_argument());
    color_key_.assign(values, length);
}

void ImageSpecImpl::gamma(double value)
{
    // Also refuses NaN.
    if (!(value >= 1e-8))
        throw exception_invalid_value(msg_invalid_argument());
    gamma_ = value;
}

void ImageSpecImpl::alternate_for_printing(IImage* image)
{
    if (!image)
        throw exception_invalid_value(msg_null_pointer());
    // The image is kept by its id, not by pointer; an id of 0 means the manager does not know it.
    unsigned id = man_.find_image(image);
    if (id == 0)
        throw exception_invalid_value(msg_invalid_argument());
    alternate_ = static_cast<int>(id);
}

void image_source::set_file(const char* name)
{
    if (!name)
        throw exception_invalid_value(msg_null_pointer());
    file = name;
    data.reset();
    // A fingerprint belongs to one file's contents, so a new name must not inherit the old one.
    fingerprint.reset();
}

void image_source::fingerprint_file(kstd::file_changed_fn on_change)
{
    // Bytes in memory need no fingerprint.
    if (file.empty())
        return;
    changed = on_change;
    fingerprint.reset(new kstd::file_fingerprint(kstd::fingerprint_file(file, on_change)));
}

void image_source::append(const void* bytes, unsigned length)
{
    if (!bytes && length)
        throw exception_invalid_value(msg_null_pointer());
    // Created even for zero bytes, so that an empty call still selects memory as the source. Later
    // calls add to the same buffer: 10 bytes and then 5 make 15.
    if (!data)
        data.reset(new kstd::MemoryStreamOutput);
    if (length)
        data->write(bytes, length);
    file.clear();
}

boost::shared_ptr<kstd::IStreamInput> image_source::open() const
{
    // The name is tested first because append() clears it but leaves the fingerprint, which then
    // goes unused.
    if (!file.empty() && fingerprint)
        return boost::shared_ptr<kstd::IStreamInput>(
            new kstd::CheckedFileInput(file, *fingerprint, changed));
    if (!file.empty())
        return boost::shared_ptr<kstd::IStreamInput>(new kstd::FileStreamInput(file));
    if (!data)
        throw exception_invalid_value(msg_image_data_unspecified());
    return boost::shared_ptr<kstd::IStreamInput>(new kstd::MemoryStreamInputFromOutput(data));
}

bool ImageSpecImpl::output_data(kstd::ISeqStreamOutput& out, unsigned max_bits)
{
    boost::shared_ptr<kstd::IStreamInput> in = open_input();
    // Indexed samples are palette positions, so keeping only the high byte would select other
    // colors. Otherwise 16-bit samples with max_bits 8 are reduced: 0x12 0x34 becomes 0x12.
    if (indexed_ || bits_ <= max_bits)
        kstd::copy_stream(*in, out);
    else
        reduce_16_to_8(*in, out);
    kstd::verify_input(*in);
    in.reset();
    // Samples from memory can be written only once: with no file name, a later open() throws.
    source_.data.reset();
    return true;
}

}  // namespace resources
}  // namespace kest
