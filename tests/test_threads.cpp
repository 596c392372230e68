// Documents written on eight threads at once, from one shared profile, give
// the bytes that the same documents give one after another on one thread.
// Each document carries its own state; what the process shares (the
// profile given to every creation, fontconfig, the standard font tables,
// the trace settings) must take no harm from it. `make tsan` runs this
// under ThreadSanitizer.
#include <folvane/canvas.h>
#include <folvane/document.h>
#include <folvane/exception.h>

#include "support/sample_document.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace testsupport;

namespace {

const int k_threads = 8;
const int k_documents_per_thread = 3;

// Document number id: its page count and content vary with id, half of
// them also use a font found through fontconfig by its family name, and
// every one a line shaped by HarfBuzz and put in visual order.
void write_document(kest::IDocument& doc, int id)
{
    const sample_resources res = load_sample_resources(doc);
    kest::IFont* installed =
        id % 2 ? doc.font_load("name=DejaVu Serif;size=14;enc=utf-8") : nullptr;
    kest::IFont* shaped =
        doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=12;enc=utf-8");
    const int pages = 1 + id % 3;
    for (int i = 0; i < pages; ++i) {
        doc.page_start(595.3, 841.9);
        draw_sample_page(doc, res, id * 10 + i);
        if (installed) {
            kest::ICanvas& c = doc.page().canvas();
            c.text_font(installed);
            c.text(50, 300, (u8"Überweisung № " + std::to_string(id)).c_str());
        }
        kest::ICanvas& c = doc.page().canvas();
        c.text_font(shaped);
        c.text(50, 270, (u8"سلام عليكم שלום " + std::to_string(id)).c_str());
        doc.page_end();
    }
    doc.finalize_doc();
}

// Through the caller's stream for even ids, through a file for odd ones.
std::string document_bytes(kest::IProfile* profile, int id, const std::string& tag)
{
    if (id % 2 == 0) {
        boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
        kest::document_ptr doc = kest::create_stream(out.get(), profile);
        write_document(*doc, id);
        return out->bytes;
    }
    const std::string path = scratch_path("thread-" + tag + "-" + std::to_string(id) + ".pdf");
    {
        kest::document_ptr doc = kest::create_file(path.c_str(), profile);
        write_document(*doc, id);
    }
    return read_file(path);
}

TEST(Threads, EightThreadsWriteWhatOneThreadWrites)
{
    kest::profile_ptr profile = reproducible_profile();
    profile->set("info.title", u8"Threads — Fäden");
    const int documents = k_threads * k_documents_per_thread;

    std::vector<std::string> expected(documents);
    for (int id = 0; id < documents; ++id)
        expected[id] = mask_subset_tags(document_bytes(profile.get(), id, "single"));
    ASSERT_EQ("", qpdf_problems(scratch_path("thread-single-1.pdf")));

    std::vector<std::string> got(documents);
    // All start together, so that the documents overlap.
    const std::vector<std::string> failures = testsupport::run_together(k_threads, [&](int t) {
        for (int k = 0; k < k_documents_per_thread; ++k) {
            const int id = k * k_threads + t;
            got[id] = mask_subset_tags(document_bytes(profile.get(), id, "many"));
        }
    });
    for (int t = 0; t < k_threads; ++t)
        EXPECT_EQ("", failures[t]) << "thread " << t;
    for (int id = 0; id < documents; ++id)
        EXPECT_TRUE(got[id] == expected[id]) << "document " << id << ": " << got[id].size()
                                             << " bytes, expected " << expected[id].size();
    // The shared profile is as it was: its keys are still checked.
    EXPECT_EQ("05-50006 Unknown profile option 'doc.versoin'.\n",
              failure([&] { profile->set("doc.versoin", "4"); }));
}

}  // namespace
