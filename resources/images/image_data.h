// The internal side of images: what the image XObject writer reads of a
// loaded image (IImageData) and of a mask (IImageMaskData), the interface
// of the format readers (IImageFilter) and of the image manager
// (IImageMan).
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_DATA_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_DATA_H

#include <folvane/image.h>

#include "foundation/checked_file_input.h"
#include "foundation/memory_stream_output.h"
#include "foundation/stream_interfaces.h"

#include <boost/function.hpp>
#include <boost/intrusive_ptr.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <string>

namespace kest {
class IExecContext;
namespace resources {

// The sample sizes PDF images and masks can have (PDF Reference 4.8.2).
inline bool is_pdf_sample_size(unsigned bits)
{
    return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
}

// A decode array (or a color key mask, or a matte) of at most 8 values.
template <class T>
struct value_list {
    unsigned count = 0;
    T values[8] = {};

    void assign(const T* v, unsigned n, unsigned max = 8)
    {
        count = n < max ? n : max;
        for (unsigned i = 0; i < count; ++i)
            values[i] = v[i];
    }
};
typedef value_list<double> decode_list;
typedef value_list<unsigned> color_key_list;

// Where the undecoded bytes of an image are: a file, opened anew for each
// pass so that a loaded image holds no file open, or bytes in memory.
// Once the file is fingerprinted, every input opened proves that the file
// still holds the bytes read then (see kstd::CheckedFileInput).
struct image_source {
    std::string file;
    boost::shared_ptr<kstd::MemoryStreamOutput> data;
    boost::shared_ptr<const kstd::file_fingerprint> fingerprint;
    kstd::file_changed_fn changed = nullptr;

    // Reads the file once and records its size and hash; later inputs
    // raise changed() when the file differs. Nothing for bytes in memory.
    void fingerprint_file(kstd::file_changed_fn on_change);

    // The file the image or mask is read from, in place of any data. Throws
    // err_invalid_value "Null pointer." for null.
    void set_file(const char* name);
    // Appends bytes to the data given so far, in place of any file. Throws
    // err_invalid_value "Null pointer." for null bytes of a length.
    void append(const void* bytes, unsigned length);
    bool empty() const { return file.empty() && !data; }

    // A new input from the first byte. Throws err_io_error for a file that
    // cannot be opened, err_invalid_value "Image data not specified." for
    // no source, changed() for a fingerprinted file of another size. The
    // reader calls kstd::verify_input on it once it has read what it needs.
    boost::shared_ptr<kstd::IStreamInput> open() const;
};

// The parameters of samples already compressed with Flate and the PNG
// predictors (PDF Reference 3.3.3, /DecodeParms with /Predictor 15).
struct flate_predictor {
    int colors = 0;
    int bits_per_component = 0;
    unsigned columns = 0;
};

enum image_mask_kind { mask_none = 0, mask_color_key = 1, mask_image = 2 };

class IImageData : public IImage {
public:
    virtual ~IImageData() = default;
    virtual int format() const = 0;
    virtual int color_space() const = 0;
    // Image id, 0 for none.
    virtual int alternate_for_printing() const = 0;
    // -1 when not set.
    virtual int rendering_intent() const = 0;
    virtual const decode_list& decode() const = 0;
    // 0 off, 1 on, 2 not set.
    virtual int interpolate() const = 0;
    virtual double gamma() const = 0;
    virtual bool has_gamma() const = 0;
    virtual int mask_type() const = 0;
    virtual const color_key_list& color_key_mask() const = 0;
    // Mask id, 0 for none.
    virtual int image_mask() const = 0;
    // Writes the samples, at most max_bits per component (16-bit samples
    // reduced to their high byte for 8). False when the samples cannot be
    // written that way (a JPEG of more bits). The samples are written once.
    virtual bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) = 0;
    // The undecoded bytes: the file, or the data given.
    virtual boost::shared_ptr<kstd::IStreamInput> open_input() = 0;
    // Where they come from, for readers that read them again later.
    virtual image_source source() const = 0;
    // True when output_data writes, for max_bits, samples compressed with
    // Flate and the PNG predictors described by p, to be stored as they
    // are.
    virtual bool compressed_samples(unsigned max_bits, flate_predictor& p) const
    {
        (void)max_bits;
        (void)p;
        return false;
    }
    virtual void set_id(unsigned id) = 0;
    virtual unsigned id() const = 0;
    // Applies the gamma correction to the samples (or to the palette) as
    // they are written, instead of through a transfer function: true when
    // the image can, after which it has no gamma and its color space may
    // be another (a palette of corrected colors); false, and nothing
    // changed, when it cannot.
    virtual bool gamma_in_samples() { return false; }
};

class IImageMaskData : public IRefCounted {
public:
    // As IImageData::output_data.
    virtual bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) = 0;
    virtual unsigned width() const = 0;
    virtual unsigned height() const = 0;
    virtual unsigned bits_per_component() const = 0;
    virtual const decode_list& decode() const = 0;
    virtual int interpolate() const = 0;
    virtual const decode_list& matte() const = 0;
};
typedef boost::intrusive_ptr<IImageMaskData> image_mask_data_ptr;

// A format reader: reads the file's header when made, its samples when
// the image is written.
class IImageFilter {
public:
    virtual unsigned width() const = 0;
    virtual unsigned height() const = 0;
    virtual int color_space() const = 0;
    virtual unsigned bits_per_component() const = 0;
    virtual double dpi_x() const = 0;
    virtual double dpi_y() const = 0;
    // Null when the file implies none.
    virtual const decode_list* decode() const = 0;
    // 0 when none.
    virtual double gamma() const = 0;
    // 0 none, 1 color key, 2 soft mask.
    virtual int mask_type() const = 0;
    virtual const color_key_list& color_key_mask() const = 0;
    // A new soft mask over the reader's alpha samples.
    virtual image_mask_data_ptr soft_mask() = 0;
    virtual bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) = 0;
    virtual boost::shared_ptr<kstd::IStreamInput> input() = 0;
    // As IImageData::compressed_samples.
    virtual bool compressed_samples(unsigned max_bits, flate_predictor& p) const
    {
        (void)max_bits;
        (void)p;
        return false;
    }
    // As IImageData::gamma_in_samples, for a gamma of the transfer function
    // v^(1/gamma); color_space() then says the space of the corrected
    // samples.
    virtual bool gamma_in_samples(double gamma)
    {
        (void)gamma;
        return false;
    }
    virtual ~IImageFilter() = default;
};

class IImageMan {
public:
    virtual IImageData& image_load_file(const char* name, int format, IExecContext& ctx) = 0;
    virtual IImageDef& image_definition() = 0;
    virtual IImageData& image_load(IImageDef* def, IExecContext& ctx) = 0;
    // Throws err_invalid_value "Invalid object handle." for an unknown id.
    virtual IImageData& image(unsigned id) = 0;
    virtual boost::intrusive_ptr<IImageMask> define_image_mask() = 0;
    virtual unsigned register_image_mask_data(image_mask_data_ptr mask) = 0;
    virtual unsigned register_image_mask(IImageMask* mask) = 0;
    virtual IImageMaskData& image_mask(unsigned id) = 0;
    // The id of an image this manager loaded, 0 for any other pointer.
    virtual unsigned find_image(const IImage* image) const = 0;
    // A check of every image read by image_load, run before the image is
    // kept: what it throws fails the load, which leaves the manager as it
    // was (the document's PDF/A refusals). None by default.
    typedef boost::function<void(IImageData&)> load_check;
    virtual void set_load_check(const load_check& check) { (void)check; }
    virtual ~IImageMan() = default;
};

}  // namespace resources
}  // namespace kest

#endif
