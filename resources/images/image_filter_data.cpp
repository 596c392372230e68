/*
 * Merges what a format reader found in an image file with what the definition sets, giving one
 * image for the writer to query. The constructor settles the values once and keeps the reader,
 * which still holds the way to the samples. Asking for gamma in the samples only works before
 * output_data, which releases the reader.
 */
#include "resources/images/image_filter_data.h"

#include "foundation/messages.h"
#include "resources/images/image_spec_impl.h"

#include <cmath>

namespace kest {
namespace resources {

namespace {

// Settles one axis, with values within 1e-8 of 0 taken as unset: own 0 and file 300 give 300, both
// 0 give the default.
double resolution(double own, double file, int default_dpi)
{
    if (std::fabs(own) > 1e-8)
        return own;
    if (std::fabs(file) > 1e-8)
        return file;
    return default_dpi;
}

}  // namespace

ImageFilterData::ImageFilterData(std::unique_ptr<IImageFilter> reader, ImageSpecImpl& def,
                                 IImageMan& man, int default_dpi)
    : reader_(std::move(reader))
{
    width_ = reader_->width();
    height_ = reader_->height();
    reader_space_ = def.color_space() == 0;
    color_space_ = reader_space_ ? reader_->color_space() : def.color_space();
    bits_ = reader_->bits_per_component();
    dpi_x_ = resolution(def.dpi_x(), reader_->dpi_x(), default_dpi);
    dpi_y_ = resolution(def.dpi_y(), reader_->dpi_y(), default_dpi);
    format_ = def.format();
    alternate_ = def.alternate_for_printing();
    intent_ = def.rendering_intent();
    // Here the reader wins over the definition: a four-component JPEG brings its own inverting
    // pairs.
    decode_ = reader_->decode() ? *reader_->decode() : def.decode();
    interpolate_ = def.interpolate();
    gamma_ = def.has_gamma() ? def.gamma() : reader_->gamma();
    source_ = def.source();
    if (color_space_ == 0)
        throw exception_invalid_value(msg_color_space_unspecified());
    // The definition's mask goes before the reader's, and at most one kind is taken over.
    if (def.mask_type() == mask_image) {
        image_mask_ = def.image_mask();
    } else if (def.mask_type() == mask_color_key) {
        color_key_ = def.color_key_mask();
    } else if (reader_->mask_type() == mask_color_key) {
        color_key_ = reader_->color_key_mask();
    } else if (reader_->mask_type() == mask_image) {
        image_mask_ = static_cast<int>(man.register_image_mask_data(reader_->soft_mask()));
    }
}

bool ImageFilterData::gamma_in_samples()
{
    // A space of the caller's own says what the samples mean as they are.
    if (!reader_ || !has_gamma() || !reader_space_ || !reader_->gamma_in_samples(gamma_))
        return false;
    // The space is read again after the reader has accepted the gamma; gamma 0 then makes
    // has_gamma false, so it is not applied a second time.
    color_space_ = reader_->color_space();
    gamma_ = 0;
    return true;
}

bool ImageFilterData::output_data(kstd::ISeqStreamOutput& out, unsigned max_bits)
{
    if (!reader_)
        throw exception_internal_error();
    bool ok = reader_->output_data(out, max_bits);
    reader_.reset();
    return ok;
}

}  // namespace resources
}  // namespace kest
