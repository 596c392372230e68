// What PDF/A writes another way than a plain document, rendered by
// poppler against the plain document: gamma corrections applied to an
// image's samples instead of a transfer function, and the transparency
// group of pages that use transparency.
#include <folvane/folvane.h>

#include "support/sample_document.h"
#include "support/test_support.h"
#include "support/validators.h"
#include "support/warning_log.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

using namespace testsupport;

namespace {

const char k_pngsuite[] = FOLVANE_TESTDATA_DIR "/images/png/pngsuite/";

kest::profile_ptr profile_of(const char* level)
{
    kest::profile_ptr p = reproducible_profile();
    p->set("doc.pdfa", level);
    return p;
}

// One page per call of draw, in a document of the profile.
std::string write_pages(const std::string& name, kest::IProfile& p,
                        const std::vector<std::function<void(kest::IDocument&)>>& pages)
{
    const std::string path = scratch_path(name);
    kest::document_ptr doc = kest::create_file(path.c_str(), &p);
    for (const auto& draw : pages) {
        doc->page_start(160, 160);
        draw(*doc);
        doc->page_end();
    }
    doc->finalize_doc();
    return path;
}

}  // namespace

// Under PDF/A an image whose gamma a transfer function would correct gets
// corrected samples instead (colors of a palette, 8 and 16 bits of gray
// and RGB, with alpha too), with a warning: veraPDF passes it, and poppler
// shows what it shows of the plain document with its transfer function,
// within two levels.
TEST(PdfaRendering, GammaCorrectedInTheSamples)
{
    const char* const files[] = {"g03n0g16.png", "g03n2c08.png", "g03n3p04.png", "g25n2c08.png",
                                 "g25n0g16.png", "basn2c16.png", "basn6a16.png", "basn4a08.png"};
    std::vector<std::function<void(kest::IDocument&)>> pages;
    for (const char* f : files)
        pages.push_back([f](kest::IDocument& d) {
            d.page().canvas().scaled_image(d.image_load_file((std::string(k_pngsuite) + f).c_str()),
                                           0, 0, 5, 5);
        });
    WarningLog warnings;
    const std::string plain = write_pages("gamma-plain.pdf", *reproducible_profile(), pages);
    EXPECT_EQ("", warnings.log());
    const std::string archived = write_pages("gamma-2b.pdf", *profile_of("2b"), pages);
    EXPECT_NE(std::string::npos,
              warnings.log().find("10250 PDF/A: an image's gamma correction is applied to its samples."));
    // PDF/A-1 is PDF 1.4: 16-bit samples corrected, then reduced to 8.
    const std::string part1 = write_pages("gamma-1b.pdf", *profile_of("1b"), {pages[0], pages[1], pages[5]});
    EXPECT_EQ(std::string::npos, qdf_text(archived).find("/TR"));
    EXPECT_NE(std::string::npos, qdf_text(plain).find("/TR"));
    for (std::size_t i = 0; i < pages.size(); ++i) {
        const raster expected = render_page(plain, int(i) + 1);
        EXPECT_GE(2, max_difference(expected, render_page(archived, int(i) + 1))) << files[i];
    }
    const int part1_pages[] = {0, 1, 5};
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(2, max_difference(render_page(plain, part1_pages[i] + 1), render_page(part1, i + 1)))
            << files[part1_pages[i]];
    EXPECT_EQ("", verapdf("2b", {archived})[archived]);
    EXPECT_EQ("", verapdf("1b", {part1})[part1]);
}

// Under PDF/A-2 and 3 a page that paints with transparency (an alpha, an
// image with alpha, a pattern whose cell has an alpha) gets a transparency
// group in the output intent's space; a page without gets none. veraPDF
// passes, and poppler renders each page as it renders the plain document.
TEST(PdfaRendering, TransparentPagesGetAGroup)
{
    const std::function<void(kest::IDocument&)> pages[] = {
        [](kest::IDocument& d) {
            kest::ICanvas& c = d.page().canvas();
            c.color_space("f", kest::cs_gray);
            c.rectangle(10, 10, 100, 100);
            c.path_paint("f");
            c.alpha("f", 0.4);
            c.color("f", 0.8);
            c.circle(100, 100, 50);
            c.path_paint("f");
        },
        [](kest::IDocument& d) {
            d.page().canvas().scaled_image(
                d.image_load_file((std::string(k_pngsuite) +
                                   "../extra/srgb_gama_chrm_phys300_photo_image-png.png")
                                      .c_str()),
                10, 10, 1, 1);
        },
        [](kest::IDocument& d) {
            kest::ICanvas& cell = d.canvas_create();
            cell.color_space("f", kest::cs_gray);
            cell.alpha("f", 0.5);
            cell.color("f", 0.2);
            cell.rectangle(0, 0, 8, 8);
            cell.path_paint("f");
            kest::ICanvas& c = d.page().canvas();
            c.color_space("f", 8);
            c.pattern("f", d.tiling_pattern_load("step=10,10", &cell));
            c.rectangle(20, 20, 120, 120);
            c.path_paint("f");
        },
        [](kest::IDocument& d) {
            kest::ICanvas& c = d.page().canvas();
            c.color_space("f", kest::cs_gray);
            c.rectangle(10, 10, 50, 50);
            c.path_paint("f");
        },
    };
    const std::vector<std::function<void(kest::IDocument&)>> list(std::begin(pages), std::end(pages));
    const std::string plain = write_pages("group-plain.pdf", *reproducible_profile(), list);
    const struct {
        const char* level;
        const char* intent;
        const char* space;
    } cases[] = {{"2b", "", "/DeviceRGB"},
                 {"3b", "/usr/share/color/icc/ghostscript/default_cmyk.icc", "/DeviceCMYK"},
                 {"2u", "/usr/share/color/icc/ghostscript/default_gray.icc", "/DeviceGray"}};
    std::vector<std::string> files;
    for (const auto& c : cases) {
        kest::profile_ptr p = profile_of(c.level);
        p->set("doc.output_intent", c.intent);
        const std::string path = write_pages(std::string("group-") + c.level + ".pdf", *p, list);
        files.push_back(path);
        // The pages in order: three groups, then a page without.
        std::string qdf;
        for (char ch : qdf_text(path))
            if (!std::isspace(static_cast<unsigned char>(ch)) || (!qdf.empty() && qdf.back() != ' '))
                qdf += std::isspace(static_cast<unsigned char>(ch)) ? ' ' : ch;
        const std::string group = "/Group << /CS " + std::string(c.space) + " /S /Transparency /Type /Group >>";
        std::size_t count = 0;
        for (std::size_t at = qdf.find("/Group <<"); at != std::string::npos; at = qdf.find("/Group <<", at + 1)) {
            EXPECT_EQ(group, qdf.substr(at, group.size())) << c.level;
            ++count;
        }
        EXPECT_EQ(3u, count) << c.level;
        // Blending the RGB photo in DeviceCMYK converts its colors, which
        // is what a group of a CMYK intent means: compared on the gray
        // pages only.
        for (int page = 1; page <= 4; ++page) {
            if (page == 2 && std::string(c.space) == "/DeviceCMYK")
                continue;
            EXPECT_GE(1, max_difference(render_page(plain, page), render_page(path, page)))
                << c.level << " page " << page;
        }
    }
    const auto verdicts = verapdf_claimed(files);
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(cases[i].level, verdicts.at(files[i])) << files[i];
}
