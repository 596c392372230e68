// ImagePNG: the reader of PNG files. It reads the header when the image is
// loaded and decodes the whole file once to find damage early; when the
// image is written it decodes the file again, row by row, and writes the
// color samples. The alpha samples (of an alpha channel, or of a palette
// with transparency) go to a SoftMaskPNG, which decodes the file on its
// own when it is written, so that no decoded image is kept in memory.
#ifndef FOLVANE_RESOURCES_IMAGES_IMAGE_PNG_H
#define FOLVANE_RESOURCES_IMAGES_IMAGE_PNG_H

#include "resources/images/image_data.h"

#include <vector>

namespace kest {
namespace resources {

class IColorSpaceMan;

// Raises "Failed to load PNG." caused by err_io_error "File changed after
// it was loaded.": a PNG file that no longer holds what was read.
[[noreturn]] void png_file_changed();

// What the readers of the samples need to know of a PNG file.
struct png_layout {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bit_depth = 0;
    int color_type = 0;
    int channels = 0;
    // Palette images with transparency: the alpha of every index (255
    // beyond the tRNS entries).
    std::vector<std::uint8_t> palette_alpha;
};

class ImagePNG : public IImageFilter {
public:
    // Reads the definition's input (open_input); throws as PngDecoder, and
    // err_invalid_input "Unsupported color type (%1%) in PNG format.", "PNG
    // file has an empty palette.". Color spaces are registered with
    // colors. An interlaced image, decoded whole in memory, may take at
    // most interlaced_limit bytes (0: no limit below the 4 GiB of a
    // stream); a larger one fails as "Failed to load PNG.".
    ImagePNG(IImageData& def, IColorSpaceMan& colors, std::uint64_t interlaced_limit);
    ~ImagePNG() override;

    unsigned width() const override { return layout_.width; }
    unsigned height() const override { return layout_.height; }
    int color_space() const override { return color_space_; }
    unsigned bits_per_component() const override { return unsigned(layout_.bit_depth); }
    double dpi_x() const override { return dpi_x_; }
    double dpi_y() const override { return dpi_y_; }
    const decode_list* decode() const override { return nullptr; }
    double gamma() const override { return gamma_ < 1e-8 ? 0 : gamma_; }
    int mask_type() const override;
    const color_key_list& color_key_mask() const override { return color_key_; }
    image_mask_data_ptr soft_mask() override;
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;
    boost::shared_ptr<kstd::IStreamInput> input() override { return source_.open(); }
    // A PNG without interlacing, alpha or transparency whose bit depth the
    // document takes as it is: its IDAT data is the image's samples,
    // compressed with Flate and the PNG predictors.
    bool compressed_samples(unsigned max_bits, flate_predictor& p) const override;
    // 8- and 16-bit gray and RGB samples through a table of corrected
    // values; a palette's colors corrected in a new Indexed space. False
    // for gray of fewer bits.
    bool gamma_in_samples(double gamma) override;

private:
    void read_color(class PngDecoder& d, IColorSpaceMan& colors);
    void read_transparency(class PngDecoder& d);

    IColorSpaceMan& colors_;
    png_layout layout_;
    double dpi_x_ = 0;
    double dpi_y_ = 0;
    int color_space_ = 0;
    color_key_list color_key_;
    bool alpha_ = false;
    double gamma_ = -1;
    bool interlaced_ = false;
    bool transparency_ = false;
    // The IDAT data is one zlib stream, ending where it should.
    bool idat_sound_ = true;
    // A palette's colors and the space they are in.
    std::vector<std::uint8_t> palette_;
    int palette_base_ = 0;
    // The corrected value of every sample value; empty without correction.
    std::vector<std::uint16_t> lut_;
    image_source source_;
};

}  // namespace resources
}  // namespace kest

#endif
