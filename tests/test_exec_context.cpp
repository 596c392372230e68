// The document's execution context, warnings and the trace settings taken at
// document creation.
#include "foundation/error_record.h"
#include "foundation/exec_context.h"
#include "foundation/trace_settings.h"
#include "foundation/warnings.h"

#include <folvane/c_api.h>
#include <folvane/document.h>
#include <folvane/exception.h>
#include <folvane/profile.h>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace kest;

namespace {

using testsupport::failure;

// The text is a std::string, so a captured message owns its characters and can be read after the
// reporting call has returned.
struct captured {
    int id;
    int kind;
    std::string text;
};

// Keeps the messages in the order they arrive, which lets a test match the n-th report against
// seen[n].
class CaptureSink : public kstd::IMessageSink {
public:
    void message(int id, int kind, const char* text) override
    {
        seen.push_back(captured{id, kind, text});
    }
    std::vector<captured> seen;
};

// Plays a sink that fails on each message, to show what the reporting side does with an exception
// from it.
class ThrowingSink : public kstd::IMessageSink {
public:
    void message(int, int, const char*) override { throw std::runtime_error("sink failed"); }
};

// Installs a sink for the life of a test.
class SinkScope {
public:
    // set_message_sink returns the sink it replaces, so one call both installs the new one and
    // yields the pointer to put back. The destructor also runs when an ASSERT leaves the test
    // early. The pointers are raw: declare the sink before the scope, so that the scope is
    // destroyed first and the sink is not left installed after its life ends.
    explicit SinkScope(kstd::IMessageSink* sink) : previous_(kstd::set_message_sink(sink)) {}
    ~SinkScope() { kstd::set_message_sink(previous_); }

private:
    kstd::IMessageSink* previous_;
};

}  // namespace

TEST(ExecContext, ReadsTheProfileAsItWasAtCreation)
{
    profile_ptr p = create_profile();
    p->set("info.title", "before");
    // The context is built between the two groups of set calls. It must therefore show "before"
    // and the default version 5, not "after" and 3.
    ExecContextImpl ctx(&internal(*p));
    p->set("info.title", "after");
    p->set("doc.version", "3");
    EXPECT_STREQ("before", ctx.config().get("info.title"));
    EXPECT_EQ(5, ctx.config().get_int("doc.version"));

    // And the other way round: the copy's changes stay in the copy.
    ctx.config().set("info.author", "context");
    // Read through the internal profile: an empty string here means that the author set on the
    // context's copy did not reach the caller's object.
    EXPECT_STREQ("", internal(*p).get("info.author"));
}

TEST(ExecContext, CopyChecksKeysAfterCreationSwitchedThemOff)
{
    profile_ptr p = create_profile();
    // Called directly on the caller's profile, without a copy in between, because this call is
    // what turns the key check off on the object it is given.
    kstd::apply_creation_trace_settings(internal(*p));
    // The caller's profile now takes any key silently ...
    EXPECT_EQ("", failure([&] { p->set("not.an.option", "1"); }));
    // ... but the document's copy checks them.
    ExecContextImpl ctx(&internal(*p));
    // In the expected text 05 is the error code and 50006 the message id in hexadecimal. A get is
    // enough to trigger the check; no set is needed.
    EXPECT_EQ("05-50006 Unknown profile option 'not.an.option'.\n",
              failure([&] { ctx.config().get("not.an.option"); }));
}

// Creating documents leaves the caller's profile as it was: a typo set on
// it afterwards is still refused, and its options still reach the next
// document.
TEST(ExecContext, DocumentCreationLeavesTheCallersProfileAlone)
{
    profile_ptr p = create_profile();
    p->set("doc.version", "4");
    // Creation is tried through both entry points, stream and file, with the same profile, as each
    // of them could change it on its own.
    boost::intrusive_ptr<testsupport::MemoryStreamOut> out(new testsupport::MemoryStreamOut);
    document_ptr streamed = create_stream(out.get(), p.get());
    document_ptr filed = create_file(testsupport::scratch_path("profile.pdf").c_str(), p.get());
    EXPECT_EQ(4, streamed->version());
    EXPECT_EQ(4, filed->version());
    // The first two keys are misspelt, the third differs from a real one only in its capital D, so
    // key names are case-sensitive. Both set and get must refuse each of them.
    for (const char* typo : {"doc.versio", "info.titel", "Doc.version"}) {
        EXPECT_EQ(std::string("05-50006 Unknown profile option '") + typo + "'.\n",
                  failure([&] { p->set(typo, "3"); }));
        EXPECT_EQ(std::string("05-50006 Unknown profile option '") + typo + "'.\n",
                  failure([&] { internal(*p).get(typo); }));
    }
    p->set("doc.version", "6");
    EXPECT_EQ(6, create_stream(out.get(), p.get())->version());
}

TEST(ExecContext, NullProfileIsRefused)
{
    // Position 0 means that the text starts with the internal error's code and id; the rest of the
    // message is not compared.
    EXPECT_EQ(0u, failure([] { ExecContextImpl ctx(nullptr); }).find("03-10007"));
}

TEST(Warnings, ReachTheInstalledSinkWithIdKindAndText)
{
    CaptureSink sink;
    SinkScope scope(&sink);
    kstd::report_warning(kstd::warn_no_pages);
    kstd::report_warning(kstd::warn_fallback_font, "Times Bold");
    // The argument is text, not a format.
    kstd::report_warning(kstd::warn_forced_embedding, "%1% 100%s");
    kstd::report_warning(kstd::warn_png_format, "iCCP: known incorrect sRGB profile");
    // Not in the table: nothing.
    kstd::report_warning(12345);
    // Both forms of report_warning, with and without an argument, are given the unknown id, since
    // each has to look it up.
    kstd::report_warning(12345, "x");

    // Six reports were made and two had an unknown id, which leaves four. This is an ASSERT
    // because the lines below index seen up to 3.
    ASSERT_EQ(4u, sink.seen.size());
    EXPECT_EQ(10213, sink.seen[0].id);
    EXPECT_EQ(1, sink.seen[0].kind);
    EXPECT_EQ("Document not created as no pages were defined.", sink.seen[0].text);
    EXPECT_EQ(10217, sink.seen[1].id);
    EXPECT_EQ("Fallback font is used instead of 'Times Bold'.", sink.seen[1].text);
    EXPECT_EQ(10218, sink.seen[2].id);
    EXPECT_EQ("Forced to embed font %1% 100%s regardless of its copyright information.",
              sink.seen[2].text);
    EXPECT_EQ("PNG format warning: iCCP: known incorrect sRGB profile.", sink.seen[3].text);
}

TEST(Warnings, TableHoldsDistinctEntriesOfKindOne)
{
    // The size is checked apart from the ids because a set hides duplicates. With 16 entries and
    // 16 different ids expected below, an id used twice would leave the set one short.
    ASSERT_EQ(16u, kstd::warning_table_size);
    std::set<int> ids;
    for (std::size_t i = 0; i < kstd::warning_table_size; ++i) {
        EXPECT_EQ(1, kstd::warning_table[i].kind);
        ids.insert(kstd::warning_table[i].id);
    }
    EXPECT_EQ((std::set<int>{10201, 10204, 10206, 10207, 10209, 10210, 10211, 10213, 10217, 10218,
                             10219, 10220, 10221, 10222, 10240, 10250}),
              ids);
    EXPECT_STREQ(
        "Graphics state was modified during path construction but that modification had no "
        "effect on the painted path.",
        kstd::find_warning(kstd::warn_gstate_change_in_path)->format);
}

TEST(Warnings, NeverStopTheCaller)
{
    // Both forms of report_warning are tried, as an exception from the sink must not leave either
    // of them.
    ThrowingSink sink;
    SinkScope scope(&sink);
    EXPECT_NO_THROW(kstd::report_warning(kstd::warn_no_pages));
    EXPECT_NO_THROW(kstd::report_warning(kstd::warn_fallback_font, "Arial"));
}

TEST(Warnings, DefaultSinkDiscards)
{
    CaptureSink sink;
    // The sink returned here is the one in force before this test. It is the default only if
    // earlier tests put back what they replaced, which is what SinkScope does for them.
    kstd::IMessageSink* previous = kstd::set_message_sink(&sink);
    ASSERT_NE(nullptr, dynamic_cast<kstd::StdErrSink*>(previous));
    // Null puts the default back.
    EXPECT_EQ(&sink, kstd::set_message_sink(nullptr));
    // The call returns what the null installed, so equality shows that null brings back the same
    // default object. Passing previous then leaves the default in place for later tests.
    EXPECT_EQ(previous, kstd::set_message_sink(previous));

    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    kstd::report_warning(kstd::warn_fallback_font, "Arial");
    // The console sink is called directly, as it is not the installed one; it must be silent as
    // well.
    kstd::MessageSinkConsole().message(kstd::warn_no_pages, 1, "x");
    EXPECT_EQ("", testing::internal::GetCapturedStdout());
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST(TraceSettings, StoredFromTheProfileAtCreation)
{
    // The location option is set to "2" rather than "1" to show that the stored flag is also true
    // for a number other than 1.
    profile_ptr p = create_profile();
    p->set("doc.trace_level", "3");
    p->set("doc.trace_show_loc", "2");
    kstd::apply_creation_trace_settings(internal(*p));
    EXPECT_EQ(3, kstd::current_trace_settings().level);
    EXPECT_TRUE(kstd::current_trace_settings().show_location);

    // The last creation wins; the defaults are level 1 without location.
    kstd::apply_creation_trace_settings(internal(*create_profile()));
    // The settings are shared, not held per document: a creation from a fresh profile replaces the
    // 3 and the location flag stored above.
    EXPECT_EQ(1, kstd::current_trace_settings().level);
    EXPECT_FALSE(kstd::current_trace_settings().show_location);
}

TEST(TraceSettings, NonIntegerValuesNameTheirKey)
{
    // The value " 2" shows that a leading space is enough to make a number invalid.
    struct {
        const char* key;
        const char* value;
    } cases[] = {
        {"doc.trace_level", "verbose"}, {"doc.trace_level", " 2"}, {"doc.trace_show_loc", "yes"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        profile_ptr p = create_profile();
        // This set is outside the failure() call because it accepts any text. The value is refused
        // only when the settings are read as integers.
        p->set(c.key, c.value);
        EXPECT_EQ(
            std::string("05-50005 Profile option '") + c.key + "' requires an integer value.\n",
            failure([&] { kstd::apply_creation_trace_settings(internal(*p)); }));
    }
}

TEST(TraceSettings, CreationClearsTheThreadsLastErrorRecord)
{
    // The record is filled by hand, as an earlier failed call on this thread would leave it. The C
    // functions below read the same record.
    kstd::error_record& r = kstd::thread_error_record();
    r.code = err_io_error;
    r.message = "left over";
    kstd::apply_creation_trace_settings(internal(*create_profile()));
    EXPECT_EQ(0, kest_error_code());
    EXPECT_STREQ("", kest_error_msg());
}
