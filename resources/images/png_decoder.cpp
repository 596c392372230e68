#include "resources/images/png_decoder.h"

#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "foundation/warnings.h"

#include <cstring>

namespace kest {
namespace resources {

namespace {

// The largest image whose samples one stream of the library can hold.
const std::uint64_t k_max_image_bytes = 0xFFFFFFFFu;

}  // namespace

PngDecoder::PngDecoder(boost::shared_ptr<kstd::IStreamInput> input, bool report_warnings)
    : input_(input), report_warnings_(report_warnings)
{
    input_->seek(0, kstd::seek_begin);
    png_byte signature[8];
    const std::uint32_t got = kstd::read_up_to(*input_, signature, sizeof signature);
    if (got < sizeof signature || png_sig_cmp(signature, 0, sizeof signature) != 0)
        throw exception_invalid_input(msg_not_png());

    handles_.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, &PngDecoder::error_fn,
                                          &PngDecoder::warning_fn);
    if (handles_.png) {
        handles_.info = png_create_info_struct(handles_.png);
        handles_.end = png_create_info_struct(handles_.png);
    }
    if (!handles_.png || !handles_.info || !handles_.end)
        throw exception_internal_error(msg_internal_error_detail("PNGlib initialization failed"));

    png_structp png = handles_.png;
    png_infop info = handles_.info;
    if (!guarded([png, info, this] {
            png_set_sig_bytes(png, 8);
            png_set_read_fn(png, this, &PngDecoder::read_fn);
            // libpng takes memory for a chunk as large as its header says
            // before reading it: a text chunk claiming 600 MB in a file of
            // 300 bytes took that much. The chunks that do not change the
            // image are passed over unread (their CRCs still checked), and
            // no other ancillary chunk (an ICC profile) may take more than
            // k_chunk_memory.
            static const png_byte k_unused[] = "tEXt\0zTXt\0iTXt\0sPLT\0hIST\0bKGD\0"
                                               "sBIT\0tIME\0oFFs\0pCAL\0sCAL\0eXIf";
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, k_unused,
                                        static_cast<int>(sizeof k_unused / 5));
            png_set_chunk_malloc_max(png, k_chunk_memory);
            // libpng lets an iCCP chunk after sRGB cancel the sRGB flag
            // ("iCCP: too many profiles"); sRGB is kept as it stands and
            // read by the image (PngDecoder::srgb), whatever follows it.
            static const png_byte k_srgb[] = "sRGB";
            png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, k_srgb, 1);
            png_read_info(png, info);
        }))
        fail();
    width_ = png_get_image_width(png, info);
    height_ = png_get_image_height(png, info);
    bit_depth_ = png_get_bit_depth(png, info);
    color_type_ = png_get_color_type(png, info);
    interlace_ = png_get_interlace_type(png, info);
    channels_ = png_get_channels(png, info);
    // libpng checks the header against its own limits; the row and image
    // sizes must also fit the 32-bit sizes of the streams.
    const std::uint64_t row =
        (std::uint64_t(width_) * unsigned(channels_) * unsigned(bit_depth_) + 7) / 8;
    if (width_ == 0 || height_ == 0 || row * height_ > k_max_image_bytes) {
        keep_failure("image too large");
        fail();
    }
    row_bytes_ = static_cast<std::uint32_t>(row);
    // An interlaced image is decoded whole, into memory of its full size.
    // Deflate expands data at most 1032 times (a 258-byte match in one bit
    // or so), so a file too short to hold the image's rows is refused here
    // with what libpng would say once the data ran out, not after taking
    // that memory for a few bytes of input.
    // (A file past 2 GiB always holds enough.)
    const std::uint32_t position = input_->tell();
    if (interlace_ != PNG_INTERLACE_NONE && position <= 0x7FFFFFFFu) {
        input_->seek(0, kstd::seek_end);
        const std::uint64_t file_bytes = input_->tell();
        input_->seek(static_cast<std::int32_t>(position), kstd::seek_begin);
        // The slack covers the rounding of each pass's rows to whole bytes.
        if (row * height_ > 1032 * file_bytes + height_ + 4096) {
            keep_failure("Not enough image data");
            fail();
        }
    }
}

bool PngDecoder::srgb() const
{
    png_unknown_chunkp chunks = nullptr;
    const int n = png_get_unknown_chunks(handles_.png, handles_.info, &chunks);
    for (int i = 0; i < n; ++i)
        if (std::memcmp(chunks[i].name, "sRGB", 4) == 0 && chunks[i].size == 1 &&
            chunks[i].data[0] <= 3 && (chunks[i].location & PNG_AFTER_IDAT) == 0)
            return true;
    return false;
}

PngDecoder::handles::~handles()
{
    if (png)
        png_destroy_read_struct(&png, info ? &info : nullptr, end ? &end : nullptr);
}

void PngDecoder::read_fn(png_structp png, png_bytep data, png_size_t length)
{
    PngDecoder* self = static_cast<PngDecoder*>(png_get_io_ptr(png));
    // The jump is made here and not in fill, because longjmp must not skip the destructors of C++
    // objects.
    if (!self->fill(data, length))
        png_longjmp(png, 1);
}

bool PngDecoder::fill(png_bytep data, png_size_t length) noexcept
{
    try {
        std::size_t got = 0;
        while (got < length) {
            std::uint32_t ask =
                static_cast<std::uint32_t>(length - got > 0x10000000u ? 0x10000000u : length - got);
            const std::uint32_t n = kstd::read_up_to(*input_, data + got, ask);
            got += n;
            if (n < ask) {
                // libpng must never see bytes the input did not deliver.
                pending_.reset(
                    new exception_invalid_input(msg_png_error("unexpected end of file")));
                return false;
            }
        }
        return true;
    } catch (const exception& e) {
        try {
            pending_.reset(e.clone());
        } catch (...) {
            pending_.reset();
        }
    } catch (const std::exception& e) {
        try {
            pending_.reset(new exception_invalid_input(msg_png_error(e.what())));
        } catch (...) {
            pending_.reset();
        }
    }
    return false;
}

void PngDecoder::keep_failure(const char* text) noexcept
{
    try {
        pending_.reset(new exception_invalid_input(msg_png_error(text)));
    } catch (...) {
        pending_.reset();
    }
}

void PngDecoder::error_fn(png_structp png, png_const_charp message)
{
    PngDecoder* self = static_cast<PngDecoder*>(png_get_error_ptr(png));
    self->keep_failure(message ? message : "");
    // libpng does not allow its error function to return.
    png_longjmp(png, 1);
}

void PngDecoder::warning_fn(png_structp png, png_const_charp message)
{
    const PngDecoder* self = static_cast<const PngDecoder*>(png_get_error_ptr(png));
    if (self->report_warnings_)
        kstd::report_warning(kstd::warn_png_format, message ? message : "");
}

void PngDecoder::fail()
{
    if (!pending_)
        throw exception_internal_error();
    std::unique_ptr<exception> cause(std::move(pending_));
    throw exception_operation_failed(msg_png_load_failed(), cause.get());
}

void PngDecoder::start()
{
    png_structp png = handles_.png;
    png_infop info = handles_.info;
    if (!guarded([png, info] {
            // An interlaced image comes in seven passes; for row-by-row reading libpng merges them
            // only when this is set before reading starts.
            if (png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
                png_set_interlace_handling(png);
            png_start_read_image(png);
        }))
        fail();
}

void PngDecoder::read_row(png_bytep row)
{
    png_structp png = handles_.png;
    if (!guarded([png, row] { png_read_row(png, row, nullptr); }))
        fail();
}

void PngDecoder::read_image(png_bytepp rows)
{
    png_structp png = handles_.png;
    if (!guarded([png, rows] { png_read_image(png, rows); }))
        fail();
}

void PngDecoder::finish()
{
    png_structp png = handles_.png;
    png_infop end = handles_.end;
    // Reads the chunks after the image data up to IEND, so damage there is found too; they go to
    // end and leave info unchanged.
    if (!guarded([png, end] { png_read_end(png, end); }))
        fail();
}

}  // namespace resources
}  // namespace kest
