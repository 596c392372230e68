// The libraries only some documents need are opened when a document first
// needs them: HarfBuzz when text is shaped, its subsetter when an
// OpenType (CFF) font is subset, ISA-L when a stream is compressed in the
// "fast" mode, fontconfig when a font is looked up by name (an installed
// font, or the URW font that embeds a standard one). A document of standard fonts leaves both
// unloaded; documents that first shape on several threads at once load
// HarfBuzz once and all give the bytes one thread gives (`make tsan` runs
// this under ThreadSanitizer); a library that cannot be opened is a
// catalogued error naming its Debian package. Each test runs in a process
// of its own (gtest_discover_tests), so what is loaded is what the test
// made the library load.
#include <folvane/canvas.h>
#include <folvane/document.h>
#include <folvane/exception.h>

#include "foundation/shared_library.h"
#include "support/sample_document.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include <string>
#include <vector>

using namespace testsupport;

namespace {

bool loaded(const char* soname)
{
    void* h = dlopen(soname, RTLD_NOW | RTLD_NOLOAD);
    if (h)
        dlclose(h);
    return h != nullptr;
}

const char* const k_harfbuzz = "libharfbuzz.so.0";
const char* const k_subset = "libharfbuzz-subset.so.0";
const char* const k_isal = "libisal.so.2";
const char* const k_fontconfig = "libfontconfig.so.1";
const char* const k_shaped_font =
    "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=12;enc=utf-8";

std::string document_bytes(kest::IProfile* profile, const char* font, const char* text)
{
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), profile);
    kest::IFont* f = doc->font_load(font);
    doc->page_start(595.3, 841.9);
    kest::ICanvas& c = doc->page().canvas();
    c.text_font(f);
    c.text(50, 700, text);
    doc->page_end();
    doc->finalize_doc();
    return out->bytes;
}

TEST(LibraryLoading, EachLibraryLoadsWithTheFirstDocumentThatNeedsIt)
{
    ASSERT_FALSE(loaded(k_harfbuzz)) << "the test program itself links HarfBuzz";
    ASSERT_FALSE(loaded(k_isal)) << "the test program itself links ISA-L";
    ASSERT_FALSE(loaded(k_fontconfig)) << "the test program itself links fontconfig";
    kest::profile_ptr profile = reproducible_profile();
    const struct {
        const char* what;
        const char* font;
        const char* embed_standard;
        const char* compression;
        const char* text;
        bool harfbuzz;
        bool subset;
        bool isal;
        bool fontconfig;
    } steps[] = {
        {"standard font, metrics only", "standard;name=Helvetica;size=10", "0", "default",
         "Quarterly report", false, false, false, false},
        {"TrueType font, Latin text", k_shaped_font, "0", "zlib", "Quarterly report", false, false,
         false, false},
        {"TrueType font, Arabic text", k_shaped_font, "0", "default", u8"سلام عليكم", true, false,
         false, false},
        {"embedded standard font (CFF)", "standard;name=Helvetica;size=10", "1", "default",
         "Report", true, true, false, true},
        {"fast compression", "standard;name=Helvetica;size=10", "0", "fast", "Report", true, true,
         true, true},
    };
    for (const auto& s : steps) {
        profile->set("fonts.embed_standard", s.embed_standard);
        profile->set("doc.compression", s.compression);
        const std::string pdf = scratch_path("loading.pdf");
        write_file(pdf, document_bytes(profile.get(), s.font, s.text));
        EXPECT_EQ("", qpdf_problems(pdf)) << s.what;
        EXPECT_EQ(s.harfbuzz, loaded(k_harfbuzz)) << s.what;
        EXPECT_EQ(s.subset, loaded(k_subset)) << s.what;
        EXPECT_EQ(s.isal, loaded(k_isal)) << s.what;
        EXPECT_EQ(s.fontconfig, loaded(k_fontconfig)) << s.what;
    }
}

TEST(LibraryLoading, ThreadsThatFirstShapeAtOnceGetWhatOneThreadGets)
{
    kest::profile_ptr profile = reproducible_profile();
    // fontconfig starts first, on this thread, by a font found by family
    // name (no shaping): its own lazy start publishes its state through
    // atomics that ThreadSanitizer cannot see in an uninstrumented library.
    document_bytes(profile.get(), "name=DejaVu Sans;size=10;enc=utf-8", "fontconfig");
    ASSERT_FALSE(loaded(k_harfbuzz));
    profile->set("fonts.embed_standard", "1");
    const int k_threads = 8;
    std::vector<std::string> got(k_threads);
    // Half shape text (HarfBuzz first), half subset a CFF font (the
    // subsetter, which loads HarfBuzz too, first).
    const std::vector<std::string> failures = testsupport::run_together(k_threads, [&](int t) {
        got[t] = t % 2 ? document_bytes(profile.get(), k_shaped_font, u8"שלום עולם")
                       : document_bytes(profile.get(), "standard;name=Times-Roman;size=11",
                                        "Report");
    });
    for (int t = 0; t < k_threads; ++t)
        EXPECT_EQ("", failures[t]) << "thread " << t;
    EXPECT_TRUE(loaded(k_harfbuzz) && loaded(k_subset));
    const std::string shaped = document_bytes(profile.get(), k_shaped_font, u8"שלום עולם");
    const std::string subset =
        document_bytes(profile.get(), "standard;name=Times-Roman;size=11", "Report");
    for (int t = 0; t < k_threads; ++t)
        EXPECT_TRUE(got[t] == (t % 2 ? shaped : subset)) << "thread " << t;
}

TEST(LibraryLoading, ALibraryThatCannotBeOpenedIsACataloguedErrorNamingItsPackage)
{
    namespace kstd = kest::kstd;
    const std::string missing =
        failure([] { kstd::shared_library_open("libfolvane-absent.so.7", "folvane-absent7"); });
    EXPECT_EQ(0u, missing.find("06-30022 The library libfolvane-absent.so.7 could not be loaded "
                               "(Debian package folvane-absent7): libfolvane-absent.so.7: "))
        << missing;
    void* z = kstd::shared_library_open("libz.so.1", "zlib1g");
    ASSERT_NE(nullptr, z);
    EXPECT_NE(nullptr, kstd::shared_library_symbol(z, "deflate", "libz.so.1", "zlib1g"));
    const std::string symbol = failure(
        [&] { kstd::shared_library_symbol(z, "folvane_absent_function", "libz.so.1", "zlib1g"); });
    EXPECT_NE(std::string::npos, symbol.find("(Debian package zlib1g)")) << symbol;
    EXPECT_NE(std::string::npos, symbol.find("folvane_absent_function")) << symbol;
}

// A libharfbuzz.so.0 that is no library, found first through
// LD_LIBRARY_PATH by a child run of this test: the call that shapes fails
// with the catalogued error, again on the next call, and the document goes
// on without shaping.
TEST(LibraryLoading, AHarfBuzzThatCannotBeLoadedFailsTheCallThatShapes)
{
    const char* const k_child = "FOLVANE_TEST_BROKEN_HARFBUZZ";
    if (!std::getenv(k_child)) {
        const std::string dir = scratch_path("broken-libs");
        ASSERT_EQ(0, mkdir(dir.c_str(), 0700));
        write_file(dir + "/libharfbuzz.so.0", "not a shared library\n");
        char self[PATH_MAX] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const run_result r =
            run("LD_LIBRARY_PATH=" + quote(dir) + " " + k_child + "=1 " + quote(self) +
                " --gtest_filter=LibraryLoading.AHarfBuzzThatCannotBeLoadedFailsTheCallThatShapes");
        EXPECT_EQ(0, r.status) << r.out;
        EXPECT_NE(std::string::npos, r.out.find("[  PASSED  ] 1 test")) << r.out;
        return;
    }
    kest::profile_ptr profile = reproducible_profile();
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), profile.get());
    kest::IFont* font = doc->font_load(k_shaped_font);
    doc->page_start(595.3, 841.9);
    kest::ICanvas& c = doc->page().canvas();
    c.text_font(font);
    const std::string expected = "06-30022 The library libharfbuzz.so.0 could not be loaded "
                                 "(Debian package libharfbuzz0b): ";
    for (int attempt = 0; attempt < 2; ++attempt) {
        const std::string e = failure([&] { c.text(50, 700, u8"سلام عليكم"); });
        EXPECT_EQ(0u, e.find(expected)) << e;
        EXPECT_NE(std::string::npos, e.find("libharfbuzz.so.0: ")) << e;
    }
    c.text(50, 650, "Latin text needs no shaping");
    doc->page_end();
    doc->finalize_doc();
    const std::string pdf = scratch_path("unshaped.pdf");
    write_file(pdf, out->bytes);
    EXPECT_EQ("", qpdf_problems(pdf));
    EXPECT_NE(std::string::npos, pdf_text(pdf).find("Latin text needs no shaping"));
}

}  // namespace
