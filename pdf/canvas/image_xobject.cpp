/*
 * Writes images and their masks as image XObjects. The makers set in install_image_resources build
 * an object from a handle, output it and return its reference. on_prepare settles what the
 * dictionary depends on, such as masks, color space and bit depth, and supplies the samples at
 * once or through a callback; write_entries then writes the dictionary from those members, so it
 * needs on_prepare to have run. The document's PDF version and PDF/A mode decide which features
 * are written, replaced or left out with a warning.
 */
#include "pdf/canvas/image_xobject.h"

#include "foundation/exec_context.h"
#include "foundation/messages.h"
#include "foundation/profile_internal.h"
#include "foundation/warnings.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/real_array.h"
#include "pdf/objects/resource_ctx.h"
#include "resources/color/color_space_man_impl.h"
#include "resources/images/image_man_impl.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cstdint>

namespace kest {
namespace pdf {

using namespace resources;

namespace {

// Indexed by the rendering intent, 0 to 3, so the order matters; entry 1 is also the fallback for
// values out of range.
const char* const k_intents[] = {"AbsoluteColorimetric", "RelativeColorimetric", "Saturation",
                                 "Perceptual"};

int config_int(IDocServices& doc, const char* key)
{
    return doc.exec_context().config().get_int(key);
}

void write_interpolate(IDocServices& doc, ObjFmtBasic& b, int interpolate)
{
    // PDF/A forbids interpolation (ISO 19005-1, 6.2.4; 19005-2, 6.2.8):
    // the image is drawn the same without, only less smoothly scaled.
    if (doc.pdfa().on()) {
        // The warning appears only when interpolation would really have been on: requested with 1,
        // or left open by the image and enabled in the configuration.
        if (interpolate == 1 || (interpolate != 0 && config_int(doc, "images.interpolated") != 0))
            kstd::report_warning(kstd::warn_pdfa_adjusted,
                                 "an image is written without interpolation");
        return;
    }
    // An explicit 0 or 1 overrides the configuration and is written either way. Any other value
    // leaves the choice to the configuration, and then the entry appears only when it is on.
    if (interpolate == 0 || interpolate == 1) {
        b.name("Interpolate");
        b.space();
        b.boolean(interpolate == 1);
    } else if (config_int(doc, "images.interpolated") != 0) {
        b.name("Interpolate");
        b.space();
        b.boolean(true);
    }
}

void write_decode(ObjFmtBasic& b, const decode_list& d)
{
    real_array_entry(b, "Decode", d.values, d.count);
}

void write_integer_entry(ObjFmtBasic& b, const char* key, std::uint32_t v)
{
    b.name(key);
    b.space();
    b.unsigned_int(v);
}

// Image and mask streams whose samples pass this many bytes before
// compression are produced while they are written instead of held in
// memory until then: their compressed data alone would be tens of
// megabytes for a large photograph. Smaller ones keep a direct Length.
const std::uint64_t k_produced_sample_bytes = kstd::FlateStreamOutput::k_whole_buffer_bound;

bool produce_when_written(std::uint32_t width, std::uint32_t height, unsigned components,
                          unsigned bits)
{
    // The width is widened to 64 bits before the multiplications, which could overflow 32 bits for
    // very wide images.
    const std::uint64_t row_bits = std::uint64_t(width) * components * bits;
    // Each row is padded to whole bytes, so rounding comes before the height: 10 one-bit pixels
    // take 2 bytes a row, and 100 such rows take 200 bytes, not 125.
    return (row_bits + 7) / 8 * height > k_produced_sample_bytes;
}

}  // namespace

MaskMode mask_mode(unsigned bits_per_component, int version)
{
    // One-bit masks become stencils in version 3 only. From version 4 on they are soft masks like
    // the deeper ones, and in version 3 an 8-bit mask is ignored.
    if (bits_per_component == 1 && version == 3)
        return mask_mode_stencil;
    if (version < 4)
        return mask_mode_ignored;
    return mask_mode_soft;
}

IImageMan& image_man(IDocServices& doc)
{
    boost::shared_ptr<IImageMan> man = doc.resource_ctx().image_man();
    if (!man)
        throw exception_internal_error();
    // The local pointer ends here, so the reference holds only as long as the resource context
    // keeps its manager.
    return *man;
}

ImageXObject::ImageXObject(IDocServices& doc, IImageData& image) : image_(image), doc_(doc)
{
    bits_ = image.bits_per_component();
    // Samples of 16 bits need PDF 1.5. The reduced depth is used for both the samples and the
    // dictionary, which have to agree.
    if (bits_ > 8 && doc.pdf_version() < 5)
        bits_ = 8;
    filter_list filters;
    if (image.format() == image_format_jpeg) {
        filters.push_back(filter_dct);
    } else {
        filters = doc.default_filters();
        // Samples that come compressed (a PNG's image data) are stored as
        // they are when the document compresses its streams anyway.
        if (filters.size() == 1 && filters[0] == filter_flate &&
            image.compressed_samples(bits_, predictor_)) {
            // The stream gets no filter of its own, or the data would be compressed twice.
            // write_entries must then name the filter itself, using the predictor_ values handed
            // to compressed_samples above.
            precompressed_ = true;
            filters.clear();
        }
    }
    stream_.reset(new ContentStream(doc, filters));
    // The callback captures this and reads members that on_prepare fills in, so it must not run
    // before that.
    stream_->set_dictionary_extension([this](ObjFmt& fmt) { write_entries(fmt); });
    set_target(stream_.get());
}

ImageXObject::~ImageXObject() = default;

void ImageXObject::on_prepare()
{
    const int version = doc_.pdf_version();
    if (image_.mask_type() == mask_image) {
        IImageMaskData& mask = image_man(doc_).image_mask(unsigned(image_.image_mask()));
        // Both classes call mask_mode with the same depth and version, so the entry chosen for the
        // image fits the way the mask object is written.
        switch (mask_mode(mask.bits_per_component(), version)) {
            case mask_mode_stencil:
                stencil_ =
                    doc_.resource_management().image_mask_refs().reference(image_.image_mask());
                break;
            case mask_mode_ignored:
                kstd::report_warning(kstd::warn_image_mask_ignored);
                break;
            case mask_mode_soft:
                // A matte needs a mask of the same size as its image. On a mismatch soft_ stays
                // unset and the image is drawn without its mask.
                if (mask.matte().count != 0 &&
                    (mask.width() != image_.width() || mask.height() != image_.height()))
                    kstd::report_warning(kstd::warn_matte_dimensions);
                else
                    soft_ =
                        doc_.resource_management().image_mask_refs().reference(image_.image_mask());
                break;
        }
    }
    if (image_.alternate_for_printing() != 0 && doc_.pdfa().on()) {
        // PDF/A forbids alternates (ISO 19005-1, 6.2.4): the image itself
        // is printed instead of the one for printing.
        kstd::report_warning(kstd::warn_pdfa_adjusted,
                             "an image's alternate for printing is left out");
    } else if (image_.alternate_for_printing() != 0) {
        doc_.version_check(3, "alternate for printing");
        alternate_ =
            doc_.resource_management().image_refs().reference(image_.alternate_for_printing());
    }
    const int cs = image_.color_space();
    if (cs != 0) {
        // ICC-based spaces need PDF 1.3. Earlier versions get the device space with the same
        // number of components, so the samples can stay as they are.
        if (cs_kind(cs) == csk_icc_based && version < 3) {
            switch (doc_.color_space_components(cs)) {
                case 1:
                    device_space_ = csk_device_gray;
                    break;
                case 3:
                    device_space_ = csk_device_rgb;
                    break;
                case 4:
                    device_space_ = csk_device_cmyk;
                    break;
                default:
                    throw exception_internal_error();
            }
        } else if (cs >= cs_first_registered) {
            color_space_ = doc_.resource_management().color_space_refs().reference(cs);
        } else {
            device_space_ = cs;
        }
    }
    // The count serves only the size estimate below. It is kept at 1 or more so that a space
    // reporting no positive count does not bring the estimate to 0.
    const unsigned components =
        cs != 0 ? unsigned(std::max(1, doc_.color_space_components(cs))) : 1u;
    if (produce_when_written(image_.width(), image_.height(), components, bits_)) {
        // The callback runs while the stream is written, so this object and the image have to live
        // until then. An unsupported depth therefore throws during writing, not here.
        stream_->produce_when_written([this](kstd::ISeqStreamOutput& out) {
            if (!image_.output_data(out, bits_))
                throw exception_invalid_value(msg_16bpc_version());
        });
        return;
    }
    // Small images fill the stream's buffer now, so a failure shows before on_prepare returns.
    if (!image_.output_data(stream_->data_sink(), bits_))
        throw exception_invalid_value(msg_16bpc_version());
}

void ImageXObject::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    if (precompressed_) {
        b.name("Filter");
        b.name("FlateDecode");
        b.name("DecodeParms");
        b.dict_start();
        // Predictor 15 stands for PNG prediction, where each row starts with a byte naming its
        // filter. The entries below give the reader the row length: 3 colors of 8 bits and 100
        // columns make 300 bytes after that byte. They must describe the samples as they were
        // compressed.
        write_integer_entry(b, "Predictor", 15);
        write_integer_entry(b, "Colors", unsigned(predictor_.colors));
        write_integer_entry(b, "BitsPerComponent", unsigned(predictor_.bits_per_component));
        write_integer_entry(b, "Columns", predictor_.columns);
        b.dict_end();
    }
    b.name("Type");
    b.name("XObject");
    b.name("Subtype");
    b.name("Image");
    write_integer_entry(b, "Width", image_.width());
    write_integer_entry(b, "Height", image_.height());
    write_integer_entry(b, "BitsPerComponent", bits_);
    // A reference whose first is -1 was never set. The device name is the second choice, and
    // without one no ColorSpace is written.
    if (color_space_.first != -1) {
        b.name("ColorSpace");
        b.space();
        fmt.reference(color_space_);
    } else if (const char* name = device_space_name(device_space_)) {
        b.name("ColorSpace");
        b.name(name);
    }
    // At most one kind of mask is written: on_prepare sets soft_ or stencil_, never both, and only
    // for an image whose mask type is mask_image.
    if (image_.mask_type() == mask_color_key) {
        if (doc_.pdf_version() >= 3) {
            // Key values are sample values: 16-bit samples written with 8
            // bits take their keys' high bytes too.
            const unsigned shift = image_.bits_per_component() > bits_ ? 8 : 0;
            const color_key_list& keys = image_.color_key_mask();
            b.name("Mask");
            b.array_start();
            for (unsigned i = 0; i < keys.count; ++i) {
                // With a shift of 8 the key 0x8040 becomes 0x80; with 0 it is written unchanged.
                b.unsigned_int(keys.values[i] >> shift);
                b.space();
            }
            b.array_end();
        } else {
            kstd::report_warning(kstd::warn_color_key_mask_ignored);
        }
    } else if (soft_.first != -1) {
        b.name("SMask");
        b.space();
        fmt.reference(soft_);
    } else if (stencil_.first != -1) {
        b.name("Mask");
        b.space();
        fmt.reference(stencil_);
    }
    write_interpolate(doc_, b, image_.interpolate());
    write_decode(b, image_.decode());
    int intent = image_.rendering_intent();
    // -1 means that the image leaves the intent open. If the configuration also answers -1, no
    // entry is written.
    if (intent == -1)
        intent = config_int(doc_, "images.intent");
    if (intent != -1) {
        // The range is checked before k_intents is indexed; a bad value is replaced by 1,
        // RelativeColorimetric.
        if (intent < 0 || intent > 3) {
            kstd::report_warning(kstd::warn_intent_out_of_range);
            intent = 1;
        }
        b.name("Intent");
        b.name(k_intents[intent]);
    }
    // The alternate stays unset under PDF/A, so the entry is left out there as well.
    if (alternate_.first != -1) {
        b.name("Alternates");
        b.array_start();
        b.dict_start();
        b.name("Image");
        b.space();
        fmt.reference(alternate_);
        b.name("DefaultForPrinting");
        b.space();
        b.boolean(true);
        b.dict_end();
        b.array_end();
    }
}

// The mode is fixed at construction, while bits_ is settled in on_prepare. Both have to be known
// before write_entries runs.
ImageXObjectMask::ImageXObjectMask(IDocServices& doc, IImageMaskData& mask)
    : mask_(mask),
      stream_(doc.create_content_stream()),
      doc_(doc),
      mode_(mask_mode(mask.bits_per_component(), doc.pdf_version()))
{
    stream_->set_dictionary_extension([this](ObjFmt& fmt) { write_entries(fmt); });
    set_target(stream_.get());
}

ImageXObjectMask::~ImageXObjectMask() = default;

void ImageXObjectMask::on_prepare()
{
    if (mode_ == mask_mode_stencil) {
        bits_ = 1;
        if (produce_when_written(mask_.width(), mask_.height(), 1, 1)) {
            stream_->produce_when_written(
                [this](kstd::ISeqStreamOutput& out) { mask_.output_data(out, 16); });
            return;
        }
        mask_.output_data(stream_->data_sink(), 16);
        return;
    }
    bits_ = mask_.bits_per_component();
    // Soft masks drop to 8 bits for versions before 5, as images do, and also in later versions
    // when the configuration asks for it.
    if (bits_ > 8 && (config_int(doc_, "images.softmask_16_to_8") != 0 || doc_.pdf_version() < 5))
        bits_ = 8;
    if (produce_when_written(mask_.width(), mask_.height(), 1, bits_)) {
        stream_->produce_when_written([this](kstd::ISeqStreamOutput& out) {
            if (!mask_.output_data(out, bits_))
                throw exception_invalid_value(msg_16bpc_version());
        });
        return;
    }
    if (!mask_.output_data(stream_->data_sink(), bits_))
        throw exception_invalid_value(msg_16bpc_version());
}

void ImageXObjectMask::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("Type");
    b.name("XObject");
    b.name("Subtype");
    b.name("Image");
    write_integer_entry(b, "Width", mask_.width());
    write_integer_entry(b, "Height", mask_.height());
    if (mode_ == mask_mode_stencil) {
        b.name("ImageMask");
        b.space();
        b.boolean(true);
        b.name("Decode");
        // By default a 1 in a stencil mask hides the image. The reversed Decode makes 1 show it,
        // so that, as in a soft mask, the higher value is the opaque one.
        b.raw("[1 0]");
        write_interpolate(doc_, b, mask_.interpolate());
        // An image mask may not have a ColorSpace, so the soft mask entries below are skipped.
        return;
    }
    // PDF requires DeviceGray for a soft mask, whatever space its image uses.
    b.name("ColorSpace");
    b.name("DeviceGray");
    write_integer_entry(b, "BitsPerComponent", bits_);
    write_decode(b, mask_.decode());
    write_interpolate(doc_, b, mask_.interpolate());
    const decode_list& matte = mask_.matte();
    real_array_entry(b, "Matte", matte.values, matte.count);
}

void install_image_resources(IDocServices& doc)
{
    // The color space manager has to be installed first, because the image manager is built on it.
    boost::shared_ptr<IColorSpaceMan> colors = doc.resource_ctx().color_space_man();
    if (!colors)
        throw exception_internal_error();
    doc.resource_ctx().set_image_man(boost::make_shared<ImageManImpl>(*colors));
    // The makers run later, whenever an image or mask is first needed, so the document has to
    // outlive them.
    IDocServices* d = &doc;
    doc.resource_management().image_refs().set_maker([d](int id) {
        ImageXObject x(*d, image_man(*d).image(unsigned(id)));
        // The output has to finish before x goes out of scope, since the stream callbacks point
        // back to it. What is returned is only the object and generation number.
        x.output();
        return object_ref(x.object_number(), x.generation_number());
    });
    // This maker serves ImageXObject::on_prepare, which asks for a mask while its image is still
    // being prepared.
    doc.resource_management().image_mask_refs().set_maker([d](int id) {
        ImageXObjectMask x(*d, image_man(*d).image_mask(unsigned(id)));
        x.output();
        return object_ref(x.object_number(), x.generation_number());
    });
}

}  // namespace pdf
}  // namespace kest
