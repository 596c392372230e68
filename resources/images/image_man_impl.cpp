/*
 * Keeps the definitions, loaded images and soft masks of a document and turns a definition into an
 * image. Loading validates the definition first; raw samples then become an image by moving the
 * definition itself into the image list, while a PNG or JPEG file gets a reader whose values are
 * merged with the definition's. A definition leaves its list only once its image is stored, so a
 * failed load leaves it there to be corrected. Images and masks are addressed by their position
 * plus one, which keeps 0 free for "none".
 */
#include "resources/images/image_man_impl.h"

#include "foundation/exec_context.h"
#include "foundation/messages.h"
#include "foundation/profile_internal.h"
#include "foundation/stream_helpers.h"
#include "resources/color/color_space_man_impl.h"
#include "resources/images/image_filter_data.h"
#include "resources/images/image_jpeg.h"
#include "resources/images/image_mask_impl.h"
#include "resources/images/image_png.h"
#include "resources/images/image_spec_impl.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kest {
namespace resources {

// Tells the format by the leading bytes. Three bytes are enough for JPEG, while PNG needs its full
// signature of eight; anything else, an empty input included, returns image_format_detect. The
// input is left at its start.
int detect_image_format(kstd::IStreamInput& input)
{
    static const std::uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::uint8_t head[8];
    input.seek(0, kstd::seek_begin);
    const std::uint32_t got = kstd::read_up_to(input, head, sizeof head);
    input.seek(0, kstd::seek_begin);
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return image_format_jpeg;
    if (got == 8 && std::memcmp(head, png_signature, 8) == 0)
        return image_format_png;
    return image_format_detect;
}

ImageManImpl::ImageManImpl(IColorSpaceMan& colors) : colors_(colors) {}

ImageManImpl::~ImageManImpl() = default;

IImageDef& ImageManImpl::image_definition()
{
    definitions_.emplace_back(new ImageSpecImpl(*this));
    return *definitions_.back();
}

// Loads through a temporary definition, which is removed again if loading throws.
IImageData& ImageManImpl::image_load_file(const char* name, int format, IExecContext& ctx)
{
    if (!name)
        throw exception_invalid_value(msg_null_pointer());
    IImageDef& def = image_definition();
    def.format(format);
    def.file_name(name);
    try {
        return image_load(&def, ctx);
    } catch (...) {
        // The caller never saw the definition: nobody could correct it.
        for (auto it = definitions_.begin(); it != definitions_.end(); ++it)
            if (static_cast<IImageDef*>(it->get()) == &def) {
                // Erasing invalidates the iterator, so the loop must end here.
                definitions_.erase(it);
                break;
            }
        throw;
    }
}

namespace {

[[noreturn]] void samples_file_changed()
{
    throw exception_io_error(msg_file_changed());
}

// Raw samples must cover the rows they describe: bytes_needed of them. The
// caller's bytes are counted; a file is fingerprinted (it is read again
// when written, and must then hold the same bytes) and measured. A shorter
// source would be written as an image with its last rows missing.
void check_sample_count(image_source& source, std::uint64_t bytes_needed)
{
    std::uint64_t have = 0;
    if (source.data) {
        have = source.data->size();
    } else if (kstd::file_exists(source.file) && !kstd::is_directory(source.file)) {
        // The fingerprint records the size as well, so the count below belongs to the very bytes
        // that later reading is checked against.
        source.fingerprint_file(&samples_file_changed);
        have = source.fingerprint->size;
    } else {
        // For a source that is neither caller's bytes nor a plain file, the size is only asked
        // for; if that fails, the count is skipped.
        try {
            have = kstd::file_size(source.file);
        } catch (const kest::exception&) {
            return;
        }
    }
    if (have < bytes_needed)
        throw exception_invalid_value(msg_invalid_argument());
}

// The arrays of an image against its color space and sample size: a
// /Decode pair and a color key range per component, keys that samples of
// bits bits can take, and a soft mask's /Matte a value per component.
void check_arrays(const IImageData& image, const IImageMaskData* mask, int components)
{
    // Both arrays hold two numbers per component, so three components need six; an empty array
    // means not set.
    const unsigned pairs = 2 * unsigned(components);
    const decode_list& d = image.decode();
    if (d.count != 0 && d.count != pairs)
        throw exception_invalid_value(msg_invalid_argument());
    const color_key_list& keys = image.color_key_mask();
    if (keys.count != 0) {
        if (keys.count != pairs)
            throw exception_invalid_value(msg_invalid_argument());
        const unsigned bits = image.bits_per_component();
        // The largest value a sample can take: 8 bits give 255, 1 bit gives 1. The case of 32 is
        // apart because shifting a 32-bit value by 32 is undefined.
        const std::uint32_t top = bits >= 32 ? 0xFFFFFFFFu : (std::uint32_t(1) << bits) - 1;
        for (unsigned i = 0; i < keys.count; ++i)
            if (keys.values[i] > top)
                throw exception_invalid_value(msg_invalid_argument());
    }
    if (mask && mask->matte().count != 0 && mask->matte().count != unsigned(components))
        throw exception_invalid_value(msg_invalid_argument());
}

}  // namespace

// Returns the format to load. Only raw samples are checked past that point, since a file's
// dimensions and sample size come from its reader. Settled values are written back into def, as
// later steps read them there.
int ImageManImpl::validate(ImageSpecImpl& def, IExecContext& ctx)
{
    if (!def.has_source())
        throw exception_invalid_value(msg_image_data_unspecified());
    int format = def.format();
    if (format == image_format_detect) {
        boost::shared_ptr<kstd::IStreamInput> in = def.open_input();
        format = detect_image_format(*in);
        if (format == image_format_detect)
            throw exception_invalid_value(msg_image_format_unrecognized());
        // create_reader chooses by def.format(), so the detected format has to be stored.
        def.set_format(format);
    }
    if (format != image_format_raw)
        return format;

    const int cs = def.color_space();
    if (cs != 0 && is_pattern_space(cs))
        throw exception_invalid_value(msg_image_pattern_color_space());
    if (def.width() == 0 || def.height() == 0)
        throw exception_invalid_value(msg_image_dimensions_undefined());
    if (cs == 0)
        throw exception_invalid_value(msg_color_space_unspecified());
    // Needs a nonzero space, which the check above ensures; a count below 1 is treated as a bad
    // handle.
    const int components = colors_.num_components(cs);
    if (components < 1)
        throw exception_invalid_value(msg_invalid_handle());
    // Indexed samples are always taken as 8 bits, whatever the caller set. This must come before
    // the row size is worked out from the bits.
    if (is_indexed_space(cs))
        def.set_bits(8);
    else if (def.bits_per_component() == 0)
        throw exception_invalid_value(msg_image_bpc_undefined());
    def.set_indexed(is_indexed_space(cs));
    // The samples must fit a stream of the library: rows of whole bytes,
    // at most 4 GiB - 1 in all.
    const std::uint64_t row_bits =
        std::uint64_t(def.width()) * unsigned(components) * def.bits_per_component();
    // Each row is rounded up to whole bytes before multiplying: 10 pixels of 3 components at 1 bit
    // are 30 bits, so 4 bytes a row and 20 bytes for 5 rows.
    const std::uint64_t total = (row_bits + 7) / 8 * def.height();
    if (total > 0xFFFFFFFFu)
        throw exception_invalid_value(msg_invalid_argument());
    check_sample_count(def.source_ref(), total);
    check_arrays(def, image_mask_of(def.image_mask()), components);
    // Each axis is filled in on its own: 300 and 0 with a default of 72 become 300 and 72.
    if (std::fabs(def.dpi_x()) <= 1e-8 || std::fabs(def.dpi_y()) <= 1e-8) {
        const double dflt = ctx.config().get_int("images.default_dpi");
        def.set_dpi(std::fabs(def.dpi_x()) <= 1e-8 ? dflt : def.dpi_x(),
                    std::fabs(def.dpi_y()) <= 1e-8 ? dflt : def.dpi_y());
    }
    return format;
}

std::unique_ptr<IImageFilter> ImageManImpl::create_reader(ImageSpecImpl& def, IExecContext& ctx)
{
    switch (def.format()) {
        case image_format_png:
            // The limit is configured in units of 2^20 bytes, with negative settings taken as 0.
            // Widening to 64 bits before the shift matters: 4096 << 20 is 4294967296, one more
            // than 32 bits hold.
            return std::unique_ptr<IImageFilter>(new ImagePNG(
                def, colors_,
                std::uint64_t(std::max(0, ctx.config().get_int("images.max_interlaced_mb"))) << 20));
        case image_format_jpeg:
            return std::unique_ptr<IImageFilter>(new ImageJPEG(def, colors_));
        default:
            throw exception_invalid_input(msg_unsupported_image_format());
    }
}

// Accepts only a definition still in this manager's list, so one that has already been loaded is
// refused. The new image is owned by the manager.
IImageData& ImageManImpl::image_load(IImageDef* given, IExecContext& ctx)
{
    if (!given)
        throw exception_invalid_value(msg_null_pointer());
    auto it = definitions_.begin();
    while (it != definitions_.end() && static_cast<IImageDef*>(it->get()) != given)
        ++it;
    if (it == definitions_.end())
        throw exception_invalid_operation();
    ImageSpecImpl& def = **it;
    int format = validate(def, ctx);
    // Room is made before anything changes hands: once release() has given up ownership below, a
    // failing reallocation would leak the definition.
    images_.reserve(images_.size() + 1);
    if (format == image_format_raw) {
        // The hook, if set, runs before the image is stored, so an exception from it leaves the
        // definition in its list.
        if (check_)
            check_(def);
        images_.emplace_back(it->release());
        definitions_.erase(it);
    } else {
        // Taken before the reader and the image get the source from def, so that both work with
        // the fingerprinted one. The function passed raises the error that fits the format.
        def.source_ref().fingerprint_file(format == image_format_png ? &png_file_changed
                                                                     : &jpeg_file_changed);
        std::unique_ptr<IImageFilter> reader = create_reader(def, ctx);
        const int dflt = ctx.config().get_int("images.default_dpi");
        // Building the image may register the reader's soft mask; the old count lets a failure
        // drop it again, and no id is left pointing to a mask without an image.
        const std::size_t masks = masks_.size();
        try {
            std::unique_ptr<ImageFilterData> data(
                new ImageFilterData(std::move(reader), def, *this, dflt));
            // Only now is the color space known, as it may come from the file, so the arrays could
            // not be checked in validate.
            check_arrays(*data, image_mask_of(def.image_mask()),
                         colors_.num_components(data->color_space()));
            if (check_)
                check_(*data);
            images_.emplace_back(std::move(data));
        } catch (...) {
            masks_.resize(masks);
            throw;
        }
        definitions_.erase(it);
    }
    IImageData& image = *images_.back();
    // The id is the position plus one, which image() and find_image() rely on; images must
    // therefore never be reordered or removed.
    image.set_id(static_cast<unsigned>(images_.size()));
    return image;
}

IImageData& ImageManImpl::image(unsigned id)
{
    if (id == 0 || id > images_.size())
        throw exception_invalid_value(msg_invalid_handle());
    return *images_[id - 1];
}

boost::intrusive_ptr<IImageMask> ImageManImpl::define_image_mask()
{
    return boost::intrusive_ptr<IImageMask>(new ImageMaskImpl);
}

// Returns the mask's position plus one, as an image keeps 0 for no soft mask.
unsigned ImageManImpl::register_image_mask_data(image_mask_data_ptr mask)
{
    if (!mask)
        throw exception_internal_error();
    masks_.push_back(mask);
    return static_cast<unsigned>(masks_.size());
}

unsigned ImageManImpl::register_image_mask(IImageMask* given)
{
    if (!given)
        throw exception_invalid_value(msg_null_pointer());
    // Only masks made by define_image_mask can be registered.
    ImageMaskImpl* mask = dynamic_cast<ImageMaskImpl*>(given);
    if (!mask)
        throw exception_invalid_value(msg_invalid_argument());
    if (mask->width() == 0 || mask->height() == 0)
        throw exception_invalid_value(msg_mask_dimensions_undefined());
    const unsigned bits = mask->bits_per_component();
    if (bits == 0)
        throw exception_invalid_value(msg_mask_bpc_undefined());
    if (!is_pdf_sample_size(bits))
        throw exception_invalid_value(msg_invalid_argument());
    if (!mask->has_source())
        throw exception_invalid_value(msg_mask_data_unspecified());
    // A mask has a single component, so a row is width times bits, rounded up: 10 pixels at 1 bit
    // take 2 bytes.
    const std::uint64_t row_bytes = (std::uint64_t(mask->width()) * bits + 7) / 8;
    check_sample_count(mask->source(), row_bytes * mask->height());
    return register_image_mask_data(image_mask_data_ptr(mask));
}

// Lookup that gives null for 0 or an unknown id, where image_mask throws; check_arrays then leaves
// out the /Matte check.
IImageMaskData* ImageManImpl::image_mask_of(int id) const
{
    if (id <= 0 || unsigned(id) > masks_.size())
        return nullptr;
    return masks_[unsigned(id) - 1].get();
}

IImageMaskData& ImageManImpl::image_mask(unsigned id)
{
    if (id == 0 || id > masks_.size())
        throw exception_invalid_value(msg_invalid_handle());
    return *masks_[id - 1];
}

unsigned ImageManImpl::find_image(const IImage* image) const
{
    const IImageData* data = dynamic_cast<const IImageData*>(image);
    if (!data)
        return 0;
    const unsigned id = data->id();
    // Ids repeat between managers, so the stored pointer must match too; an image of another
    // manager gives 0, as does one not loaded yet.
    if (id == 0 || id > images_.size() || images_[id - 1].get() != data)
        return 0;
    return id;
}

}  // namespace resources
}  // namespace kest
