// PngDecoder: one pass of libpng's sequential reader over a PNG input,
// from the signature to the end of the file. libpng reports errors by
// longjmp; every libpng call is made from a frame that owns nothing, the
// error is kept as a library exception and raised once control is back in
// C++ code, so no destructor is skipped.
#ifndef FOLVANE_RESOURCES_IMAGES_PNG_DECODER_H
#define FOLVANE_RESOURCES_IMAGES_PNG_DECODER_H

#include <folvane/exception.h>

#include "foundation/stream_interfaces.h"

#include <boost/shared_ptr.hpp>
#include <png.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace kest {
namespace resources {

class PngDecoder {
public:
    // Seeks the input to its start, checks the signature (err_invalid_input
    // "Supplied stream is not PNG format.") and reads the chunks before the
    // image data. libpng's failures raise err_operation_failed "Failed to
    // load PNG." caused by err_invalid_input "An errorr occurred while
    // processing PNG format: %1%." or by the input's own exception.
    // libpng's warnings become warning 10201 when report_warnings is on:
    // the first pass over a file reports them, later passes would repeat
    // them.
    explicit PngDecoder(boost::shared_ptr<kstd::IStreamInput> input, bool report_warnings = true);
    ~PngDecoder() = default;
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    png_structp png() const { return handles_.png; }
    png_infop info() const { return handles_.info; }
    std::uint32_t width() const { return width_; }
    std::uint32_t height() const { return height_; }
    int bit_depth() const { return bit_depth_; }
    int color_type() const { return color_type_; }
    int interlace() const { return interlace_; }
    // An sRGB chunk (of a valid rendering intent) before the image data.
    bool srgb() const;
    // Samples per pixel: 1 gray or palette, 2 gray and alpha, 3 RGB, 4 RGBA.
    int channels() const { return channels_; }
    // Bytes of one row as libpng delivers it; the size checks guarantee
    // that rows x height fits 32 bits.
    std::uint32_t row_bytes() const { return row_bytes_; }

    // Decodes the image row by row, calling sink(row) for each in order;
    // an interlaced image is decoded whole first. Then reads the rest of
    // the file, so that damage after the image data is found as well.
    template <class Sink>
    void decode(Sink&& sink);

private:
    // The most memory an ancillary chunk other than the image data may
    // take: a larger ICC profile fails the load.
    static const png_alloc_size_t k_chunk_memory = 16u << 20;

    static void read_fn(png_structp png, png_bytep data, png_size_t length);
    static void error_fn(png_structp png, png_const_charp message);
    static void warning_fn(png_structp png, png_const_charp message);

    // Runs f, one or more libpng calls; false when libpng gave up.
    template <class F>
    bool guarded(F&& f);
    // Raises the failure kept by the error or read function.
    [[noreturn]] void fail();
    bool fill(png_bytep data, png_size_t length) noexcept;
    void keep_failure(const char* text) noexcept;

    void start();
    void read_row(png_bytep row);
    void read_image(png_bytepp rows);
    void finish();

    // libpng's structures, destroyed also when the constructor fails.
    struct handles {
        png_structp png = nullptr;
        png_infop info = nullptr;
        png_infop end = nullptr;
        handles() = default;
        handles(const handles&) = delete;
        handles& operator=(const handles&) = delete;
        ~handles();
    };

    boost::shared_ptr<kstd::IStreamInput> input_;
    handles handles_;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    int bit_depth_ = 0;
    int color_type_ = 0;
    int interlace_ = 0;
    int channels_ = 0;
    std::uint32_t row_bytes_ = 0;
    std::unique_ptr<exception> pending_;
    bool report_warnings_;
};

template <class F>
bool PngDecoder::guarded(F&& f)
{
    if (setjmp(png_jmpbuf(handles_.png)))
        return false;
    f();
    return true;
}

template <class Sink>
void PngDecoder::decode(Sink&& sink)
{
    start();
    if (interlace_ == PNG_INTERLACE_NONE) {
        std::vector<png_byte> row(row_bytes_);
        for (std::uint32_t y = 0; y < height_; ++y) {
            read_row(row.data());
            sink(static_cast<const std::uint8_t*>(row.data()));
        }
    } else {
        // Not cleared first: libpng writes every pixel in one of the seven
        // passes, and the memory is taken as the passes reach it.
        std::unique_ptr<png_byte[]> pixels(new png_byte[std::size_t(row_bytes_) * height_]);
        std::vector<png_bytep> rows(height_);
        for (std::uint32_t y = 0; y < height_; ++y)
            rows[y] = pixels.get() + std::size_t(y) * row_bytes_;
        read_image(rows.data());
        for (std::uint32_t y = 0; y < height_; ++y)
            sink(static_cast<const std::uint8_t*>(rows[y]));
    }
    finish();
}

}  // namespace resources
}  // namespace kest

#endif
