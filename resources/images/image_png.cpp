#include "resources/images/image_png.h"

#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "foundation/warnings.h"
#include "resources/color/color_space_man_impl.h"
#include "resources/images/png_decoder.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kest {
namespace resources {

namespace {

// The display gamma that DeviceRGB and DeviceGray stand for (the sRGB
// curve, close to 2.2): a file gamma g is corrected by v^(1/(g x 2.2)).
const double k_display_gamma = 2.2;

// The palette index of pixel x of a row of bit_depth-bit indices.
inline unsigned palette_index(const std::uint8_t* row, std::uint32_t x, int bit_depth)
{
    if (bit_depth == 8)
        return row[x];
    // Indices are packed from the high bits down. With depth 2 and x = 5, bit is 10, the byte is
    // row[1] and shift is 8 - 2 - 2 = 4, which picks the second pair of bits from the left.
    const std::uint32_t bit = x * unsigned(bit_depth);
    const unsigned shift = 8 - unsigned(bit_depth) - (bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << bit_depth) - 1);
}

// The writers loop over the layout recorded at load: a decoder reading a
// file of another layout (one changed since) must not feed them.
void check_layout(const PngDecoder& d, const png_layout& layout)
{
    if (d.width() != layout.width || d.height() != layout.height ||
        d.bit_depth() != layout.bit_depth || d.color_type() != layout.color_type ||
        d.channels() != layout.channels)
        png_file_changed();
}

// The soft mask of a PNG: the alpha channel, or the palette's alpha by
// index.
class SoftMaskPNG : public IImageMaskData {
public:
    SoftMaskPNG(const png_layout& layout, const image_source& source)
        : layout_(layout), source_(source)
    {
    }
    void AddRef() override { counter_.increment(); }
    void Release() override
    {
        if (counter_.decrement() == 0)
            delete this;
    }
    bool output_data(kstd::ISeqStreamOutput& out, unsigned max_bits) override;
    unsigned width() const override { return layout_.width; }
    unsigned height() const override { return layout_.height; }
    unsigned bits_per_component() const override
    {
        // A palette's alpha is expanded to one byte per pixel whatever the depth of the indices.
        return layout_.palette_alpha.empty() ? unsigned(layout_.bit_depth) : 8;
    }
    const decode_list& decode() const override { return none_; }
    int interpolate() const override { return 2; }
    const decode_list& matte() const override { return none_; }

private:
    ~SoftMaskPNG() override = default;

    png_layout layout_;
    image_source source_;
    bool written_ = false;
    decode_list none_;
    RefCountBase counter_;
};

bool SoftMaskPNG::output_data(kstd::ISeqStreamOutput& out, unsigned max_bits)
{
    if (written_)
        throw exception_internal_error();
    written_ = true;
    boost::shared_ptr<kstd::IStreamInput> in = source_.open();
    PngDecoder d(in, false);
    check_layout(d, layout_);
    const std::uint32_t width = layout_.width;
    if (!layout_.palette_alpha.empty()) {
        const std::vector<std::uint8_t>& alpha = layout_.palette_alpha;
        const int depth = layout_.bit_depth;
        std::vector<std::uint8_t> line(width);
        d.decode([&](const std::uint8_t* row) {
            for (std::uint32_t x = 0; x < width; ++x)
                line[x] = alpha[palette_index(row, x, depth)];
            out.write(line.data(), width);
        });
    } else {
        const unsigned bytes = layout_.bit_depth == 16 ? 2 : 1;
        const unsigned pixel = bytes * unsigned(layout_.channels);
        const unsigned keep = (bytes == 2 && max_bits < 16) ? 1 : bytes;
        std::vector<std::uint8_t> line(std::size_t(width) * keep);
        d.decode([&](const std::uint8_t* row) {
            const std::uint8_t* a = row + pixel - bytes;
            std::uint8_t* q = line.data();
            for (std::uint32_t x = 0; x < width; ++x, a += pixel)
                for (unsigned i = 0; i < keep; ++i)
                    *q++ = a[i];
            out.write(line.data(), static_cast<std::uint32_t>(line.size()));
        });
    }
    kstd::verify_input(*in);
    return true;
}

}  // namespace

void copy_idat(kstd::IStreamInput& in, kstd::ISeqStreamOutput& out);

namespace {

// Inflates the IDAT data to the end of its zlib stream, the output thrown
// away: sound() when the stream ends, its Adler-32 is right and no byte
// follows it. libpng stops once it has every row, so these faults pass its
// decoding; a reader inflating the data as a stream meets them.
class ZlibStreamCheck final : public kstd::ISeqStreamOutput {
public:
    ZlibStreamCheck()
    {
        if (inflateInit(&zs_) != Z_OK)
            throw exception_internal_error(msg_internal_error_detail("inflateInit failed"));
    }
    ~ZlibStreamCheck() override { inflateEnd(&zs_); }
    void write(const void* data, std::uint32_t n) override
    {
        written_ += n;
        if (ended_) {
            trailing_ = trailing_ || n != 0;
            return;
        }
        zs_.next_in = static_cast<Bytef*>(const_cast<void*>(data));
        zs_.avail_in = n;
        while (zs_.avail_in != 0 && !ended_ && !broken_) {
            zs_.next_out = scratch_;
            zs_.avail_out = sizeof scratch_;
            const int r = inflate(&zs_, Z_NO_FLUSH);
            if (r == Z_STREAM_END)
                ended_ = true;
            else if (r != Z_OK && r != Z_BUF_ERROR)
                broken_ = true;
        }
        trailing_ = trailing_ || (ended_ && zs_.avail_in != 0);
    }
    std::uint32_t tell() const override { return written_; }
    void flush() override {}
    bool sound() const { return ended_ && !broken_ && !trailing_; }

private:
    z_stream zs_{};
    Bytef scratch_[65536];
    std::uint32_t written_ = 0;
    bool ended_ = false;
    bool broken_ = false;
    bool trailing_ = false;
};

}  // namespace

void png_file_changed()
{
    exception_io_error cause(msg_file_changed());
    throw exception_operation_failed(msg_png_load_failed(), &cause);
}

ImagePNG::ImagePNG(IImageData& def, IColorSpaceMan& colors, std::uint64_t interlaced_limit)
    : colors_(colors), source_(def.source())
{
    boost::shared_ptr<kstd::IStreamInput> in = source_.open();
    PngDecoder d(in);
    // An interlaced image is decoded whole, in memory: at most the limit.
    if (d.interlace() != PNG_INTERLACE_NONE && interlaced_limit != 0 &&
        std::uint64_t(d.row_bytes()) * d.height() > interlaced_limit) {
        exception_invalid_input cause(
            msg_png_error("interlaced image larger than images.max_interlaced_mb"));
        throw exception_operation_failed(msg_png_load_failed(), &cause);
    }
    layout_.width = d.width();
    layout_.height = d.height();
    layout_.bit_depth = d.bit_depth();
    layout_.color_type = d.color_type();
    layout_.channels = d.channels();

    png_uint_32 res_x = 0, res_y = 0;
    int unit = 0;
    if (png_get_pHYs(d.png(), d.info(), &res_x, &res_y, &unit) && unit == PNG_RESOLUTION_METER) {
        dpi_x_ = std::floor(res_x * 2.54 / 100 + 0.5);
        dpi_y_ = std::floor(res_y * 2.54 / 100 + 0.5);
    }
    read_color(d, colors);
    read_transparency(d);
    interlaced_ = d.interlace() != PNG_INTERLACE_NONE;
    transparency_ = png_get_valid(d.png(), d.info(), PNG_INFO_tRNS) != 0;

    // Reads the image data through once: damage that only decoding finds
    // (a bad CRC or filter type, inflate errors, rows cut short) fails the
    // load, not the writing of the document.
    d.decode([](const std::uint8_t*) {});
    kstd::verify_input(*in);

    // Image data to be passed through must be one sound zlib stream; else
    // it is decoded and compressed again.
    flate_predictor p;
    if (compressed_samples(16, p)) {
        boost::shared_ptr<kstd::IStreamInput> again = source_.open();
        std::unique_ptr<ZlibStreamCheck> check(new ZlibStreamCheck);
        copy_idat(*again, *check);
        idat_sound_ = check->sound();
    }
}

ImagePNG::~ImagePNG() = default;

void ImagePNG::read_color(PngDecoder& d, IColorSpaceMan& colors)
{
    png_structp png = d.png();
    png_infop info = d.info();
    const int type = layout_.color_type;
    const bool gray = type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA;
    const int components = gray ? 1 : 3;
    if (d.srgb()) {
        // The built-in profile is an RGB one; gray samples stay DeviceGray,
        // which stands for the same curve.
        if (gray) {
            color_space_ = csk_device_gray;
        } else {
            color_space_ = colors.register_srgb();
        }
    }
    png_charp name = nullptr;
    int compression = 0;
    png_bytep profile = nullptr;
    png_uint_32 length = 0;
    if (!color_space_ && png_get_iCCP(png, info, &name, &compression, &profile, &length) &&
        compression == PNG_COMPRESSION_TYPE_BASE && profile && length > 0) {
        // A profile of another number of components than the samples is
        // ignored, as libpng ignores it.
        if (icc_data_components(profile, length) == components)
            color_space_ = colors.register_icc_copy(components, profile, length);
    }
    if (!color_space_) {
        double file_gamma = 0;
        if (png_get_gAMA(png, info, &file_gamma) && file_gamma > 1e-8 && std::isfinite(file_gamma))
            gamma_ = file_gamma;
        double wx, wy, rx, ry, gx, gy, bx, by;
        // Chromaticities describe RGB primaries: gray images keep only the
        // gamma.
        if (!gray && png_get_cHRM(png, info, &wx, &wy, &rx, &ry, &gx, &gy, &bx, &by) && wy > 1e-8 &&
            ry > 1e-8 && gy > 1e-8 && by > 1e-8) {
            // The XYZ of the primaries scaled so that they add up to the
            // white point with Y = 1 (PNG specification, cHRM).
            const double W[3] = {wx / wy, 1.0, (1 - wx - wy) / wy};
            const double m[3][3] = {
                {rx, gx, bx}, {ry, gy, by}, {1 - rx - ry, 1 - gx - gy, 1 - bx - by}};
            const double det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                               m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                               m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
            if (std::fabs(det) > 1e-12) {
                double s[3];
                for (int c = 0; c < 3; ++c) {
                    double t[3][3];
                    std::memcpy(t, m, sizeof t);
                    for (int r = 0; r < 3; ++r)
                        t[r][c] = W[r];
                    s[c] = (t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) -
                            t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                            t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0])) /
                           det;
                }
                double matrix[9];
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r)
                        matrix[c * 3 + r] = s[c] * m[r][c];
                const double ysum = matrix[1] + matrix[4] + matrix[7];
                bool usable = std::fabs(ysum - 1) < 1e-5 && W[0] > 1e-8 && W[2] > 1e-8;
                for (double v : matrix)
                    usable = usable && std::isfinite(v);
                if (usable) {
                    boost::intrusive_ptr<ICIECalRGB> cs = colors.create_calrgb();
                    try {
                        cs->white_point(W[0], W[2]);
                        cs->matrix(matrix);
                        if (gamma_ > 0) {
                            // gAMA is the encoding exponent; CalRGB wants the
                            // decoding one.
                            const double g = 1 / gamma_;
                            cs->gamma(g, g, g);
                        }
                        color_space_ = colors.register_color_space(*cs);
                        gamma_ = -1;
                    } catch (const exception&) {
                        // Values CalRGB refuses: the gamma alone remains.
                    }
                }
            }
        }
        // Relative to the display gamma the device spaces stand for; a
        // file made for that display needs no correction.
        if (gamma_ > 0) {
            gamma_ *= k_display_gamma;
            if (std::fabs(gamma_ - 1) < 1e-3)
                gamma_ = -1;
        }
    }
    switch (type) {
        case PNG_COLOR_TYPE_PALETTE: {
            png_colorp palette = nullptr;
            int count = 0;
            if (!png_get_PLTE(png, info, &palette, &count) || count <= 0 || !palette)
                throw exception_invalid_input(msg_png_empty_palette());
            std::vector<std::uint8_t> table(std::size_t(count) * 3);
            for (int i = 0; i < count; ++i) {
                table[3 * i] = palette[i].red;
                table[3 * i + 1] = palette[i].green;
                table[3 * i + 2] = palette[i].blue;
            }
            palette_base_ = color_space_ ? color_space_ : csk_device_rgb;
            color_space_ = colors.define_indexed(palette_base_, table.data(), table.size());
            palette_.swap(table);
            break;
        }
        case PNG_COLOR_TYPE_GRAY:
        case PNG_COLOR_TYPE_GRAY_ALPHA:
            if (!color_space_)
                color_space_ = csk_device_gray;
            alpha_ = type == PNG_COLOR_TYPE_GRAY_ALPHA;
            break;
        case PNG_COLOR_TYPE_RGB:
        case PNG_COLOR_TYPE_RGB_ALPHA:
            if (!color_space_)
                color_space_ = csk_device_rgb;
            alpha_ = type == PNG_COLOR_TYPE_RGB_ALPHA;
            break;
        default:
            throw exception_invalid_input(msg_png_unsupported_color_type(type));
    }
}

void ImagePNG::read_transparency(PngDecoder& d)
{
    png_bytep alpha = nullptr;
    int count = 0;
    png_color_16p color = nullptr;
    if (!png_get_valid(d.png(), d.info(), PNG_INFO_tRNS) ||
        !png_get_tRNS(d.png(), d.info(), &alpha, &count, &color))
        return;
    switch (layout_.color_type) {
        case PNG_COLOR_TYPE_GRAY:
            if (color) {
                const unsigned v[2] = {color->gray, color->gray};
                color_key_.assign(v, 2);
            }
            break;
        case PNG_COLOR_TYPE_RGB:
            if (color) {
                const unsigned v[6] = {color->red,   color->red,  color->green,
                                       color->green, color->blue, color->blue};
                color_key_.assign(v, 6);
            }
            break;
        case PNG_COLOR_TYPE_PALETTE: {
            if (!alpha || count <= 0)
                break;
            // A chunk of several entries, as the catalogue says (the image
            // still gets the alpha of each entry below).
            if (count > 1)
                kstd::report_warning(kstd::warn_multiple_color_keys);
            // The alpha of each palette entry. One entry fully transparent
            // and the rest opaque is a color key; anything else needs the
            // alpha of every pixel.
            int transparent = -1;
            int clear = 0;
            bool partial = false;
            for (int i = 0; i < count; ++i) {
                if (alpha[i] == 0) {
                    ++clear;
                    transparent = i;
                } else if (alpha[i] != 255) {
                    partial = true;
                }
            }
            if (!partial && clear == 1) {
                const unsigned v[2] = {unsigned(transparent), unsigned(transparent)};
                color_key_.assign(v, 2);
            } else if (partial || clear > 1) {
                layout_.palette_alpha.assign(std::size_t(1) << layout_.bit_depth, 255);
                for (int i = 0; i < count && std::size_t(i) < layout_.palette_alpha.size(); ++i)
                    layout_.palette_alpha[std::size_t(i)] = alpha[i];
            }
            break;
        }
        default:
            break;
    }
}

int ImagePNG::mask_type() const
{
    if (alpha_ || !layout_.palette_alpha.empty())
        return mask_image;
    return color_key_.count ? mask_color_key : mask_none;
}

// Call it when mask_type is mask_image: without alpha, the last channel, which SoftMaskPNG reads,
// would be a color sample. Each call makes a new mask.
image_mask_data_ptr ImagePNG::soft_mask()
{
    return image_mask_data_ptr(new SoftMaskPNG(layout_, source_));
}

bool ImagePNG::gamma_in_samples(double gamma)
{
    if (!(gamma > 1e-8) || !std::isfinite(gamma))
        return false;
    const double exponent = 1 / gamma;
    const auto corrected = [exponent](unsigned v, unsigned max) {
        const double c = max * std::pow(double(v) / max, exponent);
        return static_cast<std::uint16_t>(std::floor(c + 0.5));
    };
    // A palette's colors are corrected, its indices stay as they are.
    if (layout_.color_type == PNG_COLOR_TYPE_PALETTE) {
        std::vector<std::uint8_t> table(palette_);
        for (std::uint8_t& v : table)
            v = static_cast<std::uint8_t>(corrected(v, 255));
        color_space_ = colors_.define_indexed(palette_base_, table.data(), table.size());
        return true;
    }
    // Samples of fewer bits have too few levels for the corrected values.
    if (layout_.bit_depth < 8)
        return false;
    const unsigned max = (1u << layout_.bit_depth) - 1;
    lut_.resize(std::size_t(max) + 1);
    for (unsigned v = 0; v <= max; ++v)
        lut_[v] = corrected(v, max);
    return true;
}

bool ImagePNG::compressed_samples(unsigned max_bits, flate_predictor& p) const
{
    const int type = layout_.color_type;
    if (!idat_sound_ || interlaced_ || transparency_ || !lut_.empty() ||
        unsigned(layout_.bit_depth) > max_bits ||
        (type != PNG_COLOR_TYPE_GRAY && type != PNG_COLOR_TYPE_RGB &&
         type != PNG_COLOR_TYPE_PALETTE))
        return false;
    p.colors = type == PNG_COLOR_TYPE_RGB ? 3 : 1;
    p.bits_per_component = layout_.bit_depth;
    p.columns = layout_.width;
    return true;
}

namespace {

std::uint32_t be32(const std::uint8_t* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) |
           p[3];
}

// Throws the same pair of exceptions as PngDecoder::fail, so both ways of writing report damage
// alike.
[[noreturn]] void pass_through_failure(const char* text)
{
    exception_invalid_input cause(msg_png_error(text));
    throw exception_operation_failed(msg_png_load_failed(), &cause);
}

// Reads exactly n bytes; false at the end of the input.
bool read_exact(kstd::IStreamInput& in, std::uint8_t* p, std::uint32_t n)
{
    return kstd::read_up_to(in, p, n) == n;
}

}  // namespace

// Copies the data of the IDAT chunks, which together are one zlib stream
// of the filtered rows, checking each chunk's CRC as libpng does.
void copy_idat(kstd::IStreamInput& in, kstd::ISeqStreamOutput& out)
{
    in.seek(8, kstd::seek_begin);
    std::vector<std::uint8_t> buf(65536);
    bool seen = false;
    for (;;) {
        std::uint8_t head[8];
        if (!read_exact(in, head, 8))
            pass_through_failure("unexpected end of file");
        const std::uint32_t length = be32(head);
        if (length > 0x7FFFFFFFu)
            pass_through_failure("chunk length too large");
        const bool idat = std::memcmp(head + 4, "IDAT", 4) == 0;
        // IDAT chunks follow each other without a gap, so the first other chunk after them ends
        // the copy, before its data is read.
        if (std::memcmp(head + 4, "IEND", 4) == 0 || (seen && !idat))
            break;
        // The CRC covers the type and the data but not the length. It can be compared only at the
        // end of the chunk, when the data is already in out, so a failure leaves partial output
        // behind.
        uLong crc = crc32(0, head + 4, 4);
        std::uint32_t left = length;
        while (left) {
            // A chunk of 150000 bytes goes through in pieces of 65536, 65536 and 18928; chunks
            // before IDAT are read the same way, just for their CRC.
            const std::uint32_t n = std::min<std::uint32_t>(left, std::uint32_t(buf.size()));
            if (!read_exact(in, buf.data(), n))
                pass_through_failure("unexpected end of file");
            crc = crc32(crc, buf.data(), n);
            if (idat)
                out.write(buf.data(), n);
            left -= n;
        }
        std::uint8_t tail[4];
        if (!read_exact(in, tail, 4))
            pass_through_failure("unexpected end of file");
        if (be32(tail) != crc)
            pass_through_failure(idat ? "IDAT: CRC error" : "CRC error");
        seen = seen || idat;
    }
    if (!seen)
        pass_through_failure("no image data");
}

bool ImagePNG::output_data(kstd::ISeqStreamOutput& out, unsigned max_bits)
{
    flate_predictor p;
    if (compressed_samples(max_bits, p)) {
        boost::shared_ptr<kstd::IStreamInput> in = source_.open();
        copy_idat(*in, out);
        kstd::verify_input(*in);
        return true;
    }
    boost::shared_ptr<kstd::IStreamInput> in = source_.open();
    PngDecoder d(in, false);
    check_layout(d, layout_);
    const int type = layout_.color_type;
    const bool reduce = layout_.bit_depth == 16 && max_bits < 16;
    const bool correct = !lut_.empty();
    if ((type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_RGB ||
         type == PNG_COLOR_TYPE_PALETTE) &&
        !reduce && !correct) {
        const std::uint32_t n = d.row_bytes();
        d.decode([&](const std::uint8_t* row) { out.write(row, n); });
    } else {
        // Drops the alpha and/or the low bytes of 16-bit samples, and
        // corrects the gamma of the colors, a row at a time.
        const unsigned bytes = layout_.bit_depth == 16 ? 2 : 1;
        const unsigned colors =
            (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) ? 1 : 3;
        const unsigned pixel = bytes * unsigned(layout_.channels);
        const unsigned keep = reduce ? 1 : bytes;
        const std::uint32_t width = layout_.width;
        std::vector<std::uint8_t> line(std::size_t(width) * colors * keep);
        d.decode([&](const std::uint8_t* row) {
            const std::uint8_t* p = row;
            std::uint8_t* q = line.data();
            for (std::uint32_t x = 0; x < width; ++x, p += pixel) {
                for (unsigned c = 0; c < colors; ++c) {
                    const std::uint8_t* s = p + c * bytes;
                    if (!correct) {
                        for (unsigned i = 0; i < keep; ++i)
                            *q++ = s[i];
                        continue;
                    }
                    const unsigned v = lut_[bytes == 2 ? (unsigned(s[0]) << 8) | s[1] : s[0]];
                    if (bytes == 2)
                        *q++ = static_cast<std::uint8_t>(v >> 8);
                    if (keep == bytes)
                        *q++ = static_cast<std::uint8_t>(v);
                }
            }
            out.write(line.data(), static_cast<std::uint32_t>(line.size()));
        });
    }
    kstd::verify_input(*in);
    return true;
}

}  // namespace resources
}  // namespace kest
