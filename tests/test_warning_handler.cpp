// The caller's warning handler: process-wide, safe to use from several
// threads, silent when none is installed.
#include "foundation/warnings.h"
#include "support/test_support.h"

#include <folvane/folvane.h>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace kest;

namespace {

// Provokes warnings and checks what reaches the handler installed at that moment.
// set_warning_handler swaps one process-wide pointer and returns the one it displaced, so each
// test has to hand that back, through HandlerScope or by a last explicit call. Recorder appends
// under its lock, while the tests read its list without it, once the warning threads are joined or
// on the thread that warned. The handlers live on a test's stack, so they must be uninstalled
// before they go out of scope.
class Recorder : public IWarningHandler {
public:
    void warning(int id, int kind, const char* text) override
    {
        std::lock_guard<std::mutex> guard(lock);
        // The entry's std::string copies the text, so it does not depend on the lifetime of the
        // caller's buffer.
        seen.push_back({id, kind, text, std::this_thread::get_id()});
    }
    struct entry {
        int id;
        int kind;
        std::string text;
        std::thread::id thread;
    };
    std::mutex lock;
    std::vector<entry> seen;
};

// Installs a handler for one test and puts the previous one back.
class HandlerScope {
public:
    // A null handler is accepted and leaves none installed. Declare the scope after its handler,
    // so that the handler is uninstalled before it is destroyed.
    explicit HandlerScope(IWarningHandler* h) : previous_(set_warning_handler(h)) {}
    ~HandlerScope() { set_warning_handler(previous_); }

private:
    IWarningHandler* previous_;
};

document_ptr memory_document()
{
    // This reference ends on return, so the document must hold its own to be able to write later.
    boost::intrusive_ptr<testsupport::MemoryStreamOut> out(new testsupport::MemoryStreamOut);
    return create_stream(out.get());
}

// The font's fsType is 2 (restricted), which is what makes writing it give a warning.
const std::string restricted_font = std::string("file=") + FOLVANE_TESTDATA_DIR +
                                    "/fonts/Siyamrupali_1_070ship.fstype2.ttf;size=12";

}  // namespace

TEST(WarningHandler, ReceivesWarningsFromTwoThreadsAtOnce)
{
    Recorder recorder;
    HandlerScope scope(&recorder);
    const int rounds = 20;
    std::atomic<int> ready{0};
    // Each thread must call this exactly once: the first to arrive sees 1 and yields until the
    // second raises the count to 2. With one call missing, the other thread would spin for good.
    auto start_together = [&] {
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
    };
    std::thread::id no_pages_thread, font_thread;
    std::thread no_pages([&] {
        no_pages_thread = std::this_thread::get_id();
        start_together();
        for (int i = 0; i < rounds; ++i)
            memory_document()->finalize_doc();  // 10213
    });
    std::thread font([&] {
        font_thread = std::this_thread::get_id();
        start_together();
        for (int i = 0; i < rounds; ++i) {
            document_ptr doc = memory_document();
            doc->page_start(200, 200);
            ICanvas& c = doc->page().canvas();
            c.text_font(doc->font_load(restricted_font.c_str()));
            c.text(10, 10, "Ab");
            doc->page_end();
            doc->finalize_doc();  // 10218, when the font is written
        }
    });
    // The joins also make the two thread ids and the recorded list readable here without a lock.
    no_pages.join();
    font.join();

    std::map<int, int> count;
    for (const Recorder::entry& e : recorder.seen) {
        ++count[e.id];
        EXPECT_EQ(1, e.kind);
        if (e.id == 10213) {
            EXPECT_EQ("Document not created as no pages were defined.", e.text);
            EXPECT_EQ(no_pages_thread, e.thread);
        } else if (e.id == 10218) {
            EXPECT_NE(std::string::npos, e.text.find("Forced to embed font "));
            EXPECT_NE(std::string::npos, e.text.find("Siyam Rupali"));
            EXPECT_EQ(font_thread, e.thread);
        }
    }
    EXPECT_EQ(rounds, count[10213]);
    EXPECT_EQ(rounds, count[10218]);
    // The two lookups above insert their keys even when nothing arrived, so a size of 2 shows that
    // no third id, such as 10220, came in.
    EXPECT_EQ(2u, count.size());
}

TEST(WarningHandler, ReleasedWithoutFinalizeIsReported)
{
    Recorder recorder;
    HandlerScope scope(&recorder);
    {
        document_ptr doc = memory_document();
        doc->page_start(100, 100);
        doc->page_end();
    }
    {
        document_ptr done = memory_document();
        done->page_start(100, 100);
        done->page_end();
        done->finalize_doc();
    }
    // The finalized document has a page, so it adds neither 10213 nor 10220. The assertion also
    // guards the indexing below.
    ASSERT_EQ(1u, recorder.seen.size());
    EXPECT_EQ(10220, recorder.seen[0].id);
    EXPECT_EQ("Document released without finalize_doc: its output is incomplete.",
              recorder.seen[0].text);

    // Released while the failure that ends its use unwinds: the caller
    // hears of the failure alone.
    recorder.seen.clear();
    try {
        document_ptr doc = memory_document();
        doc->page_start(100, 100);
        doc->page_end();
        // No page is open any more, so this throws and the document is released by the unwinding.
        doc->page_end();
    } catch (const kest::exception& e) {
        EXPECT_EQ(0x30006, e.msg_id());
    }
    try {
        document_ptr doc = memory_document();
        throw std::runtime_error("the caller's own");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(recorder.seen.empty()) << recorder.seen[0].id;
    // One made while another exception unwinds (in a destructor) still
    // reports its own release.
    struct Cleanup {
        // Runs while "unwinding" is already in flight, before the document exists. Checking merely
        // for some exception in flight would lose this warning; what counts is whether one began
        // after the document was made.
        ~Cleanup()
        {
            document_ptr doc = memory_document();
            doc->page_start(10, 10);
        }
    };
    try {
        Cleanup c;
        throw std::runtime_error("unwinding");
    } catch (const std::runtime_error&) {
    }
    ASSERT_EQ(1u, recorder.seen.size());
    EXPECT_EQ(10220, recorder.seen[0].id);
}

TEST(WarningHandler, InstallReplaceAndRemove)
{
    Recorder first, second;
    IWarningHandler* outer = set_warning_handler(&first);
    kstd::report_warning(kstd::warn_fallback_font, "Times Bold");
    EXPECT_EQ(&first, set_warning_handler(&second));
    kstd::report_warning(kstd::warn_no_pages);
    EXPECT_EQ(&second, set_warning_handler(nullptr));
    kstd::report_warning(kstd::warn_no_pages);  // dropped
    // Restored ahead of the assertions, since a failed ASSERT returns at once and would leave a
    // pointer to a dead Recorder.
    set_warning_handler(outer);

    ASSERT_EQ(1u, first.seen.size());
    EXPECT_EQ(10217, first.seen[0].id);
    EXPECT_EQ("Fallback font is used instead of 'Times Bold'.", first.seen[0].text);
    ASSERT_EQ(1u, second.seen.size());
    EXPECT_EQ(10213, second.seen[0].id);
}

TEST(WarningHandler, NoneInstalledPrintsNothing)
{
    HandlerScope scope(nullptr);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    memory_document()->finalize_doc();
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(WarningHandler, StdErrHandlerPrintsOneLineEach)
{
    HandlerScope scope(&stderr_warning_handler());
    testing::internal::CaptureStderr();
    memory_document()->finalize_doc();
    EXPECT_EQ("folvane warning 10213: Document not created as no pages were defined.\n",
              testing::internal::GetCapturedStderr());
}

TEST(WarningHandler, AThrowingHandlerDoesNotStopTheDocument)
{
    struct Thrower : IWarningHandler {
        void warning(int, int, const char*) override { throw std::runtime_error("no"); }
    } thrower;
    HandlerScope scope(&thrower);
    document_ptr doc = memory_document();
    // Having no pages makes this call the handler, whose exception must not come out of
    // finalize_doc.
    EXPECT_NO_THROW(doc->finalize_doc());
}

// A handler that writes a document of its own (whose warnings are dropped)
// and then removes itself neither recurses nor waits for itself.
TEST(WarningHandler, AHandlerMayWriteDocumentsAndRemoveItself)
{
    struct Nested : IWarningHandler {
        void warning(int id, int, const char*) override
        {
            // Recorded before the nested document is written, so a warning delivered recursively
            // would show as a second id.
            ids.push_back(id);
            memory_document()->finalize_doc();  // 10213 of its own, dropped
            // Called from inside the running handler: a swap that waited for running calls to end
            // would deadlock here.
            set_warning_handler(nullptr);
        }
        std::vector<int> ids;
    } nested;
    IWarningHandler* outer = set_warning_handler(&nested);
    memory_document()->finalize_doc();
    memory_document()->finalize_doc();  // no handler any more
    // Null, because the handler took itself out during the first document.
    EXPECT_EQ(nullptr, set_warning_handler(outer));
    EXPECT_EQ(std::vector<int>{10213}, nested.ids);
}
