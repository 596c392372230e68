#include "resources/images/image_jpeg.h"

#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "resources/color/color_space_man_impl.h"

#include <cmath>
#include <cstring>
#include <set>

namespace kest {
namespace resources {

namespace {

[[noreturn]] void corrupted()
{
    throw exception_invalid_input(msg_corrupted_jpeg());
}

[[noreturn]] void not_supported()
{
    throw exception_invalid_input(msg_not_jpeg());
}

// Buffered reading of the input, with the end of the input as a result
// rather than an error.
class ByteReader {
public:
    explicit ByteReader(kstd::ISeqStreamInput& in) : in_(in) {}

    // False at the end of the input.
    bool byte(std::uint8_t& b)
    {
        if (pos_ == end_ && !refill())
            return false;
        b = buf_[pos_++];
        return true;
    }
    // Exactly n bytes, else false.
    bool bytes(std::uint8_t* p, std::uint32_t n)
    {
        while (n) {
            if (pos_ == end_ && !refill())
                return false;
            std::uint32_t k = std::min(n, end_ - pos_);
            std::memcpy(p, buf_ + pos_, k);
            pos_ += k;
            p += k;
            n -= k;
        }
        return true;
    }
    bool skip(std::uint32_t n)
    {
        while (n) {
            if (pos_ == end_ && !refill())
                return false;
            std::uint32_t k = std::min(n, end_ - pos_);
            pos_ += k;
            n -= k;
        }
        return true;
    }
    // Moves to the next byte FF and returns true, or false at the end.
    bool find_ff()
    {
        for (;;) {
            if (pos_ == end_ && !refill())
                return false;
            const void* hit = std::memchr(buf_ + pos_, 0xFF, end_ - pos_);
            if (hit) {
                pos_ = static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(hit) - buf_);
                return true;
            }
            pos_ = end_;
        }
    }

private:
    bool refill()
    {
        if (done_)
            return false;
        std::uint32_t n = 0;
        bool more = in_.read(buf_, sizeof buf_, &n);
        if (!more || n == 0)
            done_ = !more || n == 0;
        pos_ = 0;
        end_ = n;
        return n != 0;
    }

    kstd::ISeqStreamInput& in_;
    std::uint8_t buf_[16384];
    std::uint32_t pos_ = 0;
    std::uint32_t end_ = 0;
    bool done_ = false;
};

inline std::uint16_t be16(const std::uint8_t* p)
{
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Values of a TIFF structure in its byte order, bounds checked.
class TiffView {
public:
    TiffView(const std::uint8_t* p, std::uint32_t n, bool little) : p_(p), n_(n), le_(little) {}
    bool has(std::uint32_t off, std::uint32_t len) const { return off <= n_ && len <= n_ - off; }
    std::uint16_t u16(std::uint32_t off) const
    {
        const std::uint8_t* q = p_ + off;
        return le_ ? static_cast<std::uint16_t>(q[0] | (q[1] << 8)) : be16(q);
    }
    std::uint32_t u32(std::uint32_t off) const
    {
        const std::uint8_t* q = p_ + off;
        return le_ ? std::uint32_t(q[0]) | (std::uint32_t(q[1]) << 8) |
                         (std::uint32_t(q[2]) << 16) | (std::uint32_t(q[3]) << 24)
                   : (std::uint32_t(q[0]) << 24) | (std::uint32_t(q[1]) << 16) |
                         (std::uint32_t(q[2]) << 8) | std::uint32_t(q[3]);
    }

private:
    const std::uint8_t* p_;
    std::uint32_t n_;
    bool le_;
};

// Exif (APP1 "Exif\0", a pad byte, then a TIFF structure whose offsets
// count from its first byte): X/YResolution, ResolutionUnit of IFD0 and
// ColorSpace of the Exif IFD. Offsets outside the segment and IFDs met a
// second time are ignored as absent data (a resolution absent is 72); a
// resolution of 0 or with denominator 0 is none, and the image takes the
// profile's images.default_dpi.
void read_exif(const std::uint8_t* seg, std::uint32_t n, jpeg_header& h)
{
    if (n < 6 + 8)
        return;
    const std::uint8_t* t = seg + 6;
    const std::uint32_t tn = n - 6;
    bool little;
    if (t[0] == 'I' && t[1] == 'I')
        little = true;
    else if (t[0] == 'M' && t[1] == 'M')
        little = false;
    else
        corrupted();
    TiffView v(t, tn, little);
    const std::uint32_t ifd0 = v.u32(4);
    if (!v.has(ifd0, 2))
        return;
    const std::uint32_t count = v.u16(ifd0);
    if (count == 0)
        return;
    h.dpi_x = 72;
    h.dpi_y = 72;
    bool unknown_x = false, unknown_y = false;
    unsigned unit = 2;
    // IFD0, then the Exif IFD it points to; each IFD is read once, and only
    // one Exif IFD is followed, so a pointer loop ends.
    std::vector<std::uint32_t> ifds(1, ifd0);
    std::set<std::uint32_t> seen;
    bool exif_followed = false;
    for (std::size_t k = 0; k < ifds.size(); ++k) {
        const std::uint32_t ifd = ifds[k];
        if (!seen.insert(ifd).second || !v.has(ifd, 2))
            continue;
        const std::uint32_t entries = v.u16(ifd);
        for (std::uint32_t i = 0; i < entries; ++i) {
            const std::uint32_t e = ifd + 2 + 12 * i;
            if (!v.has(e, 12))
                break;
            const std::uint16_t tag = v.u16(e);
            const std::uint32_t value = e + 8;
            switch (tag) {
                case 282:
                case 283: {
                    const std::uint32_t off = v.u32(value);
                    if (!v.has(off, 8))
                        break;
                    const std::uint32_t num = v.u32(off);
                    const std::uint32_t den = v.u32(off + 4);
                    if (den == 0 || num == 0) {
                        (tag == 282 ? unknown_x : unknown_y) = true;
                        break;
                    }
                    (tag == 282 ? h.dpi_x : h.dpi_y) = double(num) / double(den);
                    break;
                }
                case 296:
                    unit = v.u16(value);
                    break;
                case 34665:
                    if (!exif_followed) {
                        exif_followed = true;
                        ifds.push_back(v.u32(value));
                    }
                    break;
                case 40961:
                    h.srgb = v.u16(value) == 1;
                    break;
                default:
                    break;
            }
        }
    }
    if (unknown_x)
        h.dpi_x = 0;
    if (unknown_y)
        h.dpi_y = 0;
    if (unit == 3) {
        h.dpi_x *= 2.54;
        h.dpi_y *= 2.54;
    } else if (unit != 2) {
        // No absolute unit: the numbers give the pixels' shape only.
        h.dpi_x = 0;
        h.dpi_y = 0;
    }
}

void read_jfif(const std::uint8_t* seg, std::uint32_t n, jpeg_header& h)
{
    if (n < 12)
        return;
    if (std::fabs(h.dpi_x) > 1e-8 || std::fabs(h.dpi_y) > 1e-8)
        return;
    const unsigned units = seg[7];
    const double x = be16(seg + 8);
    const double y = be16(seg + 10);
    if (units == 1) {
        h.dpi_x = x;
        h.dpi_y = y;
    } else if (units == 2) {
        h.dpi_x = x * 2.54;
        h.dpi_y = y * 2.54;
    }
}

// The chunks of an ICC profile, in sequence order (ICC.1, B.4).
struct icc_chunks {
    int expected = 0;
    int next = 1;
    std::map<int, std::vector<std::uint8_t>> pending;
    std::vector<std::uint8_t> profile;

    void add(const std::uint8_t* seg, std::uint32_t n)
    {
        // The identifier, sequence number and count.
        if (n < 14)
            corrupted();
        const int seq = seg[12];
        const int count = seg[13];
        if (expected == 0) {
            if (count == 0)
                corrupted();
            expected = count;
        }
        if (seq > expected || seq < next)
            corrupted();
        if (seq == next) {
            profile.insert(profile.end(), seg + 14, seg + n);
            ++next;
            // Chunks that arrived early follow on.
            for (auto it = pending.find(next); it != pending.end(); it = pending.find(next)) {
                profile.insert(profile.end(), it->second.begin(), it->second.end());
                pending.erase(it);
                ++next;
            }
        } else if (!pending.emplace(seq, std::vector<std::uint8_t>(seg + 14, seg + n)).second) {
            corrupted();
        }
    }
    void finish()
    {
        if (!pending.empty() || next != expected + 1)
            corrupted();
        // A profile whose own size field disagrees with the bytes collected
        // is no profile a reader can use: the device space serves instead.
        if (profile.size() < 128 ||
            ((std::uint32_t(profile[0]) << 24) | (std::uint32_t(profile[1]) << 16) |
             (std::uint32_t(profile[2]) << 8) | profile[3]) != profile.size())
            profile.clear();
    }
};

bool is_frame_marker(std::uint8_t code)
{
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

}  // namespace

void jpeg_file_changed()
{
    exception_io_error cause(msg_file_changed());
    throw exception_invalid_input(msg_corrupted_jpeg(), &cause);
}

jpeg_header scan_jpeg(kstd::ISeqStreamInput& input)
{
    ByteReader r(input);
    std::uint8_t soi[3];
    if (!r.bytes(soi, 2))
        not_supported();
    std::uint8_t third;
    bool has_third = r.byte(third);
    if (soi[0] != 0xFF || soi[1] != 0xD8)
        not_supported();
    if (!has_third)
        corrupted();
    if (third != 0xFF)
        not_supported();

    jpeg_header h;
    icc_chunks icc;
    bool frame = false;
    bool scanned = false;
    bool in_scan = false;
    std::vector<std::uint8_t> seg;
    bool have_ff = true;  // the FF of the first marker was read above
    for (;;) {
        std::uint8_t code = 0;
        if (in_scan) {
            // Entropy-coded data: FF 00 is a data byte, RSTn markers sit
            // inside the scan; any other marker ends it.
            for (;;) {
                if (!r.find_ff())
                    corrupted();
                r.byte(code);
                do {
                    if (!r.byte(code))
                        corrupted();
                } while (code == 0xFF);
                if (code != 0x00 && (code < 0xD0 || code > 0xD7))
                    break;
            }
            in_scan = false;
        } else {
            std::uint8_t ff = 0xFF;
            if (!have_ff && !r.byte(ff))
                corrupted();
            have_ff = false;
            if (ff != 0xFF)
                corrupted();
            // Fill bytes FF may precede a marker (ITU T.81, B.1.1.2).
            do {
                if (!r.byte(code))
                    corrupted();
            } while (code == 0xFF);
        }
        if (code == 0x00)
            corrupted();
        if (code == 0x01 || (code >= 0xD0 && code <= 0xD7))
            continue;
        if (code == 0xD9) {
            if (!frame)
                not_supported();
            // A frame without a scan has no image data.
            if (!scanned)
                corrupted();
            break;
        }
        if (code == 0xD8)
            corrupted();
        std::uint8_t len[2];
        if (!r.bytes(len, 2))
            corrupted();
        const std::uint32_t length = be16(len);
        if (length < 2)
            corrupted();
        const std::uint32_t rest = length - 2;
        if (is_frame_marker(code)) {
            if (rest < 6)
                corrupted();
            std::uint8_t f[6];
            if (!r.bytes(f, 6) || !r.skip(rest - 6))
                corrupted();
            // One frame (ITU T.81, B.2.2) whose length covers its header
            // and three bytes per component; readers cannot decode a file
            // with a second frame or another length.
            if (frame || rest != 6 + 3 * std::uint32_t(f[5]))
                corrupted();
            frame = true;
            h.precision = f[0];
            h.height = be16(f + 1);
            h.width = be16(f + 3);
            h.components = f[5];
            continue;
        }
        if (code == 0xDA) {
            // A scan needs the frame it belongs to.
            if (!frame)
                corrupted();
            if (!r.skip(rest))
                corrupted();
            in_scan = scanned = true;
            continue;
        }
        if (code >= 0xE0 && code <= 0xE2) {
            seg.resize(rest);
            if (!r.bytes(seg.data(), rest))
                corrupted();
            const std::uint8_t* s = seg.data();
            if (code == 0xE2 && rest >= 12 && std::memcmp(s, "ICC_PROFILE\0", 12) == 0)
                icc.add(s, rest);
            else if (code == 0xE1 && rest >= 6 && std::memcmp(s, "Exif\0", 5) == 0)
                read_exif(s, rest, h);
            else if (code == 0xE0 && rest >= 5 && std::memcmp(s, "JFIF\0", 5) == 0)
                read_jfif(s, rest, h);
            continue;
        }
        if (!r.skip(rest))
            corrupted();
    }
    if (h.height == 0 || h.width == 0 || h.components == 0)
        not_supported();
    // libjpeg, which the readers decode with, refuses larger images.
    if (h.height > 65500 || h.width > 65500)
        not_supported();
    // DCTDecode takes 8-bit samples only (PDF Reference, 3.3.7).
    if (h.precision != 8)
        not_supported();
    if (icc.expected) {
        icc.finish();
        h.icc.swap(icc.profile);
    }
    return h;
}

ImageJPEG::ImageJPEG(IImageData& def, IColorSpaceMan& colors) : source_(def.source())
{
    {
        boost::shared_ptr<kstd::IStreamInput> in = source_.open();
        header_ = scan_jpeg(*in);
        kstd::verify_input(*in);
    }
    const int n = header_.components;
    const int icc_n = icc_data_components(header_.icc.data(), header_.icc.size());
    // A profile for another number of components than the image's does
    // not describe it: the device space serves instead.
    if (icc_n == n) {
        color_space_ = colors.register_icc_copy(
            n, header_.icc.data(), static_cast<std::uint32_t>(header_.icc.size()));
    } else if (header_.srgb && n == 3) {
        color_space_ = colors.register_srgb();
    } else if (n == 1) {
        color_space_ = csk_device_gray;
    } else if (n == 3) {
        color_space_ = csk_device_rgb;
    } else if (n == 4) {
        color_space_ = csk_device_cmyk;
    }
    std::vector<std::uint8_t>().swap(header_.icc);
    // Adobe's CMYK JPEGs store inverted values, and so does every CMYK
    // JPEG readers meet.
    if (n == 4) {
        const double v[8] = {1, 0, 1, 0, 1, 0, 1, 0};
        decode_.assign(v, 8);
    }
}

const color_key_list& ImageJPEG::color_key_mask() const
{
    throw exception_internal_error();
}

image_mask_data_ptr ImageJPEG::soft_mask()
{
    throw exception_internal_error();
}

bool ImageJPEG::output_data(kstd::ISeqStreamOutput& out, unsigned max_bits)
{
    if (max_bits < unsigned(header_.precision))
        return false;
    boost::shared_ptr<kstd::IStreamInput> in = source_.open();
    kstd::copy_stream(*in, out);
    kstd::verify_input(*in);
    return true;
}

}  // namespace resources
}  // namespace kest
