// The library exception as callers see it, the per-thread store and the C
// error interface.
#include "foundation/error_record.h"
#include "foundation/messages.h"
#include "foundation/tls_store.h"

#include <folvane/c_api.h>
#include <folvane/exception.h>
#include <folvane/profile.h>

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace kest;

TEST(DescribeException, PlainExceptionIsOneLine)
{
    exception_invalid_value e(msg_invalid_argument());
    EXPECT_EQ("05-10003 Invalid argument.\n", describe_exception(e));
    EXPECT_EQ(0x10003, e.msg_id());
    EXPECT_EQ(nullptr, e.cause());
}

TEST(DescribeException, ChainOfCausesTwoDeep)
{
    // The causes are built in an inner scope: the outer exception keeps its
    // own copies.
    std::unique_ptr<kest::exception> outer;
    {
        exception_invalid_input root(msg_png_error("bad CRC"));
        exception_operation_failed middle(msg_png_load_failed(), &root);
        outer.reset(new exception_invalid_value(msg_font_spec_parse_error(), &middle));
    }
    EXPECT_EQ(
        "05-20021 Error while parsing font spec string.\n"
        "06-20033 Failed to load PNG.\n"
        "04-20004 An errorr occurred while processing PNG format: bad CRC.\n",
        describe_exception(*outer));

    // A clone carries the whole chain.
    std::unique_ptr<kest::exception> copy(outer->clone());
    EXPECT_EQ(describe_exception(*outer), describe_exception(*copy));
    EXPECT_EQ(err_invalid_value, copy->error_code());
}

TEST(DescribeException, FileFailureHasIoObjectAndSystemLines)
{
    exception_io_error e = exception_io_error(msg_cannot_write_file())
                           << errinfo_io_object("/tmp/out.pdf") << errinfo_sys_error(ENOSPC);
    EXPECT_EQ(std::string("02-101f6 Cannot write to file.\n"
                          "io obj: /tmp/out.pdf\n"
                          "syserr: ") +
                  std::strerror(ENOSPC) + "\n",
              describe_exception(e));
}

TEST(DescribeException, CodesDefaultMessagesAndWhat)
{
    exception_invalid_operation op;
    exception_internal_error internal;
    EXPECT_EQ("01-10001 Invalid operation.\n", describe_exception(op));
    EXPECT_EQ("03-10007 Internal error. Folvane has encountered an unexpected situation.\n",
              describe_exception(internal));

    msg_info m = msg_invalid_argument();
    exception_io_error io(m);
    exception_invalid_input input(m);
    exception_invalid_value value(m);
    exception_operation_failed failed(m);
    const kest::exception* all[] = {&op, &io, &internal, &input, &value, &failed};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(i + 1, all[i]->error_code());
}

// what() gives the formatted message text, placeholders filled, the same
// for a copy, a clone and a caught std::exception; the cause's text stays
// out of it.
TEST(DescribeException, WhatIsTheMessageText)
{
    EXPECT_STREQ("Invalid operation.", exception_invalid_operation().what());
    EXPECT_STREQ("Internal error. Folvane has encountered an unexpected situation.",
                 exception_internal_error().what());
    exception_invalid_value cause(msg_unknown_profile_option("doc.versio"));
    EXPECT_STREQ("Unknown profile option 'doc.versio'.", cause.what());
    exception_invalid_value outer(msg_font_spec_parse_error(), &cause);
    EXPECT_STREQ("Error while parsing font spec string.", outer.what());
    EXPECT_STREQ("Unknown profile option 'doc.versio'.", outer.cause()->what());

    std::unique_ptr<kest::exception> copy(outer.clone());
    EXPECT_STREQ(outer.what(), copy->what());
    exception_io_error io(msg_cannot_write_file());
    io << errinfo_io_object("/tmp/out.pdf");
    EXPECT_STREQ("Cannot write to file.", io.what());
    try {
        throw io;
    } catch (const std::exception& e) {
        EXPECT_STREQ("Cannot write to file.", e.what());
    }
    // Through the public API.
    profile_ptr p = create_profile();
    try {
        p->set("no.such", "1");
        FAIL();
    } catch (const std::exception& e) {
        EXPECT_STREQ("Unknown profile option 'no.such'.", e.what());
    }
}

namespace {

struct counted {
    static int destroyed;
    ~counted() { ++destroyed; }
};
int counted::destroyed = 0;

class ThrowingCleanup : public kstd::ITlsCleanup {
public:
    void cleanup(void* value) override
    {
        delete static_cast<counted*>(value);
        throw std::runtime_error("clean-up failed");
    }
};

}  // namespace

TEST(TlsStore, ValuesAreDestroyedWhenReplacedAndAtThreadEnd)
{
    counted::destroyed = 0;
    std::thread t([] {
        EXPECT_EQ(nullptr, kstd::tls_get(100));
        auto cleanup = boost::make_shared<kstd::TlsCleanupImpl<counted>>();
        counted* first = new counted;
        kstd::tls_set(100, first, cleanup);
        EXPECT_EQ(first, kstd::tls_get(100));
        // Storing the same value again keeps it alive.
        kstd::tls_set(100, first, cleanup);
        EXPECT_EQ(0, counted::destroyed);
        counted* second = new counted;
        kstd::tls_set(100, second, cleanup);
        EXPECT_EQ(1, counted::destroyed);
        EXPECT_EQ(second, kstd::tls_get(100));
        // A clean-up that throws at thread end does not stop the others.
        kstd::tls_set(101, new counted, boost::make_shared<ThrowingCleanup>());
        kstd::tls_set(102, new counted, cleanup);
        EXPECT_EQ(nullptr, kstd::tls_get(103));
    });
    t.join();
    EXPECT_EQ(4, counted::destroyed);
    // Nothing of that thread is visible here.
    EXPECT_EQ(nullptr, kstd::tls_get(100));
}

TEST(CApi, FreshThreadRecordIsEmptyAndResetEmptiesIt)
{
    std::thread t([] {
        EXPECT_EQ(nullptr, kstd::tls_get(kstd::tls_key_error_record));
        EXPECT_EQ(0, kest_error_code());
        EXPECT_STREQ("", kest_error_msg());
        // That first call created the record.
        EXPECT_NE(nullptr, kstd::tls_get(kstd::tls_key_error_record));

        kstd::error_record& r = kstd::thread_error_record();
        r.code = err_invalid_value;
        r.message = "something failed";
        EXPECT_EQ(5, kest_error_code());
        EXPECT_STREQ("something failed", kest_error_msg());
        int code = -1;
        EXPECT_STREQ("something failed", kest_last_error_msg(&code));
        EXPECT_EQ(5, code);
        EXPECT_STREQ("something failed", kest_last_error_msg(nullptr));

        kest_error_reset();
        EXPECT_EQ(0, kest_error_code());
        EXPECT_STREQ("", kest_error_msg());
        EXPECT_STREQ("", kest_last_error_msg(&code));
        EXPECT_EQ(0, code);
    });
    t.join();
}

TEST(CApi, RecordsBelongToTheirThread)
{
    kest_error_reset();
    std::string other_saw;
    int other_code = -1;
    std::thread writer([&] {
        kstd::error_record& r = kstd::thread_error_record();
        r.code = err_io_error;
        r.message = "written on the first thread";
        // A second thread started while this one holds its record sees none
        // of it.
        std::thread reader([&] {
            other_code = kest_error_code();
            other_saw = kest_error_msg();
        });
        reader.join();
        EXPECT_EQ(2, kest_error_code());
    });
    writer.join();
    EXPECT_EQ(0, other_code);
    EXPECT_EQ("", other_saw);
    EXPECT_EQ(0, kest_error_code());
    EXPECT_STREQ("", kest_error_msg());
    // The records of both threads were destroyed when they ended; the leak
    // checker of the sanitizer build reports any that was not.
}

TEST(CApi, AddRefAndReleaseNullDoNothing)
{
    kest_addref(nullptr);
    kest_release(nullptr);

    // Balanced calls on a real object leave it alive and then let it go with
    // its last reference (the sanitizer build checks both).
    profile_ptr p = create_profile();
    kest_addref(p.get());
    kest_release(p.get());
    p->set("doc.version", "4");
}

TEST(MessageCatalogue, EveryIdNamesOneMessage)
{
    // Branches add messages side by side; an id given twice would make
    // two errors one to a caller who tells them apart by id.
    struct entry {
        unsigned id;
        const char* name;
    };
    const entry entries[] = {
#define KEST_MESSAGE(name, id, code, n, text) {id, #name},
#include "foundation/messages.def"
#undef KEST_MESSAGE
    };
    std::map<unsigned, const char*> seen;
    for (const entry& e : entries) {
        auto it = seen.emplace(e.id, e.name);
        EXPECT_TRUE(it.second) << std::hex << e.id << ": " << it.first->second << " and "
                               << e.name;
    }
}
