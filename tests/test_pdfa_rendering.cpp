// What PDF/A writes another way than a plain document, rendered by
// poppler against the plain document: gamma corrections applied to an
// image's samples instead of a transfer function, and the transparency
// group of pages that use transparency.
#include <folvane/folvane.h>

#include "support/sample_document.h"
#include "support/test_support.h"
#include "support/validators.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <mutex>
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

// The largest difference of a channel between two renderings of a page.
int largest_difference(const raster& a, const raster& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    if (a.rgb.size() != b.rgb.size())
        return 256;
    int most = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        most = std::max(most, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return most;
}

class WarningLog : public kest::IWarningHandler {
public:
    WarningLog() { previous_ = kest::set_warning_handler(this); }
    ~WarningLog() { kest::set_warning_handler(previous_); }
    void warning(int id, int, const char* text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_ += std::to_string(id) + " " + text + "\n";
    }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }

private:
    kest::IWarningHandler* previous_ = nullptr;
    std::mutex mutex_;
    std::string log_;
};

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
        EXPECT_GE(2, largest_difference(expected, render_page(archived, int(i) + 1))) << files[i];
    }
    const int part1_pages[] = {0, 1, 5};
    for (int i = 0; i < 3; ++i)
        EXPECT_GE(2, largest_difference(render_page(plain, part1_pages[i] + 1), render_page(part1, i + 1)))
            << files[part1_pages[i]];
    EXPECT_EQ("", verapdf("2b", {archived})[archived]);
    EXPECT_EQ("", verapdf("1b", {part1})[part1]);
}
