// The PNG and JPEG readers on files made for the case: PNGs written here
// with libpng (chunks the PngSuite lacks, damage at chosen places), JPEG
// marker structures built byte by byte (the decoder never runs, so no
// image data is needed), and what each becomes in the PDF.
#include "canvas_fixture.h"

#include <folvane/folvane.h>

#include <png.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace canvasfixture;
using kest::IImage;
using kest::IImageDef;

namespace {

const std::string k_suite = std::string(FOLVANE_TESTDATA_DIR) + "/images/png/pngsuite/";

struct png_options {
    int color_type = PNG_COLOR_TYPE_GRAY;
    int bit_depth = 8;
    unsigned width = 4, height = 3;
    bool srgb = false;
    double gamma = 0;  // gAMA when not 0
    bool chrm = false;
    std::vector<png_byte> trns;  // palette alpha
    int palette_size = 0;
    bool interlaced = false;
    bool zeros = false;  // every sample 0, compressed as far as zlib goes
};

// The write callback for libpng. The string to fill arrives through the io pointer that
// png_set_write_fn stored.
void append_png(png_structp png, png_bytep data, png_size_t n)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

// A PNG of the options, every sample (x + y) * 37 (masked to the depth).
std::string make_png(const png_options& o)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("libpng write failed");
    }
    png_set_write_fn(png, &out, append_png, nullptr);
    png_set_IHDR(png, info, o.width, o.height, o.bit_depth, o.color_type,
                 o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (o.zeros)
        png_set_compression_level(png, 9);
    std::vector<png_color> palette;
    if (o.color_type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < o.palette_size; ++i)
            palette.push_back(png_color{png_byte(i * 60), png_byte(255 - i * 60), 128});
        png_set_PLTE(png, info, palette.data(), o.palette_size);
        if (!o.trns.empty())
            png_set_tRNS(png, info, o.trns.data(), int(o.trns.size()), nullptr);
    }
    if (o.srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (o.gamma)
        png_set_gAMA(png, info, o.gamma);
    if (o.chrm)
        png_set_cHRM(png, info, 0.3127, 0.3290, 0.64, 0.33, 0.30, 0.60, 0.15, 0.06);
    png_write_info(png, info);
    int channels = o.color_type == PNG_COLOR_TYPE_RGB          ? 3
                   : o.color_type == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                   : o.color_type == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                               : 1;
    std::size_t row_bytes = (std::size_t(o.width) * channels * o.bit_depth + 7) / 8;
    std::vector<png_byte> pixels(row_bytes * o.height);
    std::vector<png_bytep> rows(o.height);
    for (unsigned y = 0; y < o.height; ++y) {
        png_bytep row = rows[y] = pixels.data() + y * row_bytes;
        for (std::size_t i = 0; i < row_bytes && !o.zeros; ++i)
            row[i] = png_byte((i + y) * 37);
        if (o.color_type == PNG_COLOR_TYPE_PALETTE && o.bit_depth == 8 && !o.zeros)
            for (std::size_t i = 0; i < row_bytes; ++i)
                row[i] = png_byte((i + y) % o.palette_size);
    }
    // png_write_image runs the seven passes of an interlaced image.
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return out;
}

// Loads from memory through an image definition instead of a file. A failing load throws, and the
// damage tests catch that with failure_of.
IImage* load_bytes(kest::IDocument& doc, const std::string& bytes)
{
    IImageDef* def = doc.image_definition();
    def->data(bytes.data(), static_cast<unsigned>(bytes.size()));
    return doc.image_load(def);
}

// What draw found in the finished file. The mask members stay empty when the image has no soft
// mask.
struct written {
    std::string pdf;
    std::string image_dict;
    std::string image_data;  // inflated
    std::string mask_dict;
    std::string mask_data;
};

// Draws the image of bytes in a document of the version and returns what
// was written for it.
written draw(const std::string& bytes, int version = 5, bool compressed = true)
{
    doc_options o;
    o.version = version;
    o.compressed = compressed;
    MemoryDoc d(o);
    IImage* img = load_bytes(*d.doc, bytes);
    // The image is placed on a page so that the finished document has a use for it.
    d.start().image(img, 0, 0);
    d.doc->page_end();
    written w;
    w.pdf = d.finish();
    // Image and soft mask are both image objects, so the loop takes each object of that subtype
    // and then decides which of the two it is.
    for (const auto& obj : testsupport::pdf_objects(w.pdf)) {
        if (obj.second.find("/Subtype/Image") == std::string::npos)
            continue;
        stream_object s = split_stream(obj.second);
        // Inflates only where the dictionary names the filter, so the function also works with
        // compression turned off.
        std::string data =
            s.dict.find("/FlateDecode") != std::string::npos ? inflate(s.data) : s.data;
        // A soft mask is recognised by having no mask of its own and by being named in an SMask
        // entry somewhere in the file. The blank before the number keeps object 2 from matching a
        // reference to object 12.
        bool is_mask =
            s.dict.find("/SMask") == std::string::npos &&
            s.dict.find("/Mask ") == std::string::npos &&
            w.pdf.find("/SMask " + std::to_string(obj.first) + " 0 R") != std::string::npos;
        if (is_mask) {
            w.mask_dict = s.dict;
            w.mask_data = data;
        } else {
            w.image_dict = s.dict;
            w.image_data = data;
        }
    }
    return w;
}

// Finds the first object that contains the key, or gives an empty string. It serves only to make
// failure messages readable.
std::string object_text(const std::string& pdf, const std::string& key)
{
    for (const auto& o : testsupport::pdf_objects(pdf))
        if (o.second.find(key) != std::string::npos)
            return o.second;
    return std::string();
}

}  // namespace

TEST(PngReader, SixteenBitAlphaSplitsIntoImageAndSoftMask)
{
    png_options o;
    o.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    o.bit_depth = 16;
    std::string file = make_png(o);
    const std::size_t pixels = o.width * o.height;
    // PDF 1.5 introduced 16-bit image samples, so the same file has to be reduced to 8 bits for
    // version 4 and may keep its depth for version 5.
    for (int version : {4, 5}) {
        written w = draw(file, version);
        EXPECT_NE(std::string::npos,
                  w.image_dict.find(version == 4 ? "/BitsPerComponent 8" : "/BitsPerComponent 16"));
        // Three color components per pixel at one or two bytes each: 12 pixels give 36 bytes for
        // version 4 and 72 for version 5. The alpha is no longer among them.
        EXPECT_EQ(pixels * (version == 4 ? 3 : 6), w.image_data.size());
        // images.softmask_16_to_8 is on by default.
        EXPECT_NE(std::string::npos, w.mask_dict.find("/ColorSpace/DeviceGray/BitsPerComponent 8"));
        ASSERT_EQ(pixels, w.mask_data.size());
        // The high bytes: sample i of row y is ((i + y) * 37) & 255, the
        // alpha of pixel x its eighth byte minus two.
        for (unsigned y = 0; y < o.height; ++y)
            for (unsigned x = 0; x < o.width; ++x) {
                // A pixel takes 8 bytes, and the high byte of its alpha is byte 6. For x = 1, y =
                // 2 that is (14 + 2) * 37 = 592, which the cast cuts down to 80, just as when the
                // row was made.
                EXPECT_EQ(char(((8 * x + 6) + y) * 37), w.mask_data[y * o.width + x]);
                if (version == 4) {
                    // Green is checked here: its high byte is byte 2 of the source pixel and
                    // component 1 of the three in the reduced image.
                    EXPECT_EQ(char(((8 * x + 2) + y) * 37),
                              w.image_data[(y * o.width + x) * 3 + 1]);
                }
            }
    }
}

TEST(PngReader, ColorSpacesAndGamma)
{
    // The order of the rows matters, because two of them are used again by index after the loop.
    struct {
        png_options o;
        const char* expect;  // in the image dictionary or the object it names
        bool transfer;       // a transfer function corrects the gamma
    } cases[] = {
        // Gray with sRGB stays one-component, with no correction.
        {[] {
             // For a three-component image the same chunk leads to an ICC profile, as a later row
             // shows.
             png_options o;
             o.srgb = true;
             return o;
         }(),
         "/ColorSpace/DeviceGray", false},
        // Gray with chromaticities keeps only its gamma.
        {[] {
             // The chromaticities do not turn the gray into a calibrated space; what remains is a
             // transfer function for the gamma of 1.
             png_options o;
             o.chrm = true;
             o.gamma = 1.0;
             return o;
         }(),
         "/ColorSpace/DeviceGray", true},
        {[] {
             png_options o;
             o.color_type = PNG_COLOR_TYPE_RGB;
             o.srgb = true;
             return o;
         }(),
         "/ICCBased", false},
        // A file made for a display of gamma 2.2 needs nothing.
        {[] {
             // The file's gamma times the display's, 0.45455 * 2.2, is 1 within rounding, so no
             // transfer function may appear.
             png_options o;
             o.color_type = PNG_COLOR_TYPE_RGB;
             o.gamma = 0.45455;
             return o;
         }(),
         "/ColorSpace/DeviceRGB", false},
        // A linear file is brightened.
        {[] {
             png_options o;
             o.color_type = PNG_COLOR_TYPE_RGB;
             o.gamma = 1.0;
             return o;
         }(),
         "/ColorSpace/DeviceRGB", true},
        // CalRGB takes the decoding exponent, 1 / gAMA.
        {[] {
             png_options o;
             o.color_type = PNG_COLOR_TYPE_RGB;
             o.gamma = 0.5;
             o.chrm = true;
             return o;
         }(),
         "/CalRGB<</WhitePoint", false},
        {[] {
             // The chromaticities come without a gamma here, so no correction is expected, and the
             // palette must survive as an Indexed space.
             png_options o;
             o.color_type = PNG_COLOR_TYPE_PALETTE;
             o.palette_size = 4;
             o.chrm = true;
             return o;
         }(),
         "/Indexed", false},
    };
    for (const auto& c : cases) {
        written w = draw(make_png(c.o), 4);
        EXPECT_NE(std::string::npos, w.pdf.find(c.expect)) << c.expect << "\n" << w.image_dict;
        // Checked in both directions: a transfer function must be present where one is expected
        // and absent everywhere else.
        EXPECT_EQ(c.transfer, w.pdf.find("/TR ") != std::string::npos) << c.expect;
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("cs.pdf", w.pdf)));
    }
    // Row 5 is the one with gamma 0.5 and chromaticities, so the exponent is 1 / 0.5 = 2 for each
    // of the three components.
    written cal = draw(make_png(cases[5].o), 4);
    EXPECT_NE(std::string::npos, cal.pdf.find("/Gamma[2 2 2]")) << object_text(cal.pdf, "/CalRGB");
    // The transfer function of a linear file raises to 1 / 2.2.
    written lin = draw(make_png(cases[4].o), 4, false);
    // This document was made without compression so that the program text can be searched for
    // directly.
    EXPECT_NE(std::string::npos, lin.pdf.find("{0.45455 exp}"))
        << object_text(lin.pdf, "/FunctionType");
}

TEST(PngReader, PaletteTransparency)
{
    png_options o;
    o.color_type = PNG_COLOR_TYPE_PALETTE;
    o.palette_size = 4;
    // One fully transparent entry: a color key of that index. A chunk of
    // several entries gives warning 10204, a chunk of one none.
    o.trns = {255, 0, 255};
    {
        WarningLog log;
        written key = draw(make_png(o), 4);
        EXPECT_NE(std::string::npos, key.image_dict.find("/Mask[1 1 ]")) << key.image_dict;
        EXPECT_TRUE(key.mask_dict.empty());
        EXPECT_EQ(1, std::count(log.ids.begin(), log.ids.end(), 10204));
    }
    o.trns = {0};
    {
        WarningLog log;
        written first = draw(make_png(o), 4);
        EXPECT_NE(std::string::npos, first.image_dict.find("/Mask[0 0 ]")) << first.image_dict;
        EXPECT_EQ(0, std::count(log.ids.begin(), log.ids.end(), 10204));
    }
    // Partial alpha: a soft mask of each pixel's palette alpha.
    o.trns = {255, 128, 0};
    written soft = draw(make_png(o), 4);
    EXPECT_NE(std::string::npos, soft.image_dict.find("/SMask ")) << soft.image_dict;
    ASSERT_EQ(std::size_t(o.width * o.height), soft.mask_data.size());
    const unsigned char alpha[4] = {255, 128, 0, 255};
    for (unsigned y = 0; y < o.height; ++y)
        for (unsigned x = 0; x < o.width; ++x)
            EXPECT_EQ(alpha[(x + y) % 4],
                      static_cast<unsigned char>(soft.mask_data[y * o.width + x]));
    // PDF 1.3 has no soft masks.
    WarningLog log;
    written old = draw(make_png(o), 3);
    EXPECT_EQ(std::string::npos, old.pdf.find("/SMask"));
    EXPECT_EQ(1, std::count(log.ids.begin(), log.ids.end(), 10206));
}

TEST(PngReader, ResolutionFromPhys)
{
    kest::document_ptr doc = kest::create_stream(new testsupport::MemoryStreamOut);
    // cdun2c08: 1000 pixels per metre is 25.4 dpi.
    IImage* cdun = doc->image_load_file((k_suite + "cdun2c08.png").c_str());
    // The resolution comes back as a whole number, 25 and not 25.4.
    EXPECT_DOUBLE_EQ(25, cdun->dpi_x());
    EXPECT_DOUBLE_EQ(25, cdun->dpi_y());
    IImage* none = doc->image_load_file((k_suite + "basn0g08.png").c_str());
    // The value used when the file states no resolution.
    EXPECT_DOUBLE_EQ(72, none->dpi_x());
    IImageDef* own = doc->image_definition();
    own->file_name((k_suite + "cdun2c08.png").c_str());
    // A resolution given in the definition wins over the one in the file, separately for x and y.
    own->dpi(300, 200);
    IImage* o = doc->image_load(own);
    EXPECT_DOUBLE_EQ(300, o->dpi_x());
    EXPECT_DOUBLE_EQ(200, o->dpi_y());
}

TEST(PngReader, DamageFailsTheLoadAndLeavesTheDocumentUsable)
{
    png_options o;
    o.color_type = PNG_COLOR_TYPE_RGB;
    // Large enough for the cut and the changed byte below to fall inside the image data.
    o.width = 64;
    o.height = 64;
    std::string good = make_png(o);
    // Finds the chunk's type field; its data starts four bytes later.
    std::size_t idat = good.find("IDAT");
    ASSERT_NE(std::string::npos, idat);
    // Keeps the type and 36 bytes of the data that follows.
    std::string cut = good.substr(0, idat + 40);  // ends inside the image data
    std::string bad_crc = good;
    // Changes the seventh data byte while the stored checksum stays the same, so the two no longer
    // agree.
    bad_crc[idat + 10] ^= 0x55;
    // The last chunk is 12 bytes long: length, type and checksum of 4 bytes each, with no data.
    std::string no_end = good.substr(0, good.size() - 12);  // IEND missing
    for (const std::string* bytes : {&cut, &bad_crc, &no_end}) {
        MemoryDoc d;
        std::string f = failure_of([&] { load_bytes(*d.doc, *bytes); });
        EXPECT_NE(std::string::npos, f.find("06-20033 Failed to load PNG.")) << f;
        EXPECT_NE(std::string::npos,
                  f.find("04-20004 An errorr occurred while processing PNG format:"))
            << f;
        // A good image goes into the same document after the failure, and the result must still be
        // a valid file. This is what shows that a failed load leaves no half-made object behind.
        IImage* img = load_bytes(*d.doc, good);
        d.start().image(img, 0, 0);
        d.doc->page_end();
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("after.pdf", d.finish())));
    }
}

// Loads bytes as an image in a child process and reports how far its
// resident size grew and the failure text (empty when it loaded).
struct child_load {
    long grown_kb = -1;
    std::string failure;
};

child_load load_in_child(const std::string& bytes)
{
    child_load r;
    ::fflush(nullptr);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return r;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        struct rusage before, after;
        ::getrusage(RUSAGE_SELF, &before);
        std::string f;
        {
            MemoryDoc d;
            f = failure_of([&] { load_bytes(*d.doc, bytes); });
        }
        ::getrusage(RUSAGE_SELF, &after);
        const std::string report = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n" + f;
        ssize_t written = ::write(pipe_fds[1], report.data(), report.size());
        ::_exit(written == ssize_t(report.size()) ? 0 : 1);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buf[4096];
    for (ssize_t n; (n = ::read(pipe_fds[0], buf, sizeof buf)) > 0;)
        report.append(buf, std::size_t(n));
    ::close(pipe_fds[0]);
    int status = -1;
    const std::size_t newline = report.find('\n');
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        newline == std::string::npos)
        return r;
    r.grown_kb = std::stol(report.substr(0, newline));
    r.failure = report.substr(newline + 1);
    return r;
}

// A chunk of type and data with its length and CRC.
std::string png_chunk(const char* type, const std::string& data, std::uint32_t length)
{
    std::string c;
    for (int b = 3; b >= 0; --b)
        c += char(length >> (8 * b));
    c += std::string(type, 4) + data;
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(c.data() + 4), uInt(4 + data.size()));
    for (int b = 3; b >= 0; --b)
        c += char(crc >> (8 * b));
    return c;
}

// An sRGB chunk wins over an iCCP chunk in either order: the image gets the
// built-in sRGB profile, as with sRGB alone (libpng alone cancels sRGB when
// an iCCP chunk follows it).
TEST(PngReader, SrgbWinsOverIccpInEitherOrder)
{
    png_options o;
    o.color_type = PNG_COLOR_TYPE_RGB;
    o.srgb = true;
    const std::string alone = make_png(o);
    // The Adobe RGB compatible profile, so that a wrong choice shows.
    const std::string profile =
        testsupport::read_file(std::string(FOLVANE_SOURCE_DIR) + "/data/icc/compatibleWithAdobeRGB1998.icc");
    uLongf zlen = compressBound(uLong(profile.size()));
    std::string z(zlen, '\0');
    ASSERT_EQ(Z_OK, compress(reinterpret_cast<Bytef*>(&z[0]), &zlen,
                             reinterpret_cast<const Bytef*>(profile.data()), uLong(profile.size())));
    z.resize(zlen);
    const std::string iccp_data = std::string("Adobe\0\0", 7) + z;
    const std::string iccp = png_chunk("iCCP", iccp_data, std::uint32_t(iccp_data.size()));
    const std::size_t srgb_at = alone.find("sRGB") - 4;
    const std::size_t srgb_end = srgb_at + 12 + 1;
    ASSERT_LT(srgb_at, alone.size());
    const std::string after = alone.substr(0, srgb_end) + iccp + alone.substr(srgb_end);
    const std::string before = alone.substr(0, srgb_at) + iccp + alone.substr(srgb_at);
    auto icc_stream = [](const std::string& pdf) {
        const std::string space = object_text(pdf, "/ICCBased");
        const std::size_t r = space.find("/ICCBased ");
        if (r == std::string::npos)
            return std::string("no ICCBased: ") + space;
        const int n = std::atoi(space.c_str() + r + 10);
        return testsupport::pdf_objects(pdf).at(n);
    };
    const std::string expected = icc_stream(draw(alone).pdf);
    ASSERT_EQ(0u, expected.find("<<")) << expected;
    for (const std::string* bytes : {&after, &before}) {
        written w = draw(*bytes);
        EXPECT_EQ(std::string::npos, w.pdf.find("/CalRGB"));
        EXPECT_EQ(expected, icc_stream(w.pdf)) << (bytes == &after ? "sRGB, iCCP" : "iCCP, sRGB");
    }
}

// The IDAT data of a PNG whose zlib stream is followed by more bytes, or
// ends in a wrong Adler-32, after rows that libpng decodes in full: such
// data is never passed through (a reader inflating it finds the fault), the
// samples are decoded and compressed again.
TEST(PngReader, ZlibStreamFaultsAfterTheRowsAreNotPassedThrough)
{
    png_options o;
    o.color_type = PNG_COLOR_TYPE_RGB;
    o.width = 16;
    o.height = 8;
    const std::string good = make_png(o);
    // The rows, from the one IDAT chunk libpng wrote.
    const std::size_t idat = good.find("IDAT") - 4;
    const std::uint32_t length = std::uint32_t(static_cast<unsigned char>(good[idat]) << 24 |
                                               static_cast<unsigned char>(good[idat + 1]) << 16 |
                                               static_cast<unsigned char>(good[idat + 2]) << 8 |
                                               static_cast<unsigned char>(good[idat + 3]));
    const std::string z = good.substr(idat + 8, length);
    const std::string head = good.substr(0, idat);
    const std::string tail = good.substr(idat + 12 + length);
    auto with_idat = [&](const std::string& data) {
        return head + png_chunk("IDAT", data, std::uint32_t(data.size())) + tail;
    };
    std::string bad_adler = z;
    bad_adler[bad_adler.size() - 1] ^= 0x5A;
    const struct {
        const char* what;
        std::string png;
    } cases[] = {
        {"trailing bytes", with_idat(z + "trailing garbage")},
        {"bad Adler-32", with_idat(bad_adler)},
        {"both", with_idat(bad_adler + "xyz")},
    };
    EXPECT_NE(std::string::npos, draw(good).image_dict.find("/DecodeParms"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        written w;
        const std::string f = failure_of([&] { w = draw(c.png); });
        if (!f.empty())
            continue;  // refused at load: as sound
        EXPECT_EQ(std::string::npos, w.image_dict.find("/DecodeParms")) << w.image_dict;
        // draw() inflated the stream, which throws on trailing bytes or a
        // wrong check value; the samples are those make_png wrote.
        ASSERT_EQ(std::size_t(16 * 3 * 8), w.image_data.size());
        for (unsigned y = 0; y < 8; ++y)
            for (unsigned i = 0; i < 48; ++i)
                ASSERT_EQ(png_byte((i + y) * 37), png_byte(w.image_data[y * 48 + i])) << y << " " << i;
    }
}

// An interlaced image is decoded whole, into memory of its full size: a
// header of 20000 x 20000 RGBA over a hundred bytes of data must fail as
// libpng would, without taking 1.6 GB first. Its child process reports
// how far its resident size grew. An image compressed as far as deflate
// goes (all zeros at level 9) still loads.
TEST(PngReader, InterlacedImageLargerThanItsDataCanHold)
{
    png_options zeros;
    zeros.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    zeros.width = zeros.height = 1500;
    zeros.interlaced = zeros.zeros = true;
    const std::string dense = make_png(zeros);
    ASSERT_LT(dense.size() * 200, std::size_t(1500) * 1500 * 4);  // it is near the bound
    {
        MemoryDoc d;
        IImage* img = load_bytes(*d.doc, dense);
        EXPECT_EQ(1500u, img->width());
        d.start().image(img, 0, 0);
        d.doc->page_end();
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("dense.pdf", d.finish())));
    }

    png_options o;
    o.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    o.width = o.height = 16;
    o.interlaced = true;
    std::string bytes = make_png(o);
    // The header says 20000 x 20000 (its CRC made again).
    const std::size_t ihdr = bytes.find("IHDR");
    ASSERT_NE(std::string::npos, ihdr);
    for (std::size_t k : {ihdr + 4, ihdr + 8}) {
        bytes[k] = 0;
        bytes[k + 1] = 0;
        bytes[k + 2] = char(20000 >> 8);
        bytes[k + 3] = char(20000 & 0xFF);
    }
    const uLong crc =
        crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + ihdr), 4 + 13);
    for (int b = 0; b < 4; ++b)
        bytes[ihdr + 17 + b] = char(crc >> (24 - 8 * b));

    const child_load r = load_in_child(bytes);
    EXPECT_LT(r.grown_kb, 256 * 1024) << "KB of growth";
    const std::string& f = r.failure;
    EXPECT_NE(std::string::npos, f.find("06-20033 Failed to load PNG.")) << f;
    EXPECT_NE(std::string::npos, f.find("Not enough image data")) << f;
}

// An interlaced image is decoded whole, in memory: images.max_interlaced_mb
// bounds that memory (256 MiB by default; 0 lifts the bound). The 1500 x
// 1500 RGBA image of zeros takes 8.6 MiB decoded.
TEST(PngReader, InterlacedMemoryIsBoundedByTheProfile)
{
    png_options zeros;
    zeros.color_type = PNG_COLOR_TYPE_RGB_ALPHA;
    zeros.width = zeros.height = 1500;
    zeros.interlaced = zeros.zeros = true;
    const std::string dense = make_png(zeros);
    png_options plain = zeros;
    plain.interlaced = false;
    const std::string sequential = make_png(plain);
    const struct {
        const char* limit;
        const std::string* png;
        bool loads;
    } cases[] = {
        {nullptr, &dense, true}, {"8", &dense, false}, {"9", &dense, true},
        {"0", &dense, true},     {"1", &sequential, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit ? c.limit : "default");
        kest::profile_ptr p = kest::create_profile();
        if (c.limit)
            p->set("images.max_interlaced_mb", c.limit);
        kest::document_ptr doc = kest::create_stream(new testsupport::MemoryStreamOut, p.get());
        const std::string f = failure_of([&] { load_bytes(*doc, *c.png); });
        if (c.loads) {
            EXPECT_EQ("", f);
        } else {
            EXPECT_NE(std::string::npos, f.find("06-20033 Failed to load PNG.")) << f;
            EXPECT_NE(std::string::npos, f.find("images.max_interlaced_mb")) << f;
        }
    }
}

// libpng takes memory for a chunk as large as its header says: a text
// chunk that claims 600 MB in a file of a few hundred bytes must not make
// the load take it. Text chunks are passed over unread, however large: a
// valid file with 20 MB of text loads.
TEST(PngReader, ChunksThatClaimMoreThanTheFileHolds)
{
    png_options o;
    o.width = o.height = 8;
    const std::string good = make_png(o);
    const std::size_t idat = good.find("IDAT") - 4;
    const std::string head = good.substr(0, idat), tail = good.substr(idat);

    const std::string lying = head + png_chunk("iTXt", "Comment\0\0\0\0\0x", 603980011);
    const child_load r = load_in_child(lying);
    EXPECT_GE(r.grown_kb, 0);
    EXPECT_LT(r.grown_kb, 64 * 1024) << "KB of growth";
    EXPECT_NE(std::string::npos, r.failure.find("06-20033 Failed to load PNG.")) << r.failure;

    const std::string text = "Comment" + std::string(1, '\0') + std::string(20 << 20, 'x');
    MemoryDoc d;
    for (const char* type : {"tEXt", "zTXt", "iTXt"}) {
        SCOPED_TRACE(type);
        const std::string big =
            head + png_chunk(type, text, std::uint32_t(text.size())) + tail;
        IImage* img = load_bytes(*d.doc, big);
        EXPECT_EQ(8u, img->width());
    }
}

namespace {

// High byte first, as JPEG and the "MM" form of TIFF need it. Only the low 16 bits of the value
// are kept.
std::string be16(unsigned v)
{
    return std::string{char(v >> 8), char(v & 0xFF)};
}

// The stored length counts its own two bytes but not the marker, so a payload of 14 bytes is
// announced as 16. The payload can hold at most 65533 bytes before the field overflows.
std::string segment(unsigned char marker, const std::string& payload)
{
    return std::string("\xFF") + char(marker) + be16(unsigned(payload.size() + 2)) + payload;
}

std::string sof(unsigned width, unsigned height, int components = 3, int precision = 8)
{
    std::string p;
    p += char(precision);
    // A frame header gives the height before the width.
    p += be16(height) + be16(width);
    p += char(components);
    // Each component has an id, sampling factors of 1 by 1 and quantization table 0. The braces
    // build the string from single characters, so the zero byte is kept.
    for (int i = 0; i < components; ++i)
        p += std::string{char(i + 1), '\x11', '\x00'};
    return segment(0xC0, p);
}

// Header and data of a scan. The header names the same component ids, 1 to n, as the frame made by
// sof.
std::string sos_and_data(int components = 3)
{
    std::string p;
    p += char(components);
    for (int i = 0; i < components; ++i)
        p += std::string{char(i + 1), '\x00'};
    // The length is passed explicitly because the first byte is zero and would otherwise end the
    // literal.
    p += std::string("\x00\x3F\x00", 3);
    // Entropy-coded bytes with a stuffed FF 00 and a restart marker.
    return segment(0xDA, p) + std::string("\x12\xFF\x00\x34\xFF\xD0\x56", 7);
}

// The start and end markers stand alone: they have no length field, so segment cannot build them.
const std::string soi("\xFF\xD8", 2);
const std::string eoi("\xFF\xD9", 2);

// A complete 640 by 480 file in which the segments under test stand between the start marker and
// the frame.
std::string jpeg(const std::string& before_sof, int components = 3)
{
    return soi + before_sof + sof(640, 480, components) + sos_and_data(components) + eoi;
}

// Units 1 means dots per inch, 2 dots per centimetre and 0 just a ratio. The two zero bytes at the
// end say that there is no thumbnail.
std::string jfif(int units, unsigned x, unsigned y)
{
    return segment(0xE0, std::string("JFIF\0\x01\x02", 7) + char(units) + be16(x) + be16(y) +
                             std::string("\0\0", 2));
}

// An Exif segment (big-endian TIFF) with IFD0 entries (tag, value field)
// and extra bytes after the IFD, which offsets count into from the TIFF
// header.
std::string exif(const std::vector<std::pair<unsigned, std::string>>& entries,
                 const std::string& extra = std::string())
{
    std::string t = "MM";
    t += be16(42);
    // The offset of IFD0, counted from the "MM": it starts right after this 8-byte header.
    t += std::string("\0\0\0\x08", 4);
    t += be16(unsigned(entries.size()));
    // Each entry takes 12 bytes: tag, type, count and value field. All of them are written with
    // type 5 and count 1, even where the value field holds a 16-bit number, as for tag 296.
    for (const auto& e : entries)
        t += be16(e.first) + be16(5) + std::string("\0\0\0\x01", 4) + e.second;
    // A zero offset to the next IFD ends the chain. The extra bytes follow directly, which is
    // where the offsets from after() point.
    t += std::string(4, '\0');
    t += extra;
    // The six bytes of the identifier come before the TIFF header and are not part of any offset.
    return segment(0xE1, std::string("Exif\0\0", 6) + t);
}

std::string be32(std::uint32_t v)
{
    return be16(v >> 16) + be16(v & 0xFFFF);
}

// Numerator, then denominator, 8 bytes in all. That is too long for the 4-byte value field, so an
// entry holds an offset to it instead.
std::string rational(std::uint32_t n, std::uint32_t d)
{
    return be32(n) + be32(d);
}

}  // namespace

TEST(JpegReader, MarkerStructures)
{
    // Offsets in the Exif cases count from the TIFF header: IFD0 at 8,
    // then 2 + 12 x n bytes of entries and 4 of the next IFD offset.
    auto after = [](unsigned n) { return 8 + 2 + 12 * n + 4; };
    struct {
        const char* what;
        std::string bytes;
        const char* failure;  // message, or null when it loads
        double dpi_x, dpi_y;
        const char* color_space;
    } cases[] = {
        {"three bytes", std::string("\xFF\xD8\xFF", 3), "Corrupted JPEG format.", 0, 0, nullptr},
        {"EOI at once", soi + eoi, "Supplied stream is not supported JPEG format.", 0, 0, nullptr},
        {"rgb", jpeg(""), nullptr, 72, 72, "/DeviceRGB"},
        {"gray", jpeg("", 1), nullptr, 72, 72, "/DeviceGray"},
        {"cmyk", jpeg("", 4), nullptr, 72, 72, "/DeviceCMYK"},
        {"two components", jpeg("", 2), "Color space not specified.", 0, 0, nullptr},
        {"JFIF dots per cm", jpeg(jfif(2, 100, 100)), nullptr, 254, 254, nullptr},
        {"JFIF aspect only", jpeg(jfif(0, 2, 1)), nullptr, 72, 72, nullptr},
        {"Exif 300/1 cm",
         jpeg(exif({{282, be32(after(2))}, {296, be16(3) + be16(0)}}, rational(300, 1))), nullptr,
         762, 72 * 2.54, nullptr},
        {"Exif then JFIF", jpeg(exif({{282, be32(after(1))}}, rational(300, 1)) + jfif(1, 96, 96)),
         nullptr, 300, 72, nullptr},
        // No resolution: the profile's default (72 here) for that axis.
        {"Exif denominator 0", jpeg(exif({{282, be32(after(1))}}, rational(300, 0))), nullptr, 72,
         72, nullptr},
        {"Exif offset past the segment", jpeg(exif({{282, be32(5000)}})), nullptr, 72, 72, nullptr},
        {"Exif unit none",
         jpeg(exif({{282, be32(after(2))}, {296, be16(1) + be16(0)}}, rational(1, 1))), nullptr, 72,
         72, nullptr},
        // The Exif IFD pointer leads back to IFD0: read once, no endless walk.
        {"Exif pointer loop",
         jpeg(exif({{34665, be32(8)}, {282, be32(after(2))}}, rational(150, 1))), nullptr, 150, 72,
         nullptr},
        {"Exif ColorSpace sRGB", jpeg(exif({{40961, be16(1) + be16(0)}})), nullptr, 72, 72,
         "/ICCBased"},
        {"Exif bad byte order",
         jpeg(segment(0xE1, std::string("Exif\0\0XX\0\x2A\0\0\0\x08\0\0", 16))),
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"ICC segment too short", jpeg(segment(0xE2, std::string("ICC_PROFILE\0", 12))),
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"ICC count 0", jpeg(segment(0xE2, std::string("ICC_PROFILE\0\x01\x00xyz", 17))),
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"ICC chunk missing", jpeg(segment(0xE2, std::string("ICC_PROFILE\0\x01\x02xyz", 17))),
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"segment length 1",
         soi + std::string("\xFF\xFE\x00\x01", 4) + sof(8, 8) + sos_and_data() + eoi,
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"marker code 00", soi + std::string("\xFF\x00", 2) + sof(8, 8) + sos_and_data() + eoi,
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"scan before the frame", soi + sos_and_data() + sof(8, 8) + eoi, "Corrupted JPEG format.",
         0, 0, nullptr},
        {"no EOI", soi + sof(8, 8) + sos_and_data(), "Corrupted JPEG format.", 0, 0, nullptr},
        {"no scan", soi + sof(8, 8) + eoi, "Corrupted JPEG format.", 0, 0, nullptr},
        {"12-bit samples", soi + sof(8, 8, 3, 12) + sos_and_data() + eoi,
         "Supplied stream is not supported JPEG format.", 0, 0, nullptr},
        {"height 0", soi + sof(8, 0) + sos_and_data() + eoi,
         "Supplied stream is not supported JPEG format.", 0, 0, nullptr},
        {"second frame", soi + sof(8, 8) + sof(16, 16) + sos_and_data() + eoi,
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"frame longer than its components",
         soi + segment(0xC0, sof(8, 8).substr(4) + std::string(3, '\0')) + sos_and_data() + eoi,
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"frame length short of its components",
         soi + segment(0xC0, sof(8, 8).substr(4, 6 + 6)) + sos_and_data() + eoi,
         "Corrupted JPEG format.", 0, 0, nullptr},
        {"fill bytes before a marker",
         soi + std::string("\xFF\xFF", 2) + sof(8, 8).substr(1) + sos_and_data() + eoi, nullptr, 72,
         72, "/DeviceRGB"},
    };
    for (const auto& c : cases) {
        MemoryDoc d;
        IImage* img = nullptr;
        std::string f = failure_of([&] { img = load_bytes(*d.doc, c.bytes); });
        if (c.failure) {
            EXPECT_NE(std::string::npos, f.find(c.failure)) << c.what << ": " << f;
            continue;
        }
        ASSERT_EQ("", f) << c.what;
        EXPECT_NEAR(c.dpi_x, img->dpi_x(), 1e-9) << c.what;
        EXPECT_NEAR(c.dpi_y, img->dpi_y(), 1e-9) << c.what;
        d.start().image(img, 0, 0);
        d.doc->page_end();
        std::string pdf = d.finish();
        if (c.color_space) {
            EXPECT_NE(std::string::npos, pdf.find(c.color_space)) << c.what;
        }
        // The stream is the bytes given.
        EXPECT_NE(std::string::npos, pdf.find(c.bytes)) << c.what;
        EXPECT_EQ(std::string(c.what) == "cmyk",
                  pdf.find("/Decode[1 0 1 0 1 0 1 0]") != std::string::npos)
            << c.what;
    }
}

// An Exif resolution of 0 (or over 0) is no resolution: the axis takes
// images.default_dpi, as an image without any does.
TEST(JpegReader, ExifResolutionZeroTakesTheDefault)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("images.default_dpi", "150");
    kest::document_ptr doc = kest::create_stream(new testsupport::MemoryStreamOut, p.get());
    const std::string zero =
        jpeg(exif({{282, be32(8 + 2 + 12 * 2 + 4)}, {283, be32(8 + 2 + 12 * 2 + 4 + 8)}},
                  rational(0, 1) + rational(200, 1)));
    IImage* img = load_bytes(*doc, zero);
    EXPECT_DOUBLE_EQ(150, img->dpi_x());
    EXPECT_DOUBLE_EQ(200, img->dpi_y());
}

TEST(JpegReader, IccChunksInAnyOrder)
{
    // A profile of 128 header bytes and 60 more, in three chunks stored
    // in the order 2, 1, 3.
    std::string profile(188, '\x07');
    // The first four bytes of an ICC profile give its total size, so they must agree with the 188
    // bytes built here.
    profile.replace(0, 4, be32(188));
    // Bytes 16 to 19 name the profile's color space, which has to fit the three components of the
    // image.
    profile.replace(16, 4, "RGB ");
    // Makes one chunk: the identifier, the chunk's number counted from 1, the total of 3, then its
    // part of the profile.
    auto chunk = [&](int seq, std::size_t from, std::size_t n) {
        return segment(
            0xE2, std::string("ICC_PROFILE\0", 12) + char(seq) + char(3) + profile.substr(from, n));
    };
    // The parts are 100, 50 and 38 bytes long, 188 together, and the middle one is stored first.
    std::string file = jpeg(chunk(2, 100, 50) + chunk(1, 0, 100) + chunk(3, 150, 38));
    MemoryDoc d;
    IImage* img = load_bytes(*d.doc, file);
    d.start().image(img, 0, 0);
    d.doc->page_end();
    std::string pdf = d.finish();
    EXPECT_NE(std::string::npos, pdf.find("/ICCBased"));
    // The JPEG data also contains the parts, but with chunk headers between them, so an unbroken
    // match must come from the joined profile. Only chunk 1 holds bytes other than 7, so a
    // misplaced chunk 1 would make the search fail.
    EXPECT_NE(std::string::npos, pdf.find(profile)) << "the profile in chunk order";
    // The same chunks with the first one twice.
    MemoryDoc d2;
    // Both chunks claim to be number 1 of 3, which is refused instead of one of them being
    // ignored.
    EXPECT_NE(std::string::npos, failure_of([&] {
                                     load_bytes(*d2.doc, jpeg(chunk(1, 0, 100) + chunk(1, 0, 100)));
                                 }).find("Corrupted JPEG format."));
}
