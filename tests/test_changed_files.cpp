// Files the library reads at load and again when the document is written
// (PNG and JPEG images, raw samples and image masks given by file name, ICC
// profile files), changed in between as a package update or a careless
// caller changes them: cut, emptied, overwritten by another valid file of
// the same format, renamed over, or one byte flipped in place. Each change
// gives the format's catalogued error at the call that writes the file,
// never a signal (the suite runs under AddressSanitizer too) and never a
// document written with other bytes.
#include "canvas_fixture.h"

#include <folvane/folvane.h>

#include <png.h>

#include <cstdio>
#include <functional>

using namespace testsupport;

namespace {

const std::string k_png = std::string(FOLVANE_TESTDATA_DIR) + "/images/png/pngsuite/";
const std::string k_jpeg = std::string(FOLVANE_TESTDATA_DIR) + "/images/jpeg/generated/";
const std::string k_icc = std::string(FOLVANE_SOURCE_DIR) + "/data/icc/";

// A PNG of 8-bit samples with a pattern, written by libpng.
std::string png_bytes(unsigned width, unsigned height, int color_type, int depth)
{
    const std::string path = scratch_path("changed-gen.png");
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        throw std::runtime_error("libpng failed");
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, depth, color_type, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (color_type == PNG_COLOR_TYPE_PALETTE) {
        png_color plte[256];
        png_byte trns[256];
        for (int i = 0; i < 256; ++i) {
            plte[i].red = png_byte(i);
            plte[i].green = png_byte(255 - i);
            plte[i].blue = png_byte(i * 7);
            trns[i] = png_byte(i);
        }
        png_set_PLTE(png, info, plte, 256);
        png_set_tRNS(png, info, trns, 256, nullptr);
    }
    png_write_info(png, info);
    const int channels = color_type == PNG_COLOR_TYPE_RGB_ALPHA ? 4
                         : color_type == PNG_COLOR_TYPE_RGB     ? 3
                                                                : 1;
    std::vector<png_byte> row(std::size_t(width) * channels * (depth / 8));
    for (unsigned y = 0; y < height; ++y) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = png_byte(i * 31 + y * 17);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return read_file(path);
}

enum change { cut, emptied, overwritten, renamed_over, flipped };

const char* change_name(change c)
{
    static const char* names[] = {"cut", "emptied", "overwritten", "renamed over", "flipped"};
    return names[c];
}

// Changes the file at path; other is a valid file of the same format.
void apply(change c, const std::string& path, const std::string& other)
{
    std::string bytes = read_file(path);
    switch (c) {
        case cut:
            truncate(path.c_str(), off_t(bytes.size() / 2));
            break;
        case emptied:
            truncate(path.c_str(), 0);
            break;
        case overwritten:
            // As cp does: the same file, truncated and written again.
            write_file(path, other);
            break;
        case renamed_over: {
            const std::string tmp = path + ".new";
            write_file(tmp, other);
            ASSERT_EQ(0, std::rename(tmp.c_str(), path.c_str()));
            break;
        }
        case flipped: {
            FILE* f = std::fopen(path.c_str(), "r+b");
            ASSERT_NE(nullptr, f);
            const long at = long(bytes.size() / 2);
            std::fseek(f, at, SEEK_SET);
            const int b = static_cast<unsigned char>(bytes[std::size_t(at)]) ^ 0x10;
            std::fputc(b, f);
            std::fclose(f);
            break;
        }
    }
}

struct changed_case {
    const char* name;
    // The original bytes and a valid file of the same format to replace them.
    std::function<std::string()> original;
    std::function<std::string()> other;
    // Loads the file and draws with it on the started page.
    std::function<void(kest::IDocument&, kest::ICanvas&, const std::string&)> use;
    int version;
    // The top message of the error expected.
    const char* error;
};

void draw_image_file(kest::IDocument& doc, kest::ICanvas& c, const std::string& path)
{
    kest::IImage* img = doc.image_load_file(path.c_str());
    c.scaled_image(img, 0, 0, 1, 1);
}

void draw_raw_file(kest::IDocument& doc, kest::ICanvas& c, const std::string& path)
{
    kest::IImageDef* def = doc.image_definition();
    def->file_name(path.c_str());
    def->format(kest::image_format_raw);
    def->dimensions(100, 100);
    def->color_space(kest::cs_gray);
    def->bits_per_component(8);
    c.scaled_image(doc.image_load(def), 0, 0, 1, 1);
}

void draw_mask_file(kest::IDocument& doc, kest::ICanvas& c, const std::string& path)
{
    kest::image_mask_ptr mask = doc.define_image_mask();
    mask->file_name(path.c_str());
    mask->dimensions(100, 100);
    mask->bit_depth(8);
    const int id = doc.register_image_mask(mask.get());
    kest::IImageDef* def = doc.image_definition();
    static const unsigned char gray[100 * 100] = {};
    def->data(gray, sizeof gray);
    def->format(kest::image_format_raw);
    def->dimensions(100, 100);
    def->color_space(kest::cs_gray);
    def->bits_per_component(8);
    def->image_mask(id);
    c.scaled_image(doc.image_load(def), 0, 0, 1, 1);
}

void fill_icc(kest::IDocument& doc, kest::ICanvas& c, const std::string& path)
{
    const int cs = doc.color_space_load(("icc; components=3; profile=" + path).c_str());
    c.color_space("f", cs);
    c.color("f", 0.2, 0.4, 0.6);
    c.rectangle(10, 10, 50, 50);
    c.path_paint("f");
}

std::string samples(unsigned char seed)
{
    std::string s(100 * 100, '\0');
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = char(i * 13 + seed);
    return s;
}

const char* k_png_failed = "Failed to load PNG.";

std::vector<changed_case> cases()
{
    auto file = [](const std::string& p) { return [p] { return read_file(p); }; };
    return {
        // IDAT passed through: its /DecodeParms over the other file's data.
        {"png pass-through", file(k_png + "basn2c08.png"), file(k_png + "f00n2c08.png"),
         draw_image_file, 5, k_png_failed},
        // 16-bit samples replaced by 8-bit ones of the same size.
        {"png 16-bit", file(k_png + "basn2c16.png"), file(k_png + "basn2c08.png"),
         draw_image_file, 5, k_png_failed},
        // Decoded and reduced to 8 bits, with a soft mask from the alpha,
        // replaced by a wider image: the writers loop over the old layout.
        {"png alpha", file(k_png + "basn6a16.png"),
         [] { return png_bytes(300, 40, PNG_COLOR_TYPE_RGB_ALPHA, 8); }, draw_image_file, 4,
         k_png_failed},
        {"png palette alpha", [] { return png_bytes(40, 40, PNG_COLOR_TYPE_PALETTE, 8); },
         [] { return png_bytes(400, 40, PNG_COLOR_TYPE_PALETTE, 8); }, draw_image_file, 5,
         k_png_failed},
        {"jpeg", file(k_jpeg + "baseline-rgb-420-q85.jpg"), file(k_jpeg + "baseline-rgb-422.jpg"),
         draw_image_file, 5, "Corrupted JPEG format."},
        {"raw samples", [] { return samples(1); }, [] { return samples(2); }, draw_raw_file, 5,
         "File changed after it was loaded."},
        {"image mask", [] { return samples(3); }, [] { return samples(4); }, draw_mask_file, 5,
         "File changed after it was loaded."},
        {"icc profile", file(k_icc + "sRGB.icc"), file(k_icc + "compatibleWithAdobeRGB1998.icc"),
         fill_icc, 5, "Invalid color space specification."},
    };
}

// The document written with the file unchanged, then with each change: the
// change must give the error, at the page's end or at finalize_doc.
TEST(ChangedFiles, EachChangeGivesTheFormatsError)
{
    for (const changed_case& k : cases()) {
        const std::string original = k.original();
        const std::string other = k.other();
        ASSERT_NE(original, other) << k.name;
        const std::string path = scratch_path("changed-input");
        {
            write_file(path, original);
            canvasfixture::doc_options o;
            o.version = k.version;
            canvasfixture::MemoryDoc d(o);
            kest::ICanvas& c = d.start();
            k.use(*d.doc, c, path);
            d.doc->page_end();
            const std::string pdf = d.finish();
            const std::string file = scratch_path("changed-reference.pdf");
            write_file(file, pdf);
            EXPECT_EQ("", qpdf_problems(file)) << k.name;
        }
        for (change ch : {cut, emptied, overwritten, renamed_over, flipped}) {
            SCOPED_TRACE(std::string(k.name) + ", " + change_name(ch));
            write_file(path, original);
            canvasfixture::doc_options o;
            o.version = k.version;
            canvasfixture::MemoryDoc d(o);
            kest::ICanvas& c = d.start();
            k.use(*d.doc, c, path);
            apply(ch, path, other);
            const std::string error = failure([&] {
                d.doc->page_end();
                d.doc->finalize_doc();
            });
            // The format's error first, the cause after it.
            EXPECT_NE(std::string::npos, error.substr(0, error.find('\n')).find(k.error))
                << error;
            // A flipped byte may meet the decoder's own checks first.
            if (ch != flipped) {
                EXPECT_NE(std::string::npos, error.find("File changed after it was loaded."))
                    << error;
            }
        }
    }
}

// A file changed before the load is done with is refused by the load
// itself: the content checked is the content recorded.
TEST(ChangedFiles, NonRegularFilesAreRefusedAtLoad)
{
    canvasfixture::MemoryDoc d;
    d.start();
    EXPECT_NE("", failure([&] { d.doc->color_space_load("icc; components=3; profile=/dev/zero"); }));
    kest::IImageDef* def = d.doc->image_definition();
    def->file_name("/dev/zero");
    def->format(kest::image_format_raw);
    def->dimensions(10, 10);
    def->color_space(kest::cs_gray);
    def->bits_per_component(8);
    EXPECT_NE("", failure([&] { d.doc->image_load(def); }));
}

}  // namespace
