// doc.threads: streams compressed and encrypted on worker threads while the
// caller draws on. The file must be the one a single thread writes, byte for
// byte, in every compression mode, with encryption and object streams; a
// document released with work in flight joins its workers and leaks
// nothing. The output failures are in test_output_failures.cpp. `make tsan`
// runs this under ThreadSanitizer.
#include <folvane/canvas.h>
#include <folvane/document.h>
#include <folvane/exception.h>
#include <folvane/image.h>
#include <folvane/outline.h>

#include "foundation/messages.h"
#include "support/sample_document.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <string>
#include <thread>
#include <vector>

using namespace testsupport;

namespace {

const std::string k_images = std::string(FOLVANE_TESTDATA_DIR) + "/images/";
const char k_noto_cjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char k_urw_cff[] = "/usr/share/fonts/opentype/urw-base35/C059-Roman.otf";

// Every kind of content whose streams go to the workers: page content of
// many sizes (one page past the 1 MiB a stream is held whole), text in a
// standard, a TrueType, an OpenType CFF and a CJK font (subsets and
// ToUnicode maps at finalize), PNG samples (compressed) and JPEG ones
// (passed through), links and an outline.
void write_rich_document(kest::IDocument& doc)
{
    const sample_resources res = load_sample_resources(doc);
    kest::IFont* cff = doc.font_load((std::string("file=") + k_urw_cff + ";size=13").c_str());
    kest::IFont* cjk =
        doc.font_load((std::string("file=") + k_noto_cjk + ";size=14;enc=utf-8").c_str());
    kest::IImage* png = doc.image_load_file(
        (k_images + "png/extra/srgb_gama_chrm_phys300_photo_image-png.png").c_str());
    kest::IImage* alpha = doc.image_load_file((k_images + "png/pngsuite/basn6a16.png").c_str());
    kest::IImage* jpeg =
        doc.image_load_file((k_images + "jpeg/generated/baseline-gray.jpg").c_str());
    // 1.5 MB of samples: produced row by row while it is written, on the
    // caller's thread, with pages still out on the workers.
    kest::IImageDef* def = doc.image_definition();
    def->format(kest::image_format_raw);
    def->dimensions(1500, 1000);
    def->color_space(4);
    def->bits_per_component(8);
    std::string samples(1500 * 1000, '\0');
    for (std::size_t k = 0; k < samples.size(); ++k)
        samples[k] = static_cast<char>((k * 7 + k / 1500 * 13) % 251);
    def->data(samples.data(), static_cast<unsigned>(samples.size()));
    kest::IImage* large = doc.image_load(def);
    const int pages = 14;
    for (int i = 0; i < pages; ++i) {
        doc.page_start(595.3, 841.9);
        // Pages of 3 KB to some 60 KB of content.
        for (int k = 0; k <= i % 5 * 5; ++k)
            draw_sample_page(doc, res, i * 40 + k);
        kest::ICanvas& c = doc.page().canvas();
        c.text_font(cff);
        c.text(40, 760, ("Seite " + std::to_string(i + 1)).c_str());
        c.text_font(cjk);
        c.text(40, 730, u8"\u6587\u5b57\u3068\u65e5\u672c\u8a9e \u4e2d\u6587");
        if (i % 4 == 1)
            c.scaled_image(png, 300, 400, 200, 150);
        if (i % 4 == 2)
            c.image(alpha, 300, 600);
        if (i % 4 == 3)
            c.scaled_image(jpeg, 100, 100, 120, 120);
        if (i == 5)
            c.scaled_image(large, 50, 50, 300, 200);
        if (i == 7) {
            // Past the bound of a stream compressed whole: the page is
            // compressed as it is drawn, on the caller's thread.
            for (int k = 0; k < 60000; ++k) {
                c.move_to(k % 500, k % 700);
                c.line_to(k % 313 + 0.5, k % 457 + 0.25);
            }
            c.path_paint("s");
        }
        doc.page().annotation_uri(40, 40, 100, 20, "https://example.org/folvane", nullptr);
        if (i > 0)
            doc.page().annotation_goto(40, 70, 100, 20, "mode=Fit;page=1", nullptr);
        doc.outline().item(("Page " + std::to_string(i + 1)).c_str(), "mode=Fit");
        doc.page_end();
    }
    doc.finalize_doc();
}

struct variant {
    const char* compression;
    const char* encryption;
    const char* object_streams;
};

std::string name_of(const variant& v)
{
    std::string encryption = *v.encryption ? v.encryption : "plain";
    if (encryption == "aes-128")
        encryption = "aes";
    return std::string(v.compression) + "_" + encryption +
           (std::string(v.object_streams) == "1" ? "_objstm" : "");
}

kest::profile_ptr variant_profile(const variant& v, int threads)
{
    kest::profile_ptr p = reproducible_profile();
    p->set("doc.compression", v.compression);
    p->set("doc.encryption", v.encryption);
    if (*v.encryption) {
        p->set("stdsh.pwd_user", "user");
        p->set("stdsh.pwd_owner", "owner");
    }
    p->set("doc.object_streams", v.object_streams);
    p->set("doc.threads", std::to_string(threads).c_str());
    return p;
}

std::string stream_bytes(kest::IProfile* profile)
{
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    {
        kest::document_ptr doc = kest::create_stream(out.get(), profile);
        write_rich_document(*doc);
    }
    return out->bytes;
}

std::string file_bytes(kest::IProfile* profile, const std::string& name)
{
    const std::string path = scratch_path(name);
    {
        kest::document_ptr doc = kest::create_file(path.c_str(), profile);
        write_rich_document(*doc);
    }
    return read_file(path);
}

class ThreadedDocument : public testing::TestWithParam<variant> {};

// Threads 1, 2 and 8 give the same file, through the caller's stream (a
// write each token) and through a file (tokens staged in blocks); readers
// take the threaded one.
TEST_P(ThreadedDocument, GivesTheBytesOfOneThread)
{
    const variant& v = GetParam();
    const std::string one = stream_bytes(variant_profile(v, 1).get());
    ASSERT_GT(one.size(), 100000u);
    for (int threads : {2, 8}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        const std::string through_stream = stream_bytes(variant_profile(v, threads).get());
        EXPECT_TRUE(through_stream == one);
        const std::string through_file =
            file_bytes(variant_profile(v, threads).get(), "threads-" + name_of(v) + ".pdf");
        EXPECT_TRUE(through_file == one);
        if (threads == 8) {
            const std::string path = scratch_path("threads-" + name_of(v) + ".pdf");
            if (*v.encryption) {
                const run_result check = run("qpdf --check --password=user " + quote(path));
                EXPECT_EQ(0, check.status) << check.out;
            } else {
                EXPECT_EQ("", qpdf_problems(path));
            }
        }
    }
}

const variant k_variants[] = {
    {"default", "", "0"},          {"default", "standard", "0"},
    {"default", "aes-128", "1"},   {"default", "", "1"},
    {"fast", "", "0"},             {"fast", "aes-128", "0"},
    {"fast", "standard", "1"},     {"zlib", "", "0"},
    {"zlib", "standard", "0"},     {"zlib", "aes-128", "1"},
};

INSTANTIATE_TEST_SUITE_P(Variants, ThreadedDocument, testing::ValuesIn(k_variants),
                         [](const testing::TestParamInfo<variant>& info) {
                             return name_of(info.param);
                         });

TEST(DocThreads, OutOfRangeFailsDocumentCreation)
{
    for (const char* value : {"0", "-1", "65", "1000"}) {
        kest::profile_ptr p = kest::create_profile();
        p->set("doc.threads", value);
        boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
        EXPECT_EQ("05-10064 Value of option doc.threads is out of range.\n",
                  failure([&] { kest::create_stream(out.get(), p.get()); }))
            << value;
    }
    for (const char* value : {"1", "64"}) {
        kest::profile_ptr p = reproducible_profile();
        p->set("doc.threads", value);
        EXPECT_EQ(sample_document_bytes(reproducible_profile().get(), 3),
                  sample_document_bytes(p.get(), 3))
            << value;
    }
}

// The threads of this process. The first thread a process starts makes
// ThreadSanitizer start one of its own, which stays: one thread is started
// and joined first, so that the count before a document holds it too.
int thread_count()
{
    static const bool warmed = [] {
        std::thread([] {}).join();
        return true;
    }();
    (void)warmed;
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/task")) {
        while (dirent* e = ::readdir(d))
            if (e->d_name[0] != '.')
                ++n;
        ::closedir(d);
    }
    return n;
}

// A caller stream that takes its time with every write.
class SlowStreamOut : public kest::RefCountImpl<kest::StreamOut> {
public:
    void write(const void* data, std::uint32_t n) override
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        bytes.append(static_cast<const char*>(data), n);
    }
    void close() override { ++closes; }
    std::string bytes;
    int closes = 0;
};

// Released half-way through a page, with streams on every worker: the
// workers are joined (no thread is left), and what had been written is in
// the output, as with one thread (ASan's leak check runs over it).
TEST(DocThreads, ReleasedMidPageLeavesNoThread)
{
    const int before = thread_count();
    for (bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow stream" : "memory stream");
        kest::profile_ptr one = reproducible_profile();
        kest::profile_ptr eight = reproducible_profile();
        eight->set("doc.threads", "8");
        std::string written[2];
        for (int run = 0; run < 2; ++run) {
            boost::intrusive_ptr<SlowStreamOut> slow_out(new SlowStreamOut);
            boost::intrusive_ptr<MemoryStreamOut> fast_out(new MemoryStreamOut);
            kest::StreamOut* out = slow ? static_cast<kest::StreamOut*>(slow_out.get())
                                        : static_cast<kest::StreamOut*>(fast_out.get());
            {
                kest::document_ptr doc = kest::create_stream(out, run ? eight.get() : one.get());
                const sample_resources res = load_sample_resources(*doc);
                for (int i = 0; i < 12; ++i) {
                    doc->page_start(595.3, 841.9);
                    for (int k = 0; k < 10; ++k)
                        draw_sample_page(*doc, res, i * 10 + k);
                    doc->page_end();
                }
                doc->page_start(595.3, 841.9);
                draw_sample_page(*doc, res, 1);
                if (run) {
                    EXPECT_GT(thread_count(), before);
                }
            }
            written[run] = slow ? slow_out->bytes : fast_out->bytes;
        }
        EXPECT_EQ(before, thread_count());
        EXPECT_GT(written[0].size(), 10000u);
        EXPECT_TRUE(written[0] == written[1]);
    }
}

// A finished document and a failed one leave no thread either.
TEST(DocThreads, FinalizeAndFailureJoinTheWorkers)
{
    const int before = thread_count();
    kest::profile_ptr p = reproducible_profile();
    p->set("doc.threads", "8");
    EXPECT_EQ(sample_document_bytes(reproducible_profile().get(), 9),
              sample_document_bytes(p.get(), 9));
    EXPECT_EQ(before, thread_count());
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    out->write_fails = true;
    {
        kest::document_ptr doc = kest::create_stream(out.get(), p.get());
        EXPECT_NE("", failure([&] { write_sample_document(*doc, 9); }));
        EXPECT_NE("", failure([&] { doc->finalize_doc(); }));
    }
    EXPECT_EQ(before, thread_count());
}

}  // namespace
