#include "showcase.h"

#include <cmath>
#include <string>
#include <vector>

namespace showcase {

namespace {

std::string image_path(const char* name)
{
    return std::string(FOLVANE_SHOWCASE_IMAGES) + "/" + name;
}

// A 64 x 64 1-bit mask of a five-pointed star, rows of 8 bytes, 1 inside.
std::vector<unsigned char> star_mask()
{
    const int n = 64;
    std::vector<unsigned char> bits(n / 8 * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const double dx = x + 0.5 - n / 2.0, dy = n / 2.0 - (y + 0.5);
            const double r = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx) - pi / 2;
            // The star's radius at this angle: from 30 at the points to 12
            // between them.
            const double t = std::fabs(std::fmod(std::fabs(a), 2 * pi / 5) - pi / 5) / (pi / 5);
            if (r < 12 + 18 * t * t * t)
                bits[y * (n / 8) + x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    return bits;
}

void label(kest::ICanvas& c, double x, double y, const char* text)
{
    c.color_space("f", 4);
    c.color("f", 0.15);
    c.text(x, y, text);
}

}  // namespace

// A page of images: a PNG photo with an alpha channel, a palette PNG with
// transparency, an alpha PNG over a pattern, a JPEG with its ICC profile,
// a mask painting one color, and a raw gradient with and without gamma
// correction.
void images_page(kest::IDocument& doc)
{
    const double w = 595.3, h = 841.9;
    kest::IFont* heading = doc.font_load("standard;name=Helvetica-Bold;size=18");
    kest::IFont* small = doc.font_load("standard;name=Helvetica;size=10");

    // A PNG whose gAMA chunk differs from the display's asks for a
    // transfer function, which PDF/A refuses: the PDF/A copy shows the
    // samples as they are.
    auto load_png = [&doc](const char* name) {
        kest::IImageDef* def = doc.image_definition();
        def->file_name(image_path(name).c_str());
        if (pdfa_copy)
            def->gamma(1);
        return doc.image_load(def);
    };
    kest::IImage* photo = load_png("photo.png");
    kest::IImage* palette = load_png("tbbn3p08.png");
    kest::IImage* alpha = load_png("basn6a08.png");
    kest::IImage* jpeg = doc.image_load_file(image_path("photo-adobergb.jpg").c_str());

    // A 1 x 1 image in a color, shown through a 1-bit mask of a star.
    std::vector<unsigned char> star = star_mask();
    kest::image_mask_ptr mask = doc.define_image_mask();
    mask->dimensions(64, 64);
    mask->bit_depth(1);
    mask->data(star.data(), static_cast<unsigned>(star.size()));
    const int star_id = doc.register_image_mask(mask.get());
    kest::IImage* stars[2];
    const unsigned char colors[2][3] = {{200, 30, 40}, {30, 90, 200}};
    for (int i = 0; i < 2; ++i) {
        kest::IImageDef* def = doc.image_definition();
        def->format(kest::image_format_raw);
        def->dimensions(1, 1);
        def->color_space(1);
        def->bits_per_component(8);
        def->data(colors[i], 3);
        def->image_mask(star_id);
        stars[i] = doc.image_load(def);
    }

    // A gradient of 256 gray levels in linear light, shown as it is and
    // with the gamma correction of a 2.2 display.
    std::vector<unsigned char> ramp(256);
    for (int i = 0; i < 256; ++i)
        ramp[i] = static_cast<unsigned char>(i);
    kest::IImage* ramps[2];
    for (int i = 0; i < 2; ++i) {
        kest::IImageDef* def = doc.image_definition();
        def->format(kest::image_format_raw);
        def->dimensions(256, 1);
        def->color_space(4);
        def->bits_per_component(8);
        // PDF/A has no transfer functions: its copy applies the correction
        // to the samples.
        std::vector<unsigned char> corrected(256);
        for (int k = 0; k < 256; ++k)
            corrected[k] = static_cast<unsigned char>(std::lround(255 * std::pow(k / 255.0, 1 / 2.2)));
        def->data(i && pdfa_copy ? corrected.data() : ramp.data(), 256);
        if (i && !pdfa_copy)
            def->gamma(2.2);
        ramps[i] = doc.image_load(def);
    }

    // A checkerboard for the alpha image to sit on.
    kest::ICanvas& cell = doc.canvas_create();
    cell.color_space("f", 1);
    cell.color("f", 0.75, 0.85, 0.95);
    cell.rectangle(0, 0, 16, 16);
    cell.path_paint("f");
    cell.color("f", 0.35, 0.45, 0.7);
    cell.rectangle(0, 0, 8, 8);
    cell.rectangle(8, 8, 8, 8);
    cell.path_paint("f");
    const int checker = doc.tiling_pattern_load("step=16,16; bbox=0,0,16,16", &cell);

    doc.page_start(w, h);
    kest::ICanvas& c = doc.page().canvas();
    c.text_font(heading);
    label(c, 40, h - 60, "Images");
    c.text_font(small);

    const double row1 = h - 330;
    // 320 x 480 pixels at 300 dpi, shown at 1.8 times that size.
    c.scaled_image(photo, 40, row1, 1.8, 1.8);
    label(c, 40, row1 - 16, "A PNG photo (RGBA, sRGB, 300 dpi)");

    c.scaled_image(palette, 230, row1 + 79, 4, 4);
    label(c, 230, row1 - 16, "A palette PNG with transparency");

    c.color_space_pattern("f");
    c.pattern("f", checker);
    c.rectangle(410, row1 + 79, 128, 128);
    c.path_paint("f");
    c.scaled_image(alpha, 410, row1 + 79, 4, 4);
    label(c, 410, row1 - 16, "An alpha PNG over a pattern");

    const double row2 = h - 590;
    c.scaled_image(jpeg, 40, row2, 0.45, 0.45);
    label(c, 40, row2 - 16, "A JPEG with its ICC profile (Adobe RGB)");

    c.scaled_image(stars[0], 230, row2 + 60, 96, 96);
    c.scaled_image(stars[1], 300, row2 + 20, 64, 64);
    label(c, 230, row2 - 16, "A mask painting a color");

    c.scaled_image(ramps[0], 410, row2 + 150, 128.0 / 256, 40);
    c.scaled_image(ramps[1], 410, row2 + 60, 128.0 / 256, 40);
    label(c, 410, row2 + 136, "A raw gradient, linear");
    label(c, 410, row2 + 46, "The same with gamma 2.2");
    label(c, 410, row2 - 16, "(corrected by a transfer function)");
    doc.page_end();
}

}  // namespace showcase
