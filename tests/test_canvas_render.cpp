// Figures drawn on the canvas, rendered by poppler (pdftoppm) and mupdf
// (mutool draw), with pixels checked inside and outside: what catches wrong
// matrices, wrong arc geometry and broken streams.
#include "canvas_fixture.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace canvasfixture;
using testsupport::raster;

namespace {

const double pi = 3.14159265358979323846;
const int k_size = 200;  // page side in points; pixels at 72 dpi

// The output name carries the PDF's name and the page number, so page 2 of mend.pdf goes to
// mend.pdf.mu2.ppm and the pages of one file never share an image. A nonzero exit of mutool
// becomes an exception with its output, which ends the test before any old image could be read.
raster render_mupdf(const std::string& pdf, int page)
{
    std::string out = pdf + ".mu" + std::to_string(page) + ".ppm";
    testsupport::run_result r =
        testsupport::run("mutool draw -q -r 72 -c rgb -o " + testsupport::quote(out) + " " +
                         testsupport::quote(pdf) + " " + std::to_string(page));
    if (r.status != 0)
        throw std::runtime_error("mutool draw failed: " + r.out);
    return testsupport::read_ppm(out);
}

struct probe {
    double x, y;     // in the page's default coordinates (origin bottom-left)
    unsigned color;  // 0xRRGGBB
};

// Cuts one 8-bit channel out of 0xRRGGBB: shift 16 gives red, 8 green and 0 blue. The result is an
// int, so that differences in check_probes can be negative before std::abs.
int channel(unsigned c, int shift)
{
    return static_cast<int>((c >> shift) & 0xff);
}

// Pixels match when each channel is within 8 of the expected value.
void check_probes(const raster& r, const std::vector<probe>& probes, const std::string& what)
{
    // A failed ASSERT returns from this helper only. It keeps the probes from being read out of an
    // image of the wrong size, while the calling test goes on with its next check.
    ASSERT_EQ(k_size, r.width) << what;
    ASSERT_EQ(k_size, r.height) << what;
    for (const probe& p : probes) {
        // Raster rows count down from the top and probes count up from the bottom, so y = 180 is
        // row 19. Fractions are cut off: (135.36, 135.36) reads column 135, row 64.
        unsigned got = r.pixel(static_cast<int>(p.x), k_size - 1 - static_cast<int>(p.y));
        bool close = true;
        for (int shift : {16, 8, 0})
            close = close && std::abs(channel(got, shift) - channel(p.color, shift)) <= 8;
        char buf[96];
        std::snprintf(buf, sizeof buf, " at (%g, %g): got %06x, want %06x", p.x, p.y, got, p.color);
        EXPECT_TRUE(close) << what << buf;
    }
}

const unsigned black = 0x000000;
const unsigned white = 0xffffff;
const unsigned red = 0xff0000;

// Sets the colour on the implementation's current graphics state, not through ICanvas. Components
// run from 0 to 1, so (1, 0, 0) is the red that the probes expect as 0xff0000. Call it before the
// path_paint that should use the colour.
void fill_rgb(kest::ICanvas& c, double r, double g, double b)
{
    kest::pdf::GraphicsState& s =
        kest::pdf::canvas_impl(c).graphics_states().current();
    s.set_fill_color_space(1);
    kest::pdf::ColorValue v;
    v.kind = kest::pdf::ColorValue::three_components;
    v.components[0] = r;
    v.components[1] = g;
    v.components[2] = b;
    s.set_fill_color(v);
}

struct figure {
    // The default for the options lets a table row stop after its probes; a row names options only
    // when it needs another origin or PDF version.
    figure(const char* w, std::function<void(kest::ICanvas&)> d, std::vector<probe> p,
           doc_options o = doc_options())
        : what(w), draw(std::move(d)), probes(std::move(p)), options(o)
    {
    }
    const char* what;
    std::function<void(kest::ICanvas&)> draw;
    std::vector<probe> probes;
    doc_options options;
};

doc_options topdown_options()
{
    doc_options o;
    o.topdown = true;
    return o;
}

// Transparency entered the format with PDF 1.4, so the figures and pages that set an alpha are
// made with these options.
doc_options pdf14_options()
{
    doc_options o;
    o.version = 4;
    return o;
}

}  // namespace

TEST(CanvasRender, FiguresLandWhereTheyWereDrawn)
{
    // Twenty points on, twenty off. The dash figures capture this array by reference, so it has to
    // live as long as the table whose drawings run in the loop below.
    const unsigned dash[] = {20, 20};
    const figure figures[] = {
        {"filled rectangle",
         [](kest::ICanvas& c) {
             // Origin, then width and height: the ink spans x 20 to 80 and y 20 to 60. The probes
             // at (90, 40) and (50, 70) would catch a size taken for the opposite corner.
             c.rectangle(20, 20, 60, 40);
             c.path_paint("f");
         },
         {{50, 40, black}, {25, 25, black}, {10, 10, white}, {90, 40, white}, {50, 70, white}}},
        {"stroked circle",
         [](kest::ICanvas& c) {
             // A width of 6 centred on radius 50 inks radii 47 to 53. The probes at 135.36 sit on
             // the diagonal, 100 + 50 * cos 45°, where a badly approximated curve would drift off
             // the stroke.
             c.line_width(6);
             c.circle(100, 100, 50);
             c.path_paint("s");
         },
         {{150, 100, black},
          {100, 150, black},
          {50, 100, black},
          {100, 50, black},
          {135.36, 135.36, black},
          {64.64, 64.64, black},
          {100, 100, white},
          {140, 100, white},
          {160, 100, white},
          {145, 145, white},
          {55, 55, white}}},
        {"clipped region, clip gone after restore",
         [](kest::ICanvas& c) {
             c.state_save();
             // This rectangle becomes the clip, so the page-sized fill after it shows only from 50
             // to 150. The small square lies outside that clip and appears only if the restore
             // really removed it.
             c.rectangle(50, 50, 100, 100);
             c.path_paint("w");
             c.rectangle(0, 0, 200, 200);
             c.path_paint("f");
             c.state_restore();
             c.rectangle(0, 0, 20, 20);
             c.path_paint("f");
         },
         {{100, 100, black},
          {55, 145, black},
          {40, 100, white},
          {160, 100, white},
          {100, 160, white},
          {30, 30, white},
          {10, 10, black}}},
        {"even-odd clip leaves a hole",
         [](kest::ICanvas& c) {
             // Both rectangles belong to one path. They run the same way round, so a nonzero
             // winding clip would keep the centre; under even-odd the centre is inside twice and
             // drops out.
             c.rectangle(20, 20, 160, 160);
             c.rectangle(60, 60, 80, 80);
             c.path_paint("W");
             c.rectangle(0, 0, 200, 200);
             c.path_paint("f");
         },
         {{40, 40, black}, {100, 100, white}, {10, 10, white}}},
        {"dashed line",
         [&](kest::ICanvas& c) {
             // The stroke covers y 95 to 105, which leaves the probes at 110 and 90 white. Dashes
             // start at x = 0: ink to 20, a gap to 40, ink to 60.
             c.line_width(10);
             c.line_dash(dash, 2, 0);
             c.move_to(0, 100);
             c.line_to(200, 100);
             c.path_paint("s");
         },
         {{10, 100, black},
          {30, 100, white},
          {50, 100, black},
          {70, 100, white},
          {10, 110, white},
          {10, 90, white}}},
        {"dash phase shifts the pattern",
         [&](kest::ICanvas& c) {
             c.line_width(10);
             // A phase of 20 skips the first dash, so the line opens with the gap and the two
             // probed colours swap compared with the figure before.
             c.line_dash(dash, 2, 20);
             c.move_to(0, 100);
             c.line_to(200, 100);
             c.path_paint("s");
         },
         {{10, 100, white}, {30, 100, black}}},
        {"rotated square is a diamond",
         [](kest::ICanvas& c) {
             // The move comes first, so the square turns about (100, 100) and not about the page
             // corner. Its corners then reach 14.1 points along the axes and its sides only 10
             // along the diagonals: (112, 100) is inside and (109, 109), 12.7 away, is outside.
             c.translate(100, 100);
             c.rotate(pi / 4);
             c.rectangle(-10, -10, 20, 20);
             c.path_paint("f");
         },
         {{100, 100, black},
          {112, 100, black},
          {100, 88, black},
          {109, 109, white},
          {91, 91, white}}},
        {"scale and skew",
         [](kest::ICanvas& c) {
             c.state_save();
             // Doubling x turns 10 to 20 into 20 to 40 and leaves y alone. The restore keeps this
             // scale out of the skewed shape that follows.
             c.scale(2, 1);
             c.rectangle(10, 150, 10, 10);
             c.path_paint("f");
             c.state_restore();
             c.translate(100, 20);
             c.skew(pi / 4, 0);  // y' = x + y
             // At page x = 135 the local x is 35, so the band runs from y = 20 + 35 = 55 to 65 and
             // holds the probe at 60. At x = 105 it runs from 25 to 35.
             c.rectangle(0, 0, 40, 10);
             c.path_paint("f");
         },
         {{30, 155, black},
          {15, 155, white},
          {45, 155, white},
          {135, 60, black},
          {135, 25, white},
          {105, 30, black},
          {105, 45, white}}},
        {"top-down origin is the top-left corner",
         [](kest::ICanvas& c) {
             // Measured from the top, y 10 to 30 is 170 to 190 in the probes' bottom-left
             // coordinates, hence ink at (25, 180).
             c.rectangle(10, 10, 30, 20);
             c.path_paint("f");
         },
         {{25, 180, black}, {25, 20, white}, {50, 180, white}},
         topdown_options()},
        {"half disc by arc_to, counterclockwise flag off",
         [](kest::ICanvas& c) {
             c.move_to(50, 100);
             // The end points are 100 apart, the full diameter, so both candidate arcs are half
             // circles and the last argument alone picks the side: above the chord here, below it
             // in the next figure.
             c.arc_to(150, 100, 50, 50, 0, false, false);
             c.path_paint("cf");
         },
         {{100, 130, black}, {100, 145, black}, {100, 70, white}, {100, 155, white}}},
        {"half disc by arc_to, sweep flag on",
         [](kest::ICanvas& c) {
             c.move_to(50, 100);
             c.arc_to(150, 100, 50, 50, 0, false, true);
             c.path_paint("f");
         },
         {{100, 70, black}, {100, 55, black}, {100, 130, white}, {100, 45, white}}},
        {"large arc of a rotated ellipse",
         [](kest::ICanvas& c) {
             // Ellipse with radii 60 and 30 turned by 90 degrees: tall.
             c.move_to(100, 40);
             // The turn makes the ellipse 120 high and 60 wide, so these end points are its top
             // and bottom and the centre is (100, 100). The right half reaches x = 130. At y = 155
             // it is only 12 wide, which separates the probes at 105 and 115.
             c.arc_to(100, 160, 60, 30, pi / 2, true, true);
             c.path_paint("f");
         },
         {{120, 100, black},
          {127, 100, black},
          {134, 100, white},
          {80, 100, white},
          {105, 155, black},
          {115, 155, white}}},
        {"elliptical arc by centre and angles",
         [](kest::ICanvas& c) {
             c.move_to(100, 100);
             // The arc ends at (100, 140), so at x = 130 the chord is at y = 125. The probe at
             // (130, 110) lies between chord and centre and would be inked if the arc were joined
             // to the current point.
             c.arc(100, 100, 80, 40, 0, pi / 2);
             c.path_paint("cf");
         },
         // A new subpath from (180, 100): the fill closes it along the chord.
         {{130, 130, black},
          {160, 118, black},
          {130, 110, white},
          {70, 110, white},
          {130, 90, white},
          {170, 130, white}}},
        {"50% alpha fill over red",
         [](kest::ICanvas& c) {
             fill_rgb(c, 1, 0, 0);
             c.rectangle(0, 0, 200, 200);
             c.path_paint("f");
             fill_rgb(c, 0, 0, 1);
             // Half blue over full red leaves half of each, 0x800080. The tolerance in
             // check_probes absorbs a renderer that rounds 127.5 down.
             c.alpha("f", 0.5);
             c.rectangle(100, 0, 100, 200);
             c.path_paint("f");
         },
         {{50, 100, red}, {150, 100, 0x800080}},
         pdf14_options()},
    };
    for (const auto& f : figures) {
        // Each figure gets its own document, so no matrix, clip, dash or alpha reaches the next
        // one.
        MemoryDoc d(f.options);
        d.doc->page_start(k_size, k_size);
        f.draw(d.doc->page().canvas());
        d.doc->page_end();
        std::string path = save_pdf("figure.pdf", d.finish());
        EXPECT_EQ("", testsupport::qpdf_problems(path)) << f.what;
        check_probes(testsupport::render_page(path, 1), f.probes,
                     std::string("poppler: ") + f.what);
        check_probes(render_mupdf(path, 1), f.probes, std::string("mupdf: ") + f.what);
    }
}

TEST(CanvasRender, CompressedPagesRenderAsUncompressedOnes)
{
    std::vector<raster> renders;
    // The order fixes the indexes below: renders[0] is the uncompressed page, renders[1] the
    // compressed one.
    for (bool compressed : {false, true}) {
        doc_options o;
        o.compressed = compressed;
        MemoryDoc d(o);
        d.doc->page_start(k_size, k_size);
        kest::ICanvas& c = d.doc->page().canvas();
        // Many circles make a long content stream. Centres lie 80 from the middle, radii end at 13
        // and half the widest line is 2.25, so everything stays within 95.25 and on the page.
        for (int i = 0; i < 300; ++i) {
            c.line_width(0.5 + i % 5);
            c.circle(100 + 80 * std::cos(i * 0.1), 100 + 80 * std::sin(i * 0.1), 3 + i % 11);
            c.path_paint(i % 2 ? "s" : "f");
        }
        d.doc->page_end();
        std::string path = save_pdf(compressed ? "many-z.pdf" : "many.pdf", d.finish());
        EXPECT_EQ("", testsupport::qpdf_problems(path));
        renders.push_back(testsupport::render_page(path, 1));
    }
    // Compared byte for byte without tolerance, because one renderer reads the same drawing twice
    // and only the stream encoding may differ.
    EXPECT_EQ(renders[0].rgb, renders[1].rgb);
    // And something was drawn.
    EXPECT_NE(std::vector<unsigned char>(renders[0].rgb.size(), 255), renders[0].rgb);
}

TEST(CanvasRender, AlphaSetOnAnotherPageKeepsItsOwnEntries)
{
    // The second page changes both alphas to values the first page
    // registered with only the stroking alpha changed; its fill must still
    // come out at half opacity.
    MemoryDoc d(pdf14_options());
    d.doc->page_start(k_size, k_size);
    kest::ICanvas& c1 = d.doc->page().canvas();
    c1.alpha("f", 0.5);
    c1.state_save();
    c1.alpha("s", 0.3);
    c1.rectangle(0, 0, 10, 10);
    c1.path_paint("s");
    c1.state_restore();
    d.doc->page_end();
    d.doc->page_start(k_size, k_size);
    // The canvas is fetched again after page_start, since drawing for page 2 has to go to that
    // page's canvas.
    kest::ICanvas& c2 = d.doc->page().canvas();
    fill_rgb(c2, 1, 0, 0);
    // Stroking alpha first, then fill: the pair (0.3, 0.5) is reached by another route than on
    // page 1, where the fill alpha was already set.
    c2.alpha("s", 0.3);
    c2.alpha("f", 0.5);
    c2.rectangle(50, 50, 100, 100);
    c2.path_paint("f");
    d.doc->page_end();
    std::string path = save_pdf("mend.pdf", d.finish());
    EXPECT_EQ("", testsupport::qpdf_problems(path));
    // Red at half opacity over white leaves green and blue at 127.5, about 0x80. A lost fill alpha
    // would show as ff0000.
    check_probes(testsupport::render_page(path, 2), {{100, 100, 0xff8080}, {20, 20, white}},
                 "poppler");
    check_probes(render_mupdf(path, 2), {{100, 100, 0xff8080}, {20, 20, white}}, "mupdf");
}
