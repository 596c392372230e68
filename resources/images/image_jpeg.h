// ImageJPEG: the reader of JPEG files. It does not decode the image: it
// walks the file's markers from SOI to EOI for the frame header, the
// resolution (JFIF and Exif segments) and an embedded ICC profile
// (ICC_PROFILE segments, in any number of chunks), and writes the file
// unchanged, which PDF stores with the DCTDecode filter.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_JPEG_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_JPEG_H

#include "resources/images/image_data.h"

#include <map>
#include <vector>

namespace kest {
namespace resources {

class IColorSpaceMan;

// What the marker walk finds in a JPEG file.
struct jpeg_header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int precision = 0;
    int components = 0;
    double dpi_x = 0;
    double dpi_y = 0;
    // Exif ColorSpace 1.
    bool srgb = false;
    // The ICC profile assembled from its chunks; empty when none.
    std::vector<std::uint8_t> icc;
};

// Walks the markers of the JPEG file in input, from its first byte to
// EOI. Throws err_invalid_input "Supplied stream is not supported JPEG
// format." for a file that does not start FF D8 FF, has no frame header,
// a frame of height or width 0, of a sample precision other than 8 or of
// no components; "Corrupted JPEG format." for a broken marker structure
// (see the file's comments), a file that ends before EOI, and broken
// ICC_PROFILE chunks. Damaged Exif data is ignored.
jpeg_header scan_jpeg(kstd::ISeqStreamInput& input);

// Raises "Corrupted JPEG format." caused by err_io_error "File changed
// after it was loaded.": a JPEG file that no longer holds what was read.
[[noreturn]] void jpeg_file_changed();

class ImageJPEG : public IImageFilter {
public:
    // Scans the definition's input; the color spaces of ICC profiles are
    // registered with colors.
    ImageJPEG(IImageData& def, IColorSpaceMan& colors);

    unsigned width() const override { return header_.width; }
    unsigned height() const override { return header_.height; }
    int color_space() const override { return color_space_; }
    unsigned bits_per_component() const override { return unsigned(header_.precision); }
    double dpi_x() const override { return header_.dpi_x; }
    double dpi_y() const override { return header_.dpi_y; }
    const decode_list* decode() const override { return decode_.count == 8 ? &decode_ : nullptr; }
    double gamma() const override { return 0; }
    int mask_type() const override { return mask_none; }
    const color_key_list& color_key_mask() const override;
    image_mask_data_ptr soft_mask() override;
    // The file, byte for byte; false when max_bits is below the precision.
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;
    boost::shared_ptr<kstd::IStreamInput> input() override { return source_.open(); }

private:
    jpeg_header header_;
    int color_space_ = 0;
    decode_list decode_;
    image_source source_;
};

}  // namespace resources
}  // namespace kest

#endif
