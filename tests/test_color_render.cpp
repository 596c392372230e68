// Color through the public interface and real readers: color spaces,
// shadings and patterns drawn on pages, rendered by poppler and checked
// pixel by pixel, checked by qpdf and drawn by mupdf; the operators written
// at commit; version checks; objects written once and top-down variants.
#include "color_fixture.h"

#include <cstdlib>

using namespace colorfixture;
using kest::ICanvas;
using kest::IDocument;

namespace {

// mupdf's complaints while drawing every page; empty when it has none.
std::string mupdf_problems(const std::string& pdf)
{
    // mutool replaces %d with the page number, so a document of several pages gives one image per
    // page. The images are not read back; drawing them serves to bring out the messages.
    std::string out = testsupport::scratch_path("mupdf-%d.png");
    // The resolution of 24 dpi keeps the drawing cheap. Warnings go to the error stream, so 2>&1
    // is needed to bring them into the captured output.
    testsupport::run_result r =
        testsupport::run("mutool draw -q -r 24 -o " + testsupport::quote(out) + " " +
                         testsupport::quote(pdf) + " 2>&1");
    // The exit status is put in front so that a run that fails without a word still gives a
    // non-empty result, which callers take as a problem.
    if (r.status != 0)
        return "exit " + std::to_string(r.status) + ": " + r.out;
    // Debian's mupdf is built without a color engine and says so on every
    // run, whatever the file; that line is about mupdf, not the file.
    const std::string no_icc = "warning: ICC support is not available\n";
    std::string text = r.out;
    // The search starts from the front again after each erase, since the line can occur more than
    // once. It ends because every pass makes the text shorter.
    for (std::size_t at; (at = text.find(no_icc)) != std::string::npos;)
        text.erase(at, no_icc.size());
    return text;
}

// Writes the document, checks it with qpdf and mupdf, and returns its path.
std::string checked(ColorDoc& d, const std::string& name)
{
    // Finishing the document happens here, so call this once, after the last page_end(). The file
    // must be on disk first because both tools read it by path.
    std::string path = canvasfixture::save_pdf(name, d.finish());
    // EXPECT and not ASSERT: the path is returned even when a tool complains, so the caller's
    // pixel checks still run and report.
    EXPECT_EQ("", testsupport::qpdf_problems(path)) << name;
    EXPECT_EQ("", mupdf_problems(path)) << name;
    return path;
}

// A pixel is packed as 0xRRGGBB: shift 16 gives red, 8 green and 0 blue. The mask drops the
// channels above the one asked for, so 0x0080ff with shift 8 gives 0x80, that is 128.
int channel(unsigned rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xff);
}

// The pixel is within tolerance of r, g, b on every channel.
::testing::AssertionResult near_rgb(unsigned pixel, int r, int g, int b, int tolerance = 12)
{
    // The tolerance is inclusive and applies to each channel by itself: with 12, a red of 243
    // passes for 255 and 242 does not.
    int pr = channel(pixel, 16), pg = channel(pixel, 8), pb = channel(pixel, 0);
    if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance &&
        std::abs(pb - b) <= tolerance)
        return ::testing::AssertionSuccess();
    char buf[96];
    std::snprintf(buf, sizeof buf, "pixel (%d, %d, %d), expected (%d, %d, %d)", pr, pg, pb, r, g,
                  b);
    return ::testing::AssertionFailure() << buf;
}

// Sets no color of its own: it paints with whatever fill color or pattern is current. On a pattern
// cell that has had no color call, this is what leaves the cell uncolored.
void fill_page(ICanvas& c, double w, double h)
{
    c.rectangle(0, 0, w, h);
    c.path_paint("f");
}

}  // namespace

// Draws one shading by both routes, as a pattern fill on page 1 and through shading_apply() on
// page 2, and expects the same colors on the same row of each.
TEST(ColorRender, AxialShadingRunsFromRedToBlue)
{
    ColorDoc d;
    // The function blends linearly between the two colors, so halfway along the axis it gives
    // (0.5, 0, 0.5), the 128, 0, 128 expected at x = 100.
    int f = d.doc->function_2_load("c0=1,0,0; c1=0,0,1");
    // The 1 is the handle of DeviceRGB, which takes three components; c0 and c1 of the function
    // therefore have three values each.
    int p = d.doc->shading_pattern_load("axial; coords=0,0,200,0", 1, f);
    // As a fill color...
    ICanvas& c = d.start(200, 100);
    // The pattern space has to be selected before pattern(), which is otherwise refused with
    // "Invalid argument."
    c.color_space_pattern("f");
    c.pattern("f", p);
    fill_page(c, 200, 100);
    d.doc->page_end();
    // ...and painted over a clip.
    ICanvas& c2 = d.start(200, 100);
    c2.rectangle(0, 0, 200, 50);
    // The "w" turns the rectangle into the clip. shading_apply() has no shape of its own and
    // paints all of the current clip, so without this it would cover the whole page.
    c2.path_paint("w");
    c2.shading_apply(p);
    d.doc->page_end();
    std::string path = checked(d, "axial.pdf");
    for (int page = 1; page <= 2; ++page) {
        testsupport::raster r = testsupport::render_page(path, page);
        // Rows count from the top, so row 80 lies about 20 units above the bottom edge, inside the
        // clip of page 2. The center of column 2 is at 2.5 of 200, which gives about (252, 0, 3);
        // the tolerance takes up that difference.
        EXPECT_TRUE(near_rgb(r.pixel(2, 80), 255, 0, 0, 16)) << page;
        EXPECT_TRUE(near_rgb(r.pixel(197, 80), 0, 0, 255, 16)) << page;
        EXPECT_TRUE(near_rgb(r.pixel(100, 80), 128, 0, 128, 16)) << page;
    }
    // The clip holds the shading to the lower half.
    EXPECT_TRUE(near_rgb(testsupport::render_page(path, 2).pixel(100, 20), 255, 255, 255, 2));
}

TEST(ColorRender, RadialShadingCenterAndRim)
{
    ColorDoc d;
    int f = d.doc->function_2_load("c0=1,0,0; c1=0,0,1");
    // The coordinates are center and radius of the first circle, then of the second: a point at
    // (100, 100) growing to a radius of 80.
    int p = d.doc->shading_pattern_load("radial; coords=100,100,0,100,100,80", 1, f);
    ICanvas& c = d.start(200, 200);
    c.color_space_pattern("f");
    c.pattern("f", p);
    fill_page(c, 200, 200);
    d.doc->page_end();
    testsupport::raster r = testsupport::render_page(checked(d, "radial.pdf"), 1);
    EXPECT_TRUE(near_rgb(r.pixel(100, 100), 255, 0, 0, 16));
    // Column 177 is about 77.5 from the center, 0.97 of the radius, so the color is near (8, 0,
    // 247) and not yet pure blue. The sample stays inside the rim, where smoothing against the
    // white page could change it.
    EXPECT_TRUE(near_rgb(r.pixel(100 + 77, 100), 0, 0, 255, 24));
    // About 40 above the center is half the radius, so both ends of the blend have equal weight.
    EXPECT_TRUE(near_rgb(r.pixel(100, 100 - 40), 128, 0, 128, 24));
    // Not extended: nothing beyond the rim.
    EXPECT_TRUE(near_rgb(r.pixel(195, 195), 255, 255, 255, 2));
}

// A 6 by 6 blue square in a 20 by 20 step leaves white gaps, so both the painted part and the
// spacing can be sampled.
TEST(ColorRender, TilingPatternRepeatsWithItsStep)
{
    ColorDoc d;
    ICanvas& cell = d.doc->canvas_create();
    cell.color_space("f", 1);
    cell.color("f", 0, 0, 1);
    cell.rectangle(0, 0, 6, 6);
    cell.path_paint("f");
    // The cell is drawn completely before it is loaded as a pattern. The step is larger than the
    // square, and the difference is what leaves the gaps.
    int p = d.doc->tiling_pattern_load("step=20,20", &cell);
    ICanvas& c = d.start(200, 200);
    c.color_space_pattern("f");
    c.pattern("f", p);
    fill_page(c, 200, 200);
    d.doc->page_end();
    testsupport::raster r = testsupport::render_page(checked(d, "tiling.pdf"), 1);
    // Raster rows count from the top; the cell sits at the pattern origin,
    // the page's lower left corner.
    for (int k = 0; k < 8; ++k) {
        // Row 196 is about 3.5 above the bottom edge and column 3 + 20k is 3 into its step, so
        // both fall inside the 6 by 6 square. For k = 7 this is column 143.
        EXPECT_TRUE(near_rgb(r.pixel(3 + 20 * k, 196), 0, 0, 255, 8)) << k;
        EXPECT_TRUE(near_rgb(r.pixel(3, 196 - 20 * k), 0, 0, 255, 8)) << k;
        // Column 13 and row 186 are both about 13.5 into the step, past the square's edge at 6, so
        // the page shows through.
        EXPECT_TRUE(near_rgb(r.pixel(13 + 20 * k, 186), 255, 255, 255, 2)) << k;
        // Equal pixels one step apart.
        for (int x = 0; x < 20; x += 3)
            EXPECT_EQ(r.pixel(x + 20 * k, 150), r.pixel(x + 20 * (k + 1), 150)) << k;
        // Column 41 is 1.5 into its step, so going down it crosses blue squares as well as gaps.
        // The last comparison, y = 18 with k = 7, reads row 178 and stays on the page.
        for (int y = 0; y < 20; y += 3)
            EXPECT_EQ(r.pixel(41, y + 20 * k), r.pixel(41, y + 20 * (k + 1))) << k;
    }
}

// The cell makes no color call, which makes it an uncolored pattern; the color comes from the
// values given with each pattern() call.
TEST(ColorRender, UncoloredPatternTakesTheGivenColor)
{
    ColorDoc d;
    ICanvas& cell = d.doc->canvas_create();
    cell.rectangle(0, 0, 10, 10);
    cell.path_paint("f");
    int p = d.doc->tiling_pattern_load("step=10,10", &cell);
    ICanvas& c = d.start(200, 100);
    // The 1 names the space the color values belong to, DeviceRGB, so each pattern() call below
    // passes three components after the handle.
    c.color_space_pattern_uncolored("f", 1);
    c.pattern("f", p, 0, 0.5, 0);
    c.rectangle(0, 0, 100, 100);
    c.path_paint("f");
    // The same pattern is used again with another color. The color is written in the page content
    // and not in the pattern, so one pattern object serves both halves.
    c.pattern("f", p, 1, 0, 0);
    c.rectangle(100, 0, 100, 100);
    c.path_paint("f");
    d.doc->page_end();
    std::string path = checked(d, "uncolored.pdf");
    testsupport::raster r = testsupport::render_page(path, 1);
    EXPECT_TRUE(near_rgb(r.pixel(50, 50), 0, 128, 0, 4));
    EXPECT_TRUE(near_rgb(r.pixel(150, 50), 255, 0, 0, 4));
    std::string pdf = testsupport::read_file(path);
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/PaintType 2"));
}

// Each case fills a page of its own in one shared document, so the page number is the case's index
// plus one.
TEST(ColorRender, ColorSpacesLandNearTheirSrgbValues)
{
    struct space_case {
        const char* spec;  // null: the device space handle given
        int device;
        std::vector<double> color;
        // Expected sRGB values of 0 to 255. The tolerance is wide where readers convert
        // differently: with 40, CMYK black passes both as (35, 31, 32) and as plain (0, 0, 0).
        int r, g, b, tolerance;
    };
    // Worked values: gray 0.25 is 63.75, rounded to 64. Calibrated 0.5 at gamma 2.2 is a luminance
    // of about 0.218, which sRGB encodes as about 128. L* = 50 is a luminance of about 0.184,
    // encoded as about 119. For a palette the color is an index from 0, so 1 picks the second
    // entry.
    const std::vector<space_case> cases = {
        {nullptr, 1, {1, 0.5, 0}, 255, 128, 0, 2},
        {nullptr, 4, {0.25}, 64, 64, 64, 2},
        {nullptr, 2, {0, 0, 0, 1}, 35, 31, 32, 40},
        {"srgb", 0, {0, 1, 0}, 0, 255, 0, 6},
        {"adobe-rgb", 0, {0.5, 0.5, 0.5}, 128, 128, 128, 12},
        {"calgray; white=0.9505,1.089; gamma=2.2", 0, {0.5}, 128, 128, 128, 20},
        {"calrgb; white=0.9505,1.089; gamma=2.2,2.2,2.2; matrix=0.4124,0.2126,0.0193,0.3576,"
         "0.7152,0.1192,0.1805,0.0722,0.9505",
         0,
         {0.5, 0.5, 0.5},
         128,
         128,
         128,
         20},
        {"calrgb; white=0.9505,1.089; gamma=2.2,2.2,2.2; matrix=0.4124,0.2126,0.0193,0.3576,"
         "0.7152,0.1192,0.1805,0.0722,0.9505",
         0,
         {1, 0, 0},
         255,
         0,
         0,
         40},
        {"cielab; white=0.9505,1.089; range=-128,127,-128,127", 0, {50, 0, 0}, 119, 119, 119, 20},
        {"cielab; white=0.9505,1.089; range=-128,127,-128,127",
         0,
         {53.24, 80.09, 67.2},
         255,
         0,
         0,
         40},
        {"rgb; palette=255,0,0,0,0,255", 0, {1}, 0, 0, 255, 2},
        {"rgb; palette=255,0,0,0,0,255", 0, {0}, 255, 0, 0, 2},
        {"gray; palette=0,200", 0, {1}, 200, 200, 200, 2},
    };
    ColorDoc d;
    std::vector<int> handles;
    for (const auto& c : cases) {
        int h = c.spec ? d.doc->color_space_load(c.spec) : c.device;
        ICanvas& canvas = d.start(50, 50);
        canvas.color_space("f", h);
        // The number of values picks the overload, since color() refuses a count that does not fit
        // the space. The default branch reads four values, so a case with two would read past the
        // end of its vector.
        switch (c.color.size()) {
            case 1:
                canvas.color("f", c.color[0]);
                break;
            case 3:
                canvas.color("f", c.color[0], c.color[1], c.color[2]);
                break;
            default:
                canvas.color("f", c.color[0], c.color[1], c.color[2], c.color[3]);
                break;
        }
        fill_page(canvas, 50, 50);
        d.doc->page_end();
    }
    std::string path = checked(d, "spaces.pdf");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // Pages count from 1 and cases from 0. The middle of the 50 by 50 page is sampled, far
        // from edge smoothing.
        testsupport::raster r = testsupport::render_page(path, static_cast<int>(i) + 1);
        EXPECT_TRUE(
            near_rgb(r.pixel(25, 25), cases[i].r, cases[i].g, cases[i].b, cases[i].tolerance))
            << (cases[i].spec ? cases[i].spec : "device") << " page " << i + 1;
    }
}

// Compares the whole page content, trailing space included. Color calls write nothing by
// themselves; the space and color operators appear when a path is painted, ahead of the path.
TEST(ColorCanvas, OperatorsAtCommit)
{
    struct op_case {
        const char* what;
        std::function<void(IDocument&, ICanvas&)> draw;
        // The exact page content expected, with resource names that carry handle numbers, so it
        // depends on the order in which draw loads its objects.
        const char* content;
    };
    const std::vector<op_case> cases = {
        {"device rgb fill",
         [](IDocument&, ICanvas& c) {
             c.color_space("f", 1);
             c.color("f", 0, 0, 0);
             fill_page(c, 1, 1);
         },
         "/DeviceRGB cs 0 0 0 sc 0 0 1 1 re f "},
        {"indexed space, both sides: the index",
         [](IDocument& d, ICanvas& c) {
             // Eight values make two CMYK entries, so the indices are 0 and 1. The index 1.7 is
             // cut to 1, not rounded to 2, and with "fs" it is written for stroking as well as
             // filling.
             int h = d.color_space_load("cmyk; palette=1,2,3,4,5,6,7,8");
             c.color_space("fs", h);
             c.color("fs", 1.7);
             fill_page(c, 1, 1);
         },
         "/cs640 CS /cs640 cs 1 SC 1 sc 0 0 1 1 re f "},
        {"the initial gray space",
         [](IDocument&, ICanvas& c) {
             // Without a color_space() call no CS operator is written, because a page starts in
             // gray. The stroke color is written although the path is only filled.
             c.color("s", 0.5);
             fill_page(c, 1, 1);
         },
         "0.5 SC 0 0 1 1 re f "},
        {"colored pattern",
         [](IDocument& d, ICanvas& c) {
             int f = d.function_2_load("");
             int p = d.shading_pattern_load("axial; coords=0,0,1,0", 4, f);
             c.color_space_pattern("f");
             c.pattern("f", p);
             fill_page(c, 1, 1);
         },
         "/Pattern cs /pt1 scn 0 0 1 1 re f "},
        {"uncolored pattern",
         [](IDocument& d, ICanvas& c) {
             int f = d.function_2_load("");
             // Loaded only to take pattern handle 1, so that the tiling pattern gets 2 and the
             // content must name /pt2. This shows that the number in the name is the handle.
             d.shading_pattern_load("axial; coords=0,0,1,0", 4, f);
             ICanvas& cell = d.canvas_create();
             // No color is set on the cell, so it can be used with color_space_pattern_uncolored()
             // below.
             fill_page(cell, 1, 1);
             int p = d.tiling_pattern_load("step=1,1", &cell);
             c.color_space_pattern_uncolored("f", 4);
             c.pattern("f", p, 0.5);
             fill_page(c, 1, 1);
         },
         "/cs524 cs 0.5 /pt2 scn 0 0 1 1 re f "},
        {"shading over the clip, no commit",
         [](IDocument& d, ICanvas& c) {
             int f = d.function_2_load("");
             int p = d.shading_pattern_load("axial; coords=0,0,1,0", 1, f);
             // This pending space must not show up in the content: sh takes its colors from the
             // shading, so there is nothing to commit.
             c.color_space("f", 1);
             c.shading_apply(p);
         },
         "/sh1 sh "},
    };
    // A new document for each case makes handles start afresh; in a shared one, names such as /pt1
    // and /cs640 would depend on the cases before.
    for (const auto& c : cases) {
        ColorDoc d;
        ICanvas& canvas = d.start();
        c.draw(*d.doc, canvas);
        d.doc->page_end();
        std::string pdf = d.finish();
        EXPECT_EQ(c.content, canvasfixture::page_content(pdf)) << c.what;
        EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("ops.pdf", pdf)))
            << c.what;
    }
}

// A color is given with as many components as its space takes; any other
// count is refused at the call, so that red in the initial gray space does
// not paint white.
TEST(ColorCanvas, ComponentCountMustFitTheSpace)
{
    ColorDoc d;
    // A palette space takes one component, the index, whatever the number of components in its
    // base space.
    int indexed = d.doc->color_space_load("rgb; palette=255,0,0,0,0,255");
    int lab = d.doc->color_space_load("cielab; white=1,1");
    int srgb = d.doc->color_space_load("srgb");
    ICanvas& c = d.start();
    const struct {
        const char* what;
        // Rows with 0 select nothing, so they have to stay ahead of the others: after a row that
        // selects a space, they would test that space and not the initial one.
        int space;  // 0: the initial gray space
        int count;
        int takes;
    } cases[] = {
        {"red in the initial gray", 0, 3, 1},   {"cmyk in the initial gray", 0, 4, 1},
        {"gray in rgb", 1, 1, 3},               {"cmyk in rgb", 1, 4, 3},
        {"rgb in cmyk", 2, 3, 4},               {"rgb in gray", 4, 3, 1},
        {"three for an index", indexed, 3, 1},  {"gray in lab", lab, 1, 3},
        {"gray in an rgb profile", srgb, 1, 3},
    };
    const double v[] = {1, 0, 0, 0};
    for (const auto& k : cases) {
        // Selecting for both sides gives the three selectors tried below the same space to be
        // checked against.
        if (k.space)
            c.color_space("fs", k.space);
        for (const char* side : {"f", "s", "fs"}) {
            std::vector<std::string> got = messages_of([&] {
                if (k.count == 1)
                    c.color(side, v[0]);
                else if (k.count == 3)
                    c.color(side, v[0], v[1], v[2]);
                else
                    c.color(side, v[0], v[1], v[2], v[3]);
            });
            // The whole chain is compared, so the refusal must be this one message with nothing
            // before or after it.
            EXPECT_EQ((chain{"A color of " + std::to_string(k.count) +
                             " components does not fit the current color space, which takes " +
                             std::to_string(k.takes) + "."}),
                      got)
                << k.what << " " << side;
        }
    }
    // Refused colors leave the canvas as it was: the page shows the last
    // color that fitted.
    c.color_space("f", 1);
    c.color("f", 0, 0, 1);
    EXPECT_FALSE(messages_of([&] { c.color("f", 1); }).empty());
    fill_page(c, 1, 1);
    d.doc->page_end();
    std::string pdf = d.finish();
    // A search and not a comparison of the whole content, since the spaces selected in the loop
    // can put other operators in front. The refused gray value must not come between the color and
    // the path.
    EXPECT_NE(std::string::npos, canvasfixture::page_content(pdf).find("0 0 1 sc 0 0 1 1 re f "));
}

// Refused calls are made one after another on a single page, which must still end properly and
// give a file that qpdf accepts.
TEST(ColorCanvas, RefusedCalls)
{
    ColorDoc d;
    int f = d.doc->function_2_load("");
    int shading = d.doc->shading_pattern_load("axial; coords=0,0,1,0", 1, f);
    ICanvas& cell = d.doc->canvas_create();
    // Painting without a color call makes the tiling pattern below uncolored. It gets pattern
    // handle 2, after the shading's 1.
    fill_page(cell, 1, 1);
    int uncolored = d.doc->tiling_pattern_load("step=1,1", &cell);
    ICanvas& c = d.start();
    const chain bad_arg{"Invalid argument."};
    EXPECT_EQ(bad_arg, messages_of([&] { c.color_space("f", 0); }));
    EXPECT_EQ((chain{"Invalid argument.",
                     "The selector 'x' is none of \"s\" (stroking), \"f\" (filling) and \"fs\" "
                     "(both)."}),
              messages_of([&] { c.color_space("x", 1); }));
    EXPECT_EQ(bad_arg, messages_of([&] { c.color_space_pattern_uncolored("f", 0); }));
    EXPECT_EQ(bad_arg, messages_of([&] { c.color_space_pattern_uncolored("f", 8); }));
    // Only the first message is compared, because a bad selector adds a second one that explains
    // it, as in the check of 'x' above.
    EXPECT_EQ(bad_arg.at(0), messages_of([&] { c.color("", 1); }).at(0));
    // NaN has no form as a number in PDF syntax, so it has to be stopped at the call.
    EXPECT_EQ(bad_arg, messages_of([&] { c.color("f", std::nan("")); }));
    // Without a pattern space on the selected side.
    EXPECT_EQ(bad_arg, messages_of([&] { c.pattern("f", shading); }));
    c.color_space_pattern("f");
    // Three components would fit DeviceRGB, but the filling side now holds a pattern space, where
    // color() is refused whatever the count.
    EXPECT_EQ(bad_arg, messages_of([&] { c.color("f", 1, 0, 0); }));
    // The presence of color values decides which kind of pattern is accepted: with values it must
    // be uncolored, without them a shading or a colored tiling.
    EXPECT_EQ(chain{"An uncolored tiling pattern expected."},
              messages_of([&] { c.pattern("f", shading, 0.5); }));
    EXPECT_EQ(chain{"A shading or colored tiling pattern expected."},
              messages_of([&] { c.pattern("f", uncolored); }));
    // Handles 1 and 2 are the ones in use, so 3 is one past the last and 0 is below the first.
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { c.pattern("f", 3); }));
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { c.pattern("f", 0); }));
    EXPECT_EQ(bad_arg, messages_of([&] { c.shading_apply(uncolored); }));
    // An unknown handle gives the same message here as a tiling pattern does, unlike pattern(),
    // which reports an invalid handle.
    EXPECT_EQ(bad_arg, messages_of([&] { c.shading_apply(7); }));
    // Opens a path so that the next call meets the rule against sh inside one. The
    // path_paint(nullptr) further down ends it unpainted before the page is ended.
    c.move_to(0, 0);
    EXPECT_EQ((chain{"Invalid operation.",
                     "The operator sh cannot be used inside a path (paint or end the path first)."}),
              messages_of([&] { c.shading_apply(shading); }));
    c.path_paint(nullptr);
    d.doc->page_end();
    std::string pdf = d.finish();
    // The pattern of the pattern() call that failed on its side stays
    // recorded, so its shading is written; " sh " refused recorded nothing.
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/ShadingType"));
    // A shading painted with sh would be listed in the page's /Shading resources. None is, since
    // each shading_apply() here was refused.
    EXPECT_EQ(0u, canvasfixture::count_of(pdf, "/Shading<<"));
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("refused.pdf", pdf)));
}

// A version of 2 stands for PDF 1.2. Features from 1.3 must be refused when they are loaded, and
// what remains must still make a valid file.
TEST(ColorDocument, VersionChecksInPdf12)
{
    doc_options o;
    o.version = 2;
    ColorDoc d(o);
    auto feature = [](const char* name) {
        return chain{std::string("The feature '") + name +
                     "' not supported in PDF version 1.2 (supported from 1.3)."};
    };
    EXPECT_EQ(feature("function type 2"), messages_of([&] { d.doc->function_2_load(""); }));
    // No function with these handles exists, as the load before was refused. The version error is
    // still the one reported, so it is checked ahead of the handles.
    const int fns[] = {1, 2};
    EXPECT_EQ(feature("function type 3"),
              messages_of([&] { d.doc->function_3_load("bounds=0.5; encode=0,1,0,1", fns, 2); }));
    EXPECT_EQ(feature("function type 4"),
              messages_of([&] { d.doc->function_4_load("domain=0,1; range=0,1; func={}"); }));
    EXPECT_EQ(feature("shading pattern"),
              messages_of([&] { d.doc->shading_pattern_load("axial; coords=0,0,1,0", 1, 1); }));
    EXPECT_EQ(feature("ICC Based color space"),
              messages_of([&] { d.doc->color_space_load("srgb"); }));
    // The palette itself is allowed in this version; it is the ICC base that is refused, with the
    // same message as when loaded alone.
    EXPECT_EQ(feature("ICC Based color space"),
              messages_of([&] { d.doc->color_space_load("srgb; palette=1,2,3"); }));
    // The rest works in PDF 1.2.
    EXPECT_EQ(1, d.doc->color_space_load("rgb"));
    int cal = d.doc->color_space_load("calrgb; white=1,1");
    int indexed = d.doc->color_space_load("gray; palette=0,255");
    ICanvas& cell = d.doc->canvas_create();
    fill_page(cell, 1, 1);
    int p = d.doc->tiling_pattern_load("step=5,5", &cell);
    ICanvas& c = d.start(20, 20);
    // Stroking and filling hold different spaces, so the colors below differ in count: three
    // values for the calibrated RGB, one index for the palette, where 1 picks the entry 255.
    c.color_space("s", cal);
    c.color_space("f", indexed);
    c.color("f", 1);
    c.color("s", 1, 0, 0);
    c.rectangle(0, 0, 10, 10);
    c.path_paint("fs");
    c.color_space_pattern_uncolored("f", 1);
    c.pattern("f", p, 0, 0, 1);
    c.rectangle(10, 10, 10, 10);
    c.path_paint("f");
    d.doc->page_end();
    checked(d, "v12.pdf");
}

// The refused loads come first on purpose: the handles expected afterwards start at 1, which shows
// that a failed load uses up none.
TEST(ColorDocument, LoadArgumentsChecked)
{
    ColorDoc d;
    const int one[] = {1};
    const chain bad_arg{"Invalid argument."};
    EXPECT_EQ(bad_arg, messages_of([&] { d.doc->function_3_load("bounds=; encode=0,1", one, 1); }));
    EXPECT_EQ(bad_arg, messages_of([&] { d.doc->function_3_load("", nullptr, 2); }));
    EXPECT_EQ(bad_arg, messages_of([&] {
                  // The array is valid but its count is 0, so the count is checked as well as the
                  // pointer.
                  d.doc->shading_pattern_load("axial; coords=0,0,1,0", 1, one, 0);
              }));
    EXPECT_EQ(bad_arg, messages_of([&] { d.doc->tiling_pattern_load("step=1,1", nullptr); }));
    // Handles are never reused; functions, patterns and color spaces count
    // apart.
    EXPECT_EQ(1, d.doc->function_2_load(""));
    // Functions share one sequence whatever their type: this type 4 function follows the type 2
    // one, and the stitching function below gets 3.
    EXPECT_EQ(2, d.doc->function_4_load("domain=0,1; range=0,1; func={}"));
    const int two[] = {1, 2};
    EXPECT_EQ(3, d.doc->function_3_load("bounds=0.5; encode=0,1,0,1", two, 2));
    // Patterns start again at 1 although three functions are loaded.
    EXPECT_EQ(1, d.doc->shading_pattern_load("axial; coords=0,0,1,0", 1, two, 2));
    // 768 is 256 + (1 << 9): the counter of loaded spaces sits above the low nine bits, so the
    // first one adds 512.
    EXPECT_EQ(768, d.doc->color_space_load("srgb"));
}

// Loads used and unused objects, uses the same ones on two pages, and counts what is written: one
// copy of each used object and none of the rest.
TEST(ColorDocument, ObjectsWrittenOnceWhenReferenced)
{
    ColorDoc d;
    // Its 0.25 occurs nowhere else in the document, so the count of that text below tells whether
    // this function was written.
    int unused_f = d.doc->function_2_load("c0=0.25; c1=0.75");
    int f1 = d.doc->function_2_load("c0=1,0,0; c1=0,1,0");
    int f2 = d.doc->function_2_load("c0=0,1,0; c1=0,0,1");
    const int pair[] = {f1, f2};
    int stitched = d.doc->function_3_load("bounds=0.5; encode=0,1,0,1", pair, 2);
    int p = d.doc->shading_pattern_load("axial; coords=0,0,100,0", 1, stitched);
    // Shares f1 with the stitching function. f1 is written for that reason, but this pattern is
    // not, so the file holds a single shading.
    int unused_p = d.doc->shading_pattern_load("axial; coords=0,0,9,0", 1, f1);
    int lab = d.doc->color_space_load("cielab; white=0.9505,1.089");
    d.doc->color_space_load("calgray; white=0.9505,1.089");
    for (int page = 0; page < 2; ++page) {
        ICanvas& c = d.start(100, 100);
        c.color_space_pattern("f");
        c.pattern("f", p);
        c.color_space("s", lab);
        c.color("s", 50, 10, 10);
        c.rectangle(10, 10, 80, 80);
        c.path_paint("fs");
        d.doc->page_end();
    }
    std::string pdf = testsupport::read_file(checked(d, "once.pdf"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/PatternType 2"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/ShadingType"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/Lab"));
    EXPECT_EQ(0u, canvasfixture::count_of(pdf, "/CalGray"));
    EXPECT_EQ(0u, canvasfixture::count_of(pdf, "0.25"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/FunctionType 3"));
    // f1 and f2, reached through pattern, shading and stitching function; a third would mean that
    // the unused one was written.
    EXPECT_EQ(2u, canvasfixture::count_of(pdf, "/FunctionType 2"));
    // Both pages name the same pattern object.
    auto objs = testsupport::pdf_objects(pdf);
    std::vector<int> refs;
    for (const std::string& page : canvasfixture::page_dicts(pdf)) {
        int res = canvasfixture::ref_entry(page, "Resources");
        // ASSERT, because the lookup on the next line needs a real object number.
        ASSERT_GT(res, 0);
        refs.push_back(canvasfixture::ref_entry(objs.at(res), "pt" + std::to_string(p)));
    }
    ASSERT_EQ(2u, refs.size());
    EXPECT_EQ(refs[0], refs[1]);
    // Sub-functions precede the stitching function, which precedes the
    // shading.
    int shading = canvasfixture::ref_entry(objs.at(refs[0]), "Shading");
    int fn3 = canvasfixture::ref_entry(objs.at(shading), "Function");
    std::smatch m;
    // Kept in a named string because the matches in m point into it and are read further down.
    std::string stitch = objs.at(fn3);
    ASSERT_TRUE(std::regex_search(stitch, m, std::regex("/Functions\\[(\\d+) 0 R (\\d+) 0 R\\]")))
        << stitch;
    // Compares positions in the file, not object numbers, which need not follow the order of
    // writing.
    EXPECT_LT(object_offset(pdf, std::stoi(m[1].str())), object_offset(pdf, fn3));
    EXPECT_LT(object_offset(pdf, std::stoi(m[2].str())), object_offset(pdf, fn3));
    EXPECT_LT(object_offset(pdf, fn3), object_offset(pdf, shading));
    (void)unused_f;
    (void)unused_p;
}

// With the page's y axis pointing down, a pattern needs a matrix that depends on the page height.
// Variants are therefore made for each pattern and height, and shared by pages of equal height.
TEST(ColorDocument, TopDownVariantsPerPatternAndHeight)
{
    doc_options o;
    o.topdown = true;
    ColorDoc d(o);
    ICanvas& cell = d.doc->canvas_create();
    cell.color_space("f", 1);
    cell.color("f", 0, 0, 1);
    cell.rectangle(0, 0, 6, 6);
    cell.path_paint("f");
    int tiling = d.doc->tiling_pattern_load("step=20,20", &cell);
    int f = d.doc->function_2_load("c0=1,0,0; c1=0,0,1");
    int shading = d.doc->shading_pattern_load("axial; coords=0,0,100,0; matrix=1,0,0,1,0,10", 1, f);
    // Two equal heights show that a variant is reused, and the third that a new height gets its
    // own.
    const double heights[] = {100, 100, 150};
    for (double h : heights) {
        ICanvas& c = d.start(100, h);
        c.color_space_pattern("f");
        c.pattern("f", tiling);
        // In top-down coordinates this is the upper half of a page 100 high, rows 0 to 49 of the
        // raster; the shading takes the rows from 50 to 99.
        c.rectangle(0, 0, 100, 50);
        c.path_paint("f");
        c.pattern("f", shading);
        c.rectangle(0, 50, 100, 50);
        c.path_paint("f");
        d.doc->page_end();
    }
    std::string path = checked(d, "topdown.pdf");
    std::string pdf = testsupport::read_file(path);
    // One variant per pattern and page height, none of the originals; the
    // shading variants share the one shading.
    EXPECT_EQ(2u, canvasfixture::count_of(pdf, "/PatternType 1"));
    EXPECT_EQ(2u, canvasfixture::count_of(pdf, "/PatternType 2"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/ShadingType"));
    // The flip maps y to height - y. The tiling pattern has no matrix of its own, so its offset is
    // the height, 100 or 150. The shading's shift of 10 is flipped too: 100 - 10 = 90 and 150 - 10
    // = 140.
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/Matrix[1 0 0 -1 0 100]"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/Matrix[1 0 0 -1 0 150]"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/Matrix[1 0 0 -1 0 90]"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/Matrix[1 0 0 -1 0 140]"));
    auto objs = testsupport::pdf_objects(pdf);
    std::vector<int> refs;
    for (const std::string& page : canvasfixture::page_dicts(pdf))
        refs.push_back(canvasfixture::ref_entry(
            objs.at(canvasfixture::ref_entry(page, "Resources")), "pt" + std::to_string(tiling)));
    // Pages 1 and 2 have the same height and name the same variant under the same resource name;
    // page 3 uses that name for another object.
    EXPECT_EQ(refs[0], refs[1]);
    EXPECT_NE(refs[0], refs[2]);
    // The flipped cell sits at the top left, as the page's coordinates do.
    testsupport::raster r = testsupport::render_page(path, 1);
    EXPECT_TRUE(near_rgb(r.pixel(3, 3), 0, 0, 255, 8));
    EXPECT_TRUE(near_rgb(r.pixel(23, 23), 0, 0, 255, 8));
    EXPECT_TRUE(near_rgb(r.pixel(13, 13), 255, 255, 255, 2));
    // The shading's matrix moves it down by 10 in the page's coordinates.
    EXPECT_TRUE(near_rgb(r.pixel(2, 75), 255, 0, 0, 20));
    // Column 97 is at 97.5 of 100 along the axis, nearly pure blue. Row 75 is in the lower half,
    // which the shading fills.
    EXPECT_TRUE(near_rgb(r.pixel(97, 75), 0, 0, 255, 20));
}

// Two calls with the same base space are not merged: each gets its own handle, resource name and
// array in the file, while the pattern stays /pt1.
TEST(ColorCanvas, EachUncoloredPatternSpaceIsNew)
{
    ColorDoc d;
    ICanvas& cell = d.doc->canvas_create();
    fill_page(cell, 1, 1);
    int p = d.doc->tiling_pattern_load("step=2,2", &cell);
    ICanvas& c = d.start();
    c.color_space_pattern_uncolored("f", 4);
    c.pattern("f", p, 0.25);
    fill_page(c, 1, 1);
    // Repeats the earlier call exactly. The handles are 4 + 8 + 512 = 524 and then 4 + 8 + 1024 =
    // 1036, hence the two names in the content.
    c.color_space_pattern_uncolored("f", 4);
    c.pattern("f", p, 0.75);
    fill_page(c, 1, 1);
    d.doc->page_end();
    std::string pdf = d.finish();
    // Handles 4 + 8 + (n << 9): a new registration on every call.
    EXPECT_EQ("/cs524 cs 0.25 /pt1 scn 0 0 1 1 re f /cs1036 cs 0.75 /pt1 scn 0 0 1 1 re f ",
              canvasfixture::page_content(pdf));
    EXPECT_EQ(2u, canvasfixture::count_of(pdf, "[/Pattern/DeviceGray]"));
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("two.pdf", pdf)));
}

// Nests one tiling pattern in another and then uses the inner one directly, so that the same cell
// is needed both as it is and in a top-down variant.
TEST(ColorDocument, TopDownVariantOfACellWrittenBefore)
{
    doc_options o;
    o.topdown = true;
    ColorDoc d(o);
    ICanvas& inner = d.doc->canvas_create();
    inner.color_space("f", 1);
    inner.color("f", 1, 0, 0);
    inner.rectangle(0, 0, 4, 4);
    inner.path_paint("f");
    int b = d.doc->tiling_pattern_load("step=10,10", &inner);
    // A's cell paints with B, so writing A's variant writes B itself.
    ICanvas& outer = d.doc->canvas_create();
    // A cell selects a pattern just as a page does. The inner pattern fills a 20 by 20 square, and
    // the outer step of 40 leaves a gap around it.
    outer.color_space_pattern("f");
    outer.pattern("f", b);
    outer.rectangle(0, 0, 20, 20);
    outer.path_paint("f");
    int a = d.doc->tiling_pattern_load("step=40,40", &outer);
    ICanvas& c1 = d.start(100, 100);
    c1.color_space_pattern("f");
    c1.pattern("f", a);
    fill_page(c1, 100, 100);
    d.doc->page_end();
    // B's variant is made after B was written: its cell comes from the
    // plain copy.
    ICanvas& c2 = d.start(100, 100);
    c2.color_space_pattern("f");
    c2.pattern("f", b);
    fill_page(c2, 100, 100);
    d.doc->page_end();
    std::string path = checked(d, "topdown2.pdf");
    testsupport::raster r2 = testsupport::render_page(path, 2);
    // Columns 2 and 12 are one step of 10 apart and both 2 into it, inside the red 4 by 4 square;
    // 7 is past its edge in both directions.
    EXPECT_TRUE(near_rgb(r2.pixel(2, 2), 255, 0, 0, 8));
    EXPECT_TRUE(near_rgb(r2.pixel(12, 2), 255, 0, 0, 8));
    EXPECT_TRUE(near_rgb(r2.pixel(7, 7), 255, 255, 255, 2));
    testsupport::raster r1 = testsupport::render_page(path, 1);
    EXPECT_TRUE(near_rgb(r1.pixel(2, 2), 255, 0, 0, 8));
    // Column 42 is 2 into the second outer tile, and row 12 is 2 into the second inner step, so
    // this pixel needs both patterns to repeat correctly.
    EXPECT_TRUE(near_rgb(r1.pixel(42, 12), 255, 0, 0, 8));
    // Column 50 is within the second outer tile's square, but row 30 is below its 20 units, so
    // nothing is painted there.
    EXPECT_TRUE(near_rgb(r1.pixel(50, 30), 255, 255, 255, 2));
    // Three pattern objects: A's variant, B itself for A's cell, B's variant.
    EXPECT_EQ(3u, canvasfixture::count_of(testsupport::read_file(path), "/PatternType 1"));
}
