// Images too large to hold in memory until they are written: their sample
// and soft-mask streams go to the output while they are produced, with the
// Length as an indirect object. Checked through the readers in every
// compression mode, encrypted and not: qpdf accepts the file, pdfimages
// extracts the very samples of the PNG, and poppler and mupdf render the
// image as it is composited over white.
#include "canvas_fixture.h"

#include <folvane/folvane.h>

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <regex>

using namespace testsupport;

namespace {

// A little larger than 1024 x 1024, so that even the one-byte alpha
// samples pass 1 MiB.
const unsigned k_width = 1100;
const unsigned k_height = 1000;

// Samples that compress poorly enough to span many compressor chunks: a
// gradient with a hashed pattern over it.
std::vector<unsigned char> make_pixels(unsigned width, unsigned height, int channels)
{
    std::vector<unsigned char> px(std::size_t(width) * height * channels);
    std::uint32_t state = 12345;
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            state = state * 1103515245u + 12345u;
            const int noise = int((state >> 16) % 9) - 4;
            unsigned char* p = &px[(std::size_t(y) * width + x) * channels];
            auto clamp = [](int v) {
                return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            p[0] = clamp(int(255 * x / width) + noise);
            p[1] = clamp(int(255 * y / height) - noise);
            p[2] = clamp(int(255 * (x + y) / (width + height)) + noise);
            if (channels == 4)
                p[3] = clamp(96 + int(159 * x / width) + noise);
        }
    }
    return px;
}

void write_png(const std::string& path, unsigned width, unsigned height, int channels,
               const std::vector<unsigned char>& px)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, f);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        FAIL() << "libpng failed writing " << path;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < height; ++y)
        png_write_row(png, &px[std::size_t(y) * width * channels]);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    ASSERT_EQ(0, std::fclose(f));
}

// A binary PGM (P5) or PPM (P6) of 8 bits, as pdfimages writes them: the
// samples and the channel count.
std::vector<unsigned char> read_pnm(const std::string& path, int& channels, unsigned& width,
                                    unsigned& height)
{
    std::string bytes = read_file(path);
    char magic[3] = {};
    unsigned maxval = 0;
    int consumed = 0;
    if (std::sscanf(bytes.c_str(), "%2s %u %u %u%n", magic, &width, &height, &maxval, &consumed) !=
            4 ||
        maxval != 255)
        throw std::runtime_error("not an 8-bit PNM: " + path);
    channels = std::string(magic) == "P6" ? 3 : 1;
    const std::size_t start = std::size_t(consumed) + 1;
    const std::size_t n = std::size_t(width) * height * channels;
    if (bytes.size() < start + n)
        throw std::runtime_error("short PNM: " + path);
    return std::vector<unsigned char>(bytes.begin() + start, bytes.begin() + start + n);
}

raster render_mupdf(const std::string& pdf)
{
    std::string out = pdf + ".mu.ppm";
    run_result r = run("mutool draw -q -r 72 -c rgb -o " + quote(out) + " " + quote(pdf) + " 1");
    if (r.status != 0)
        throw std::runtime_error("mutool draw failed: " + r.out);
    return read_ppm(out);
}

// How far a rendering is from the pixels composited over white: the mean
// difference of a channel (renderers resample, and the noise of the pixels
// makes a half-pixel shift visible in single pixels, but not on average).
double render_difference(const raster& r, const std::vector<unsigned char>& px, int channels)
{
    if (r.width != int(k_width) || r.height != int(k_height))
        return 256;
    double sum = 0;
    for (std::size_t i = 0; i < std::size_t(k_width) * k_height; ++i) {
        const unsigned char* p = &px[i * channels];
        const int a = channels == 4 ? p[3] : 255;
        for (int c = 0; c < 3; ++c) {
            const int expected = (p[c] * a + 255 * (255 - a) + 127) / 255;
            sum += std::abs(expected - int(r.rgb[i * 3 + c]));
        }
    }
    return sum / (3.0 * k_width * k_height);
}

// The body of the first image XObject of a file.
std::string image_body(const std::string& pdf)
{
    for (const auto& o : pdf_objects(read_file(pdf)))
        if (o.second.find("/Subtype/Image") != std::string::npos)
            return o.second;
    return "";
}

struct large_case {
    const char* name;
    const char* compression;  // doc.compression
    const char* compressed;   // doc.compressed
    const char* encryption;   // doc.encryption
    int version;
    int channels;  // 4: an alpha channel, as a soft mask; 3: data passed through
};

void PrintTo(const large_case& c, std::ostream* os)
{
    *os << c.name;
}

class LargeImage : public ::testing::TestWithParam<large_case> {};

TEST_P(LargeImage, StreamsWithAnIndirectLengthAndKeepTheirPixels)
{
    const large_case& c = GetParam();
    const std::vector<unsigned char> px = make_pixels(k_width, k_height, c.channels);
    const std::string base = scratch_path(std::string("large-") + c.name);
    write_png(base + ".png", k_width, k_height, c.channels, px);

    kest::profile_ptr p = kest::create_profile();
    p->set("info.creation_date", "0");
    p->set("doc.version", std::to_string(c.version).c_str());
    p->set("doc.compression", c.compression);
    p->set("doc.compressed", c.compressed);
    if (*c.encryption) {
        p->set("doc.encryption", c.encryption);
        p->set("stdsh.pwd_user", "");
        p->set("stdsh.pwd_owner", "owner");
    }
    const std::string pdf = base + ".pdf";
    {
        kest::document_ptr doc = kest::create_file(pdf.c_str(), p.get());
        kest::IImage* img = doc->image_load_file((base + ".png").c_str());
        const double w = img->width() * 72 / img->dpi_x();
        const double h = img->height() * 72 / img->dpi_y();
        doc->page_start(k_width, k_height);
        doc->page().canvas().scaled_image(img, 0, 0, k_width / w, k_height / h);
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(pdf));

    // Every image stream (the samples, and the soft mask of an alpha
    // channel) refers to its Length; in an unencrypted document the Length
    // object holds the number of bytes between "stream" and "endstream".
    const std::map<int, std::string> objs = pdf_objects(read_file(pdf));
    const std::regex indirect("^<</Length (\\d+) 0 R[^]*?>>stream\n");
    int images = 0;
    for (const auto& o : objs) {
        if (o.second.find("/Subtype/Image") == std::string::npos)
            continue;
        ++images;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(o.second, m, indirect)) << o.second.substr(0, 200);
        const std::string length = objs.at(std::stoi(m[1])).substr(1);
        const std::size_t data = o.second.size() - m[0].length() - std::strlen("\nendstream");
        EXPECT_EQ(std::to_string(data), length);
    }
    EXPECT_EQ(c.channels == 4 ? 2 : 1, images);

    // pdfimages gives back the PNG's own samples, color and alpha.
    run_result listed = run("pdfimages " + quote(pdf) + " " + quote(base + "-x"));
    ASSERT_EQ(0, listed.status) << listed.out;
    int ch = 0;
    unsigned w = 0, h = 0;
    // pdfimages lists the image, then its soft mask.
    const bool masked = c.channels == 4;
    const std::vector<unsigned char> color = read_pnm(base + "-x-000.ppm", ch, w, h);
    ASSERT_EQ(3, ch);
    ASSERT_EQ(k_width, w);
    ASSERT_EQ(k_height, h);
    std::vector<unsigned char> alpha;
    if (masked) {
        // Written as a PPM of three equal channels, or a PGM.
        const std::vector<unsigned char> mask = read_pnm(base + "-x-001.ppm", ch, w, h);
        ASSERT_EQ(std::size_t(k_width) * k_height * ch, mask.size());
        for (std::size_t i = 0; i < mask.size(); i += ch)
            alpha.push_back(mask[i]);
    }
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < std::size_t(k_width) * k_height; ++i) {
        for (int k = 0; k < 3; ++k)
            wrong += color[i * 3 + k] != px[i * c.channels + k];
        if (c.channels == 4)
            wrong += alpha[i] != px[i * 4 + 3];
    }
    EXPECT_EQ(0u, wrong);

    // Both renderers draw it as the image over white.
    EXPECT_LE(render_difference(render_page(pdf, 1), px, c.channels), 3.0) << "poppler";
    EXPECT_LE(render_difference(render_mupdf(pdf), px, c.channels), 3.0) << "mupdf";
}

INSTANTIATE_TEST_SUITE_P(
    ModesAndEncryption, LargeImage,
    ::testing::Values(large_case{"default", "default", "1", "", 5, 4},
                      large_case{"fast", "fast", "1", "", 5, 4},
                      large_case{"zlib", "zlib", "1", "", 5, 4},
                      large_case{"uncompressed", "default", "0", "", 5, 4},
                      large_case{"rc4_default", "default", "1", "standard", 5, 4},
                      large_case{"rc4_fast", "fast", "1", "standard", 5, 4},
                      large_case{"aes_zlib", "zlib", "1", "aes-128", 6, 4},
                      large_case{"aes_default", "default", "1", "aes-128", 6, 4},
                      large_case{"aes_uncompressed", "default", "0", "aes-128", 6, 4},
                      large_case{"passed_through", "default", "1", "", 5, 3},
                      large_case{"passed_through_aes", "default", "1", "aes-128", 6, 3}),
    [](const ::testing::TestParamInfo<large_case>& i) { return std::string(i.param.name); });

// A large JPEG file streams too, and its stream is still the file byte for
// byte (pdfimages -j gives it back), encrypted or not.
TEST(LargeImage, JpegStreamsAsTheFileItself)
{
    const std::vector<unsigned char> px = make_pixels(k_width, k_height, 3);
    const std::string ppm = scratch_path("large-photo.ppm");
    std::string pnm = "P6\n" + std::to_string(k_width) + " " + std::to_string(k_height) + "\n255\n";
    pnm.append(px.begin(), px.end());
    write_file(ppm, pnm);
    const std::string jpg = scratch_path("large-photo.jpg");
    run_result made = run("cjpeg -quality 85 -outfile " + quote(jpg) + " " + quote(ppm));
    ASSERT_EQ(0, made.status) << made.out;
    for (const char* encryption : {"", "standard", "aes-128"}) {
        const std::string pdf = scratch_path(std::string("large-photo-") + encryption + ".pdf");
        kest::profile_ptr p = kest::create_profile();
        p->set("doc.version", "6");
        p->set("doc.encryption", encryption);
        {
            kest::document_ptr doc = kest::create_file(pdf.c_str(), p.get());
            kest::IImage* img = doc->image_load_file(jpg.c_str());
            doc->page_start(k_width, k_height);
            doc->page().canvas().image(img, 0, 0);
            doc->page_end();
            doc->finalize_doc();
        }
        EXPECT_EQ("", qpdf_problems(pdf)) << encryption;
        const std::string body = image_body(pdf);
        EXPECT_TRUE(std::regex_search(body, std::regex("^<</Length \\d+ 0 R/Filter/DCTDecode")))
            << body.substr(0, 100);
        const std::string out = scratch_path(std::string("large-photo-x") + encryption);
        run_result extracted = run("pdfimages -j " + quote(pdf) + " " + quote(out));
        ASSERT_EQ(0, extracted.status) << extracted.out;
        EXPECT_TRUE(read_file(out + "-000.jpg") == read_file(jpg)) << encryption;
    }
}

// A large raw image (samples given by the caller) and a large 1-bit
// stencil mask in PDF 1.3 are produced as well; a small image keeps its
// direct Length.
TEST(LargeImage, RawImageAndStencilMaskStreamToo)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("info.creation_date", "0");
    p->set("doc.version", "3");
    const std::string pdf = scratch_path("large-raw.pdf");
    const unsigned side = 3000;  // a 1-bit mask of 3000 x 3000 is about 1.1 MB
    std::string gray(std::size_t(side) * side, '\0');
    for (std::size_t i = 0; i < gray.size(); ++i)
        gray[i] = static_cast<char>((i % side) * 255 / side);
    std::string mask_bits(std::size_t(side + 7) / 8 * side, '\0');
    for (unsigned y = 0; y < side; ++y)
        for (unsigned x = 0; x < side / 2; ++x)
            mask_bits[std::size_t(y) * ((side + 7) / 8) + x / 8] |= char(0x80 >> (x % 8));
    {
        kest::document_ptr doc = kest::create_file(pdf.c_str(), p.get());
        kest::image_mask_ptr mask = doc->define_image_mask();
        mask->dimensions(side, side);
        mask->bit_depth(1);
        mask->data(mask_bits.data(), static_cast<unsigned>(mask_bits.size()));
        const int mask_id = doc->register_image_mask(mask.get());
        kest::IImageDef* def = doc->image_definition();
        def->format(kest::image_format_raw);
        def->dimensions(side, side);
        def->color_space(4);
        def->bits_per_component(8);
        def->dpi(3000, 3000);
        def->image_mask(mask_id);
        def->data(gray.data(), static_cast<unsigned>(gray.size()));
        kest::IImage* big = doc->image_load(def);
        kest::IImageDef* small_def = doc->image_definition();
        small_def->format(kest::image_format_raw);
        small_def->dimensions(4, 4);
        small_def->color_space(4);
        small_def->bits_per_component(8);
        small_def->data(gray.data(), 16);
        kest::IImage* small = doc->image_load(small_def);
        doc->page_start(100, 100);
        doc->page().canvas().scaled_image(big, 0, 0, 100 / 72.0, 100 / 72.0);
        doc->page().canvas().image(small, 0, 0);
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_EQ("", qpdf_problems(pdf));
    int indirect = 0, direct = 0;
    for (const auto& o : pdf_objects(read_file(pdf))) {
        if (o.second.find("/Subtype/Image") == std::string::npos)
            continue;
        if (std::regex_search(o.second, std::regex("^<</Length \\d+ 0 R")))
            ++indirect;
        else if (std::regex_search(o.second, std::regex("^<</Length \\d+/")))
            ++direct;
    }
    EXPECT_EQ(2, indirect);  // the raw image and its stencil mask
    EXPECT_EQ(1, direct);    // the 4 x 4 image
    // The mask covers one half: one half stays white, the other shows the
    // gradient.
    raster r = render_page(pdf, 1);
    ASSERT_EQ(100, r.width);
    EXPECT_NE(r.pixel(10, 50) == 0xffffffu, r.pixel(90, 50) == 0xffffffu)
        << std::hex << r.pixel(10, 50) << " " << r.pixel(90, 50);
}

}  // namespace

namespace {

// A large PNG damaged after it was loaded (the file is read again when the
// image is written) fails with the PNG reader's error while its stream is
// being written: no crash, no leak, and the error reaches the caller.
TEST(LargeImage, FileDamagedAfterLoadFailsWhileWritten)
{
    const std::vector<unsigned char> px = make_pixels(k_width, k_height, 4);
    const std::string png = scratch_path("large-damaged.png");
    write_png(png, k_width, k_height, 4, px);
    const std::string bytes = read_file(png);
    for (const char* encryption : {"", "aes-128"}) {
        write_file(png, bytes);
        const std::string pdf = scratch_path("large-damaged.pdf");
        kest::profile_ptr p = kest::create_profile();
        if (*encryption) {
            p->set("doc.version", "6");
            p->set("doc.encryption", encryption);
        }
        kest::document_ptr doc = kest::create_file(pdf.c_str(), p.get());
        kest::IImage* img = doc->image_load_file(png.c_str());
        write_file(png, bytes.substr(0, bytes.size() / 2));
        const std::string error = failure([&] {
            doc->page_start(k_width, k_height);
            doc->page().canvas().image(img, 0, 0);
            doc->page_end();
            doc->finalize_doc();
        });
        EXPECT_NE(std::string::npos, error.find("Failed to load PNG.")) << encryption << error;
    }
}

}  // namespace
