// doc.decimals: coordinates and lengths of content streams with fewer
// decimals, the values whose rounding would show (matrix scale and shear,
// colors) with five; pages that render as with five.
#include "support/test_support.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>

using testsupport::MemoryStreamOut;
using testsupport::quote;

namespace {

// Shapes at coordinates with many decimals, a rotated and scaled group,
// colors that need their digits, and text.
std::string vector_page(int decimals)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("doc.compressed", "0");
    p->set("doc.decimals", std::to_string(decimals).c_str());
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), p.get());
    doc->page_start(300.123456, 200.654321);
    kest::ICanvas& c = doc->page().canvas();
    c.color_space("f", kest::cs_rgb);
    c.color_space("s", kest::cs_rgb);
    unsigned seed = 7;
    const auto next = [&seed](double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * ((seed >> 8) & 0xffff) / 65535.0;
    };
    for (int i = 0; i < 60; ++i) {
        c.color("f", next(0, 1), next(0, 1), next(0, 1));
        c.color("s", next(0, 1), next(0, 1), next(0, 1));
        c.line_width(next(0.2, 3));
        if (i % 3 == 0) {
            c.rectangle(next(0, 280), next(0, 180), next(2, 60), next(2, 40));
            c.path_paint("fs");
        } else if (i % 3 == 1) {
            c.circle(next(10, 290), next(10, 190), next(2, 30));
            c.path_paint("f");
        } else {
            c.move_to(next(0, 300), next(0, 200));
            c.bezier_to(next(0, 300), next(0, 200), next(0, 300), next(0, 200), next(0, 300),
                       next(0, 200));
            c.path_paint("s");
        }
    }
    c.state_save();
    const double a = 0.5235987755982988;  // 30 degrees
    c.transform(std::cos(a) * 1.234567, std::sin(a), -std::sin(a), std::cos(a) * 0.987654,
                150.123456, 20.987654);
    c.rectangle(0.333333, 0.666666, 80.111111, 30.777777);
    c.path_paint("f");
    c.state_restore();
    c.text_font(doc->font_load("standard;name=Helvetica;size=11.333333"));
    c.text(20.123456, 180.987654, "Balance 1,234.56");
    doc->page_end();
    doc->finalize_doc();
    return out->bytes;
}

std::string save(const std::string& name, const std::string& bytes)
{
    const std::string path = testsupport::scratch_path(name);
    testsupport::write_file(path, bytes);
    return path;
}

// Without anti-aliasing, so that a pixel changes only where an edge
// crosses its center.
testsupport::raster render(const std::string& pdf)
{
    const std::string base = pdf + ".r";
    testsupport::run_result r = testsupport::run("pdftoppm -q -aa no -aaVector no -r 300 -singlefile " +
                                                 quote(pdf) + " " + quote(base));
    EXPECT_EQ(0, r.status) << r.out;
    return testsupport::read_ppm(base + ".ppm");
}

}  // namespace

TEST(Decimals, CoordinatesRoundAndMatricesAndColorsKeepTheirDigits)
{
    const std::string five = vector_page(5);
    const std::string two = vector_page(2);
    EXPECT_LT(two.size(), five.size() * 9 / 10);
    // The rotation keeps five decimals, its translation takes two.
    EXPECT_NE(std::string::npos, two.find("1.06917 0.5 -0.5 0.85533 150.12 20.99 cm"))
        << two.substr(two.find("cm") - 60, 80);
    EXPECT_NE(std::string::npos, five.find("1.06917 0.5 -0.5 0.85533 150.12346 20.98765 cm"));
    EXPECT_NE(std::string::npos, two.find("0.33 0.67 80.11 30.78 re"));
    // Text position rounded; the page's MediaBox is the page, as given.
    EXPECT_NE(std::string::npos, two.find("20.12 180.99 Td"));
    EXPECT_NE(std::string::npos, two.find("/MediaBox[0 0 300.12346 200.65432]"));
    // Colors keep every digit they had: the same color operations in both.
    const auto colors = [](const std::string& pdf) {
        std::string all;
        std::regex rg("([0-9. ]+) (sc|SC|rg|RG)");
        for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), rg); it != std::sregex_iterator();
             ++it)
            all += it->str() + "\n";
        return all;
    };
    EXPECT_EQ(colors(five), colors(two));
    EXPECT_NE(std::string::npos, colors(two).find("."));
}

// At 300 dpi the pages with two decimals and with five are the same, but
// for pixels where an edge moved across a pixel center: each of those has
// a neighbour of its own color in the page of five.
TEST(Decimals, TwoDecimalsRenderAsFive)
{
    const testsupport::raster a = render(save("decimals-5.pdf", vector_page(5)));
    const testsupport::raster b = render(save("decimals-2.pdf", vector_page(2)));
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    int moved = 0;
    int wrong = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const unsigned pb = b.pixel(x, y);
            if (a.pixel(x, y) == pb)
                continue;
            ++moved;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < a.width && ny < a.height &&
                        a.pixel(nx, ny) == pb)
                        near = true;
                }
            if (!near)
                ++wrong;
        }
    }
    EXPECT_EQ(0, wrong) << moved << " pixels moved";
    EXPECT_LT(moved, a.width * a.height / 200);
}

TEST(Decimals, OutOfRangeIsRefusedAtCreation)
{
    for (const char* v : {"0", "6", "-1"}) {
        kest::profile_ptr p = kest::create_profile();
        p->set("doc.decimals", v);
        boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
        EXPECT_NE("", testsupport::failure([&] { kest::create_stream(out.get(), p.get()); })) << v;
    }
}
