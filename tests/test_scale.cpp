// Documents of many pages: what a page leaves behind until finalize is a
// few bytes, so that resident memory stays flat however many pages.
#include "support/test_support.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Counts the bytes and keeps none of them.
class NullStreamOut : public kest::RefCountImpl<kest::StreamOut> {
public:
    void write(const void*, std::uint32_t n) override { bytes += n; }
    void close() override {}
    std::uint64_t bytes = 0;
};

long resident_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmRSS:") == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
const bool k_sanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
const bool k_sanitized = true;
#else
const bool k_sanitized = false;
#endif
#else
const bool k_sanitized = false;
#endif

}  // namespace

// A text report of 200,000 pages (a million-page statement run in small):
// from 10,000 pages on, resident memory grows by less than 2 MB.
TEST(Scale, ResidentMemoryStaysFlatOverTwoHundredThousandPages)
{
    if (k_sanitized)
        GTEST_SKIP() << "a sanitizer's own memory hides the library's";
    const int k_pages = 200000;
    boost::intrusive_ptr<NullStreamOut> out(new NullStreamOut);
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("doc.compression", "fast");
    kest::document_ptr doc = kest::create_stream(out.get(), p.get());
    kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10");
    long at_start = 0;
    long highest = 0;
    char line[64];
    for (int page = 0; page < k_pages; ++page) {
        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(font);
        for (int l = 0; l < 4; ++l) {
            std::snprintf(line, sizeof line, "Statement %d, line %d: 1,234.56", page, l);
            c.text(50, 800 - 12.5 * l, line);
        }
        doc->page_end();
        if (page + 1 == 10000)
            at_start = resident_kb();
        if (page + 1 > 10000 && (page + 1) % 5000 == 0)
            highest = std::max(highest, resident_kb());
    }
    doc->finalize_doc();
    ASSERT_GT(at_start, 0);
    std::printf("resident %ld KB at 10,000 pages, %ld KB at most after\n", at_start, highest);
    EXPECT_LT(highest - at_start, 2048) << "resident " << at_start << " KB at 10,000 pages, "
                                        << highest << " KB at most after";
    EXPECT_GT(out->bytes, 200u * 1000u * 200u);
}
