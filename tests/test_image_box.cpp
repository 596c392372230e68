// Images drawn into boxes, rendered by poppler: fitted, the image lies
// inside the box and touches two opposite sides (and the side the
// alignment asks for); filled, it covers the box exactly and nothing
// outside it, in normal and top-down documents, whatever the image's
// pixel size and resolution.
#include "support/test_support.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using testsupport::failure;

namespace {

struct rect {
    int left, top, right, bottom;  // pixels, right and bottom exclusive
};

// The pixels that are not white, as their bounding box.
rect drawn(const testsupport::raster& r)
{
    rect b{r.width, r.height, 0, 0};
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x)
            if (r.pixel(x, y) != 0xffffff) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

TEST(ImageBox, FittedAndFilledImagesKeepToTheirBox)
{
    const double page_w = 200, page_h = 200;
    // Boxes in points from the page's top-left corner: wide, tall, square.
    const struct {
        double left, top, width, height;
    } boxes[] = {{20, 30, 160, 60}, {50, 10, 40, 170}, {30, 40, 100, 100}};
    // Images: 30 x 10 pixels at 300 dpi, 10 x 40 at 72, 7 x 7 at 96.
    const struct {
        unsigned w, h;
        double dpi;
    } images[] = {{30, 10, 300}, {10, 40, 72}, {7, 7, 96}};
    const struct {
        kest::image_box_mode mode;
        double align_x, align_y;
    } ways[] = {{kest::image_box_fit, 0.5, 0.5},
                {kest::image_box_fit, 0, 0},
                {kest::image_box_fit, 1, 1},
                {kest::image_box_fill, 0.5, 0.5},
                {kest::image_box_fill, 1, 0}};
    for (int topdown = 0; topdown < 2; ++topdown) {
        const std::string pdf =
            testsupport::scratch_path(std::string("image-box-") + (topdown ? "td" : "n") + ".pdf");
        {
            kest::profile_ptr profile = kest::create_profile_from_string(
                (std::string("doc.static_file_id = 1\ninfo.creation_date = 0\ndoc.topdown = ") +
                 (topdown ? "1" : "0") + "\n")
                    .c_str());
            kest::document_ptr doc = kest::create_file(pdf.c_str(), profile.get());
            std::vector<kest::IImage*> loaded;
            for (const auto& i : images) {
                kest::IImageDef* def = doc->image_definition();
                def->format(kest::image_format_raw);
                def->dimensions(i.w, i.h);
                def->color_space(kest::cs_rgb);
                def->bits_per_component(8);
                def->dpi(i.dpi, i.dpi);
                // Dark red, with a blue column on the left and a green row
                // at the top, so that a fill's crop shows which part stays.
                std::vector<unsigned char> px;
                for (unsigned y = 0; y < i.h; ++y)
                    for (unsigned x = 0; x < i.w; ++x) {
                        const unsigned c = x == 0 ? 0x0000c0 : y == 0 ? 0x00a000 : 0xa00000;
                        px.push_back(static_cast<unsigned char>(c >> 16));
                        px.push_back(static_cast<unsigned char>(c >> 8));
                        px.push_back(static_cast<unsigned char>(c));
                    }
                def->data(px.data(), static_cast<unsigned>(px.size()));
                loaded.push_back(doc->image_load(def));
            }
            for (const auto& b : boxes)
                for (kest::IImage* image : loaded)
                    for (const auto& w : ways) {
                        doc->page_start(page_w, page_h);
                        const double y = topdown ? b.top : page_h - b.top - b.height;
                        kest::draw_image_in_box(doc->page().canvas(), image, b.left, y, b.width,
                                                b.height, w.mode, w.align_x, w.align_y);
                        // The state is as it was: a later fill is not clipped.
                        doc->page().canvas().rectangle(0, topdown ? page_h - 2 : 0, 2, 2);
                        doc->page().canvas().path_paint("f");
                        doc->page_end();
                    }
            doc->finalize_doc();
        }
        int page = 0;
        for (const auto& b : boxes)
            for (const auto& i : images)
                for (const auto& w : ways) {
                    ++page;
                    testsupport::raster r = testsupport::render_page(pdf, page, 72);
                    // The corner square drawn after: black at the lower left.
                    EXPECT_EQ(r.pixel(0, r.height - 1), 0u);
                    for (int y = r.height - 2; y < r.height; ++y)
                        for (int x = 0; x < 2; ++x)
                            for (int k = 0; k < 3; ++k)
                                r.rgb[(static_cast<std::size_t>(y) * r.width + x) * 3 + k] = 0xff;
                    const rect d = drawn(r);
                    const int left = static_cast<int>(b.left), top = static_cast<int>(b.top);
                    const int right = static_cast<int>(b.left + b.width);
                    const int bottom = static_cast<int>(b.top + b.height);
                    const std::string where = "page " + std::to_string(page) +
                                              (topdown ? " top-down" : "") + " image " +
                                              std::to_string(i.w) + "x" + std::to_string(i.h);
                    // Inside the box (a pixel of anti-aliasing at most).
                    EXPECT_GE(d.left, left - 1) << where;
                    EXPECT_GE(d.top, top - 1) << where;
                    EXPECT_LE(d.right, right + 1) << where;
                    EXPECT_LE(d.bottom, bottom + 1) << where;
                    const bool at_left = std::abs(d.left - left) <= 1;
                    const bool at_right = std::abs(d.right - right) <= 1;
                    const bool at_top = std::abs(d.top - top) <= 1;
                    const bool at_bottom = std::abs(d.bottom - bottom) <= 1;
                    if (w.mode == kest::image_box_fill) {
                        EXPECT_TRUE(at_left && at_right && at_top && at_bottom) << where;
                        // Aligned right and top: the green top row stays, the
                        // blue left column is cut off unless the image is
                        // narrower than the box's aspect.
                        if (w.align_x == 1 && w.align_y == 0) {
                            EXPECT_EQ(r.pixel(right - 2, top), 0x00a000u) << where;
                        }
                    } else {
                        EXPECT_TRUE((at_left && at_right) || (at_top && at_bottom)) << where;
                        EXPECT_TRUE(w.align_x != 0 || at_left) << where;
                        EXPECT_TRUE(w.align_x != 1 || at_right) << where;
                        EXPECT_TRUE(w.align_y != 0 || at_top) << where;
                        EXPECT_TRUE(w.align_y != 1 || at_bottom) << where;
                        if (w.align_x == 0.5 && !(at_left && at_right)) {
                            EXPECT_LE(std::abs((d.left - left) - (right - d.right)), 1) << where;
                        }
                    }
                }
    }
}

TEST(ImageBox, BadArgumentsFailTheCall)
{
    kest::profile_ptr profile = kest::create_profile();
    kest::document_ptr doc =
        kest::create_file(testsupport::scratch_path("image-box-bad.pdf").c_str(), profile.get());
    kest::IImageDef* def = doc->image_definition();
    def->format(kest::image_format_raw);
    def->dimensions(1, 1);
    def->color_space(kest::cs_gray);
    def->bits_per_component(8);
    const unsigned char px = 0;
    def->data(&px, 1);
    kest::IImage* image = doc->image_load(def);
    doc->page_start(100, 100);
    kest::ICanvas& c = doc->page().canvas();
    const double nan = std::nan("");
    EXPECT_EQ(failure([&] { kest::draw_image_in_box(c, nullptr, 0, 0, 10, 10); }),
              "05-10004 Null pointer.\n");
    for (auto call : std::vector<std::function<void()>>{
             [&] { kest::draw_image_in_box(c, image, 0, 0, 0, 10); },
             [&] { kest::draw_image_in_box(c, image, 0, 0, 10, -1); },
             [&] { kest::draw_image_in_box(c, image, nan, 0, 10, 10); },
             [&] { kest::draw_image_in_box(c, image, 0, 0, 10, 10, kest::image_box_fit, 1.5); },
             [&] { kest::draw_image_in_box(c, image, 0, 0, 10, 10, kest::image_box_fill, 0, -0.1); },
             [&] {
                 kest::draw_image_in_box(c, image, 0, 0, 10, 10,
                                         static_cast<kest::image_box_mode>(7));
             }})
        EXPECT_EQ(failure(call), "05-10003 Invalid argument.\n");
    // Inside a path: the canvas refuses, and the document stays usable.
    c.move_to(0, 0);
    EXPECT_NE(failure([&] { kest::draw_image_in_box(c, image, 0, 0, 10, 10); }), "");
    c.path_paint("");
    kest::draw_image_in_box(c, image, 0, 0, 10, 10, kest::image_box_fill);
    doc->page_end();
    doc->finalize_doc();
}

}  // namespace
