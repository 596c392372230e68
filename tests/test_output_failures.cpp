// Outputs that fail: a caller stream that throws at any one of its writes, a
// full disk, a file-size limit. Once bytes are lost, every later call that
// writes, finalize_doc above all, raises the first failure again, so that
// no document reports success for a file with a hole in it.
#include <folvane/canvas.h>
#include <folvane/document.h>
#include <folvane/exception.h>

#include "foundation/messages.h"
#include "support/sample_document.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sched.h>
#include <string>
#include <thread>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace testsupport;

namespace {

std::string save_bytes(const std::string& name, const std::string& bytes)
{
    std::string path = scratch_path(name);
    write_file(path, bytes);
    return path;
}

// How the caller's stream fails at its n-th write.
enum fail_mode {
    throw_once,        // write throws once, later writes work again
    throw_from_then,   // write throws from then on (a stream that broke)
    check_error_once,  // write takes the bytes but the error check reports a failure
};

class FailingStreamOut : public kest::RefCountImpl<kest::StreamOut> {
public:
    FailingStreamOut(int fail_at, fail_mode mode) : fail_at_(fail_at), mode_(mode) {}

    void write(const void* data, std::uint32_t n) override
    {
        ++calls;
        if (fails_now())
            throw kest::exception_io_error(kest::msg_cannot_write_file())
                << kest::errinfo_io_object("failing stream");
        bytes.append(static_cast<const char*>(data), n);
    }
    void close() override
    {
        ++calls;
        if (fails_now())
            throw kest::exception_io_error(kest::msg_cannot_close_file())
                << kest::errinfo_io_object("failing stream");
        ++closes;
    }
    void check_error() override
    {
        if (pending_) {
            pending_ = false;
            throw kest::exception_io_error(kest::msg_cannot_write_file())
                << kest::errinfo_io_object("failing stream");
        }
    }

    int calls = 0;
    int closes = 0;
    std::string bytes;

private:
    bool fails_now()
    {
        const bool due = mode_ == throw_from_then ? calls >= fail_at_ : calls == fail_at_;
        if (!due)
            return false;
        if (mode_ == check_error_once) {
            pending_ = true;
            return false;
        }
        return true;
    }

    int fail_at_;
    fail_mode mode_;
    bool pending_ = false;
};

// What the calls of one document raised.
struct call_log {
    std::string first_failure;        // describe_exception of the first failure
    std::vector<std::string> writes;  // what each page_end and finalize_doc raised ("" = none)
    bool finalized = false;           // finalize_doc returned
};

// Writes the sample document call by call, catching what each call raises,
// as a caller that carries on after a failure would.
call_log write_through_failures(kest::IDocument& doc, int pages)
{
    call_log log;
    auto call = [&](const std::function<void()>& f, bool writes) {
        std::string raised = failure(f);
        if (!raised.empty() && log.first_failure.empty())
            log.first_failure = raised;
        if (writes)
            log.writes.push_back(raised);
        return raised.empty();
    };
    sample_resources res;
    call([&] { res = load_sample_resources(doc); }, false);
    for (int i = 0; i < pages; ++i) {
        call([&] { doc.page_start(595.3, 841.9); }, false);
        call([&] { draw_sample_page(doc, res, i); }, false);
        call([&] { doc.page_end(); }, true);
    }
    log.finalized = call([&] { doc.finalize_doc(); }, true);
    return log;
}

std::string describe_caller_failure(bool at_close)
{
    return std::string(at_close ? "02-101f8 Cannot close file.\n"
                                : "02-101f6 Cannot write to file.\n") +
           "io obj: failing stream\n";
}

// Every write the document makes, in turn, fails; compressed and not, with
// object streams, and in each way a caller's stream can fail. With threads
// above 1 the failure may surface at a later page_end than the one whose
// page lost bytes, but no later than finalize_doc, with the same message;
// the caller's stream sees the same writes, and none after the failing one.
void check_every_failing_write(const char* compression, int threads)
{
    const int pages = 6;
    kest::profile_ptr profile = reproducible_profile();
    const bool packed = std::string(compression) == "packed";
    profile->set("doc.compressed", packed ? "1" : compression);
    profile->set("doc.object_streams", packed ? "1" : "0");
    profile->set("doc.threads", std::to_string(threads).c_str());

    boost::intrusive_ptr<FailingStreamOut> clean(new FailingStreamOut(0, throw_once));
    {
        kest::document_ptr doc = kest::create_stream(clean.get(), profile.get());
        write_sample_document(*doc, pages);
    }
    ASSERT_EQ("", qpdf_problems(save_bytes("clean.pdf", clean->bytes)));
    const int calls = clean->calls;  // the writes and the close
    ASSERT_GT(calls, 4);
    if (threads > 1) {
        // The same bytes in the same writes as one thread.
        profile->set("doc.threads", "1");
        boost::intrusive_ptr<FailingStreamOut> one(new FailingStreamOut(0, throw_once));
        {
            kest::document_ptr doc = kest::create_stream(one.get(), profile.get());
            write_sample_document(*doc, pages);
        }
        ASSERT_EQ(one->calls, calls);
        ASSERT_TRUE(one->bytes == clean->bytes);
        profile->set("doc.threads", std::to_string(threads).c_str());
    }

    for (fail_mode mode : {throw_once, throw_from_then, check_error_once}) {
        for (int n = 1; n <= calls; ++n) {
            SCOPED_TRACE("mode " + std::to_string(mode) + ", call " + std::to_string(n) + " of " +
                         std::to_string(calls));
            boost::intrusive_ptr<FailingStreamOut> out(new FailingStreamOut(n, mode));
            call_log log;
            {
                kest::document_ptr doc = kest::create_stream(out.get(), profile.get());
                log = write_through_failures(*doc, pages);
            }
            const bool at_close = n == calls && mode != check_error_once;
            const std::string expected = describe_caller_failure(at_close);
            EXPECT_FALSE(log.finalized);
            EXPECT_EQ(expected, log.first_failure);
            // From the first failure on, every writing call raised it again.
            std::size_t first = 0;
            while (first < log.writes.size() && log.writes[first].empty())
                ++first;
            ASSERT_LT(first, log.writes.size());
            for (std::size_t i = first; i < log.writes.size(); ++i)
                EXPECT_EQ(expected, log.writes[i]) << "writing call " << i;
            // The caller's stream is closed only when it was asked to close
            // and the failure came after.
            EXPECT_EQ(n == calls && mode == check_error_once ? 1 : 0, out->closes);
            // The failing call was reached, and nothing came after it.
            EXPECT_EQ(n, out->calls);
            EXPECT_EQ(0u, clean->bytes.compare(0, out->bytes.size(), out->bytes));
        }
    }
}

class CallerStreamFailure : public testing::TestWithParam<const char*> {};

TEST_P(CallerStreamFailure, EveryLaterWriteAndFinalizeRaiseTheFirstFailure)
{
    check_every_failing_write(GetParam(), 1);
}

TEST_P(CallerStreamFailure, OnEightThreadsTheFailureSurfacesByFinalize)
{
    check_every_failing_write(GetParam(), 8);
}

INSTANTIATE_TEST_SUITE_P(Compression, CallerStreamFailure, testing::Values("1", "0", "packed"));

// ------------------------------------------------------- files that fill up

// A child process runs body (in a mount namespace of its own when asked) and
// reports through its exit status: 0 passed, 77 skipped, anything else failed
// with the text it printed to standard error.
int run_in_child(const std::function<int()>& body)
{
    ::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        int code = 3;
        try {
            code = body();
        } catch (const kest::exception& e) {
            std::fprintf(stderr, "unexpected: %s", kest::describe_exception(e).c_str());
            code = 4;
        } catch (...) {
            code = 5;
        }
        ::fflush(nullptr);
        ::_exit(code);
    }
    int status = -1;
    if (::waitpid(child, &status, 0) != child)
        return -1;
    if (!WIFEXITED(status)) {
        std::fprintf(stderr, "the child ended by signal %d\n", WTERMSIG(status));
        return -1;
    }
    return WEXITSTATUS(status);
}

// Pages of about 60 KB (uncompressed content) until page_end fails, then
// room is made (make_room) and more pages follow: each page_end and the
// finalize must raise the first failure. Returns 0 when all did.
int write_until_full(const std::string& path, const std::function<void()>& make_room)
{
    kest::profile_ptr profile = reproducible_profile();
    profile->set("doc.compressed", "0");
    kest::document_ptr doc = kest::create_file(path.c_str(), profile.get());
    sample_resources res = load_sample_resources(*doc);
    std::string first;
    int page = 0;
    for (; page < 200 && first.empty(); ++page) {
        doc->page_start(595.3, 841.9);
        for (int k = 0; k < 20; ++k)
            draw_sample_page(*doc, res, page * 20 + k);
        first = failure([&] { doc->page_end(); });
    }
    if (first.find("02-101f6 Cannot write to file.\nio obj: " + path + "\nsyserr: ") != 0) {
        std::fprintf(stderr, "first failure after %d pages: '%s'\n", page, first.c_str());
        return 10;
    }
    make_room();
    // The page whose end failed is still open; a new one cannot start.
    std::string again = failure([&] { doc->page_end(); });
    if (again != first) {
        std::fprintf(stderr, "page_end after room was made: '%s'\n", again.c_str());
        return 11;
    }
    again = failure([&] { doc->finalize_doc(); });
    if (again != first) {
        std::fprintf(stderr, "finalize_doc: '%s'\n", again.c_str());
        return 12;
    }
    again = failure([&] { doc->finalize_doc(); });
    if (again != first) {
        std::fprintf(stderr, "finalize_doc again: '%s'\n", again.c_str());
        return 13;
    }
    return 0;
}

TEST(FileOutputFailure, FullDiskThatLaterHasRoom)
{
    const std::string dir = scratch_path("small-fs");
    ASSERT_EQ(0, ::mkdir(dir.c_str(), 0700));
    const int result = run_in_child([&] {
        // A mount namespace of our own: the file system vanishes with the
        // child, whatever happens.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=1m") != 0)
            return 77;
        // A filler leaves about 300 KB, less than the document needs.
        const std::string filler = dir + "/filler";
        write_file(filler, std::string(700 * 1024, 'x'));
        return write_until_full(dir + "/doc.pdf", [&] { ::unlink(filler.c_str()); });
    });
    if (result == 77)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    EXPECT_EQ(0, result);
}

TEST(FileOutputFailure, FileSizeLimitThatIsLaterRaised)
{
    const std::string path = scratch_path("limited.pdf");
    const int result = run_in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t hard = limit.rlim_max;
        limit.rlim_cur = 300 * 1024;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 77;
        return write_until_full(path, [&] {
            rlimit raised{hard, hard};
            ::setrlimit(RLIMIT_FSIZE, &raised);
        });
    });
    if (result == 77)
        GTEST_SKIP() << "no file-size limit can be set here";
    EXPECT_EQ(0, result);
}

// Under a file-size limit anywhere below the document's size the document
// fails, at the latest in finalize_doc, and the file holds no more than the
// limit; at its size or above it is written whole.
TEST(FileOutputFailure, FileSizeLimitsAroundTheDocumentSize)
{
    kest::profile_ptr profile = reproducible_profile();
    const std::size_t size = sample_document_bytes(profile.get(), 2).size();
    const std::string path = scratch_path("limits.pdf");
    const struct {
        std::size_t limit;
        bool written;
    } cases[] = {{0, false},        {1, false},        {15, false},  {4096, false},
                 {size / 2, false}, {size - 1, false}, {size, true}, {size + 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("limit " + std::to_string(c.limit) + " of " + std::to_string(size));
        const int result = run_in_child([&] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = c.limit;
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                return 77;
            kest::document_ptr doc = kest::create_file(path.c_str(), profile.get());
            const std::string raised = failure([&] { write_sample_document(*doc, 2); });
            if (c.written)
                return raised.empty() ? 0 : 20;
            const std::string again = failure([&] { doc->finalize_doc(); });
            if (raised.find("io obj: " + path + "\nsyserr: " + std::strerror(EFBIG)) ==
                    std::string::npos ||
                again != raised) {
                std::fprintf(stderr, "raised '%s', then '%s'\n", raised.c_str(), again.c_str());
                return 21;
            }
            return 0;
        });
        if (result == 77)
            GTEST_SKIP() << "no file-size limit can be set here";
        EXPECT_EQ(0, result);
        const std::string bytes = read_file(path);
        EXPECT_LE(bytes.size(), c.limit);
        if (c.written) {
            EXPECT_EQ("", qpdf_problems(path));
        }
    }
}

// -------------------------------------------------- outputs that are not files

// Reads a FIFO or pipe to its end on a thread of its own.
class Drain {
public:
    explicit Drain(std::function<int()> open_fd)
        : thread_([this, open_fd] {
              int fd = open_fd();
              if (fd < 0)
                  return;
              char buf[8192];
              for (;;) {
                  ssize_t n = ::read(fd, buf, sizeof buf);
                  if (n < 0 && errno == EINTR)
                      continue;
                  if (n <= 0)
                      break;
                  bytes_.append(buf, static_cast<std::size_t>(n));
              }
              ::close(fd);
          })
    {
    }
    std::string join()
    {
        thread_.join();
        return bytes_;
    }

private:
    std::string bytes_;
    std::thread thread_;
};

TEST(OutputsThatAreNotFiles, FifoReceivesTheDocumentInOrder)
{
    kest::profile_ptr profile = reproducible_profile();
    const std::string expected = sample_document_bytes(profile.get(), 3);
    const std::string fifo = scratch_path("doc.fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    Drain reader([&] { return ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC); });
    const std::string raised = failure([&] {
        kest::document_ptr doc = kest::create_file(fifo.c_str(), profile.get());
        write_sample_document(*doc, 3);
    });
    EXPECT_EQ("", raised);
    if (!raised.empty())
        ::close(::open(fifo.c_str(), O_WRONLY | O_CLOEXEC));  // lets the reader end
    EXPECT_TRUE(mask_subset_tags(reader.join()) == mask_subset_tags(expected));
}

// A reader that goes away early: the document fails with EPIPE, and the
// process lives on (SIGPIPE would end it).
TEST(OutputsThatAreNotFiles, FifoWhoseReaderLeaves)
{
    const std::string fifo = scratch_path("early.fifo");
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    std::thread reader([&] {
        int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
        char buf[100];
        (void)::read(fd, buf, sizeof buf);
        ::close(fd);
    });
    kest::profile_ptr profile = reproducible_profile();
    profile->set("doc.compressed", "0");
    kest::document_ptr doc = kest::create_file(fifo.c_str(), profile.get());
    sample_resources res = load_sample_resources(*doc);
    std::string raised;
    for (int page = 0; page < 40 && raised.empty(); ++page) {
        doc->page_start(595.3, 841.9);
        for (int k = 0; k < 20; ++k)
            draw_sample_page(*doc, res, k);
        raised = failure([&] { doc->page_end(); });
    }
    reader.join();
    EXPECT_EQ("02-101f6 Cannot write to file.\nio obj: " + fifo +
                  "\nsyserr: " + std::strerror(EPIPE) + "\n",
              raised);
    EXPECT_EQ(raised, failure([&] { doc->finalize_doc(); }));
}

TEST(OutputsThatAreNotFiles, StandardOutputReceivesTheDocument)
{
    kest::profile_ptr profile = reproducible_profile();
    const std::string expected = sample_document_bytes(profile.get(), 2);
    int pipe_fds[2];
    ASSERT_EQ(0, ::pipe(pipe_fds));
    ::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        ::dup2(pipe_fds[1], 1);
        ::close(pipe_fds[1]);
        int code = 0;
        try {
            kest::document_ptr doc = kest::create_file("/dev/stdout", profile.get());
            write_sample_document(*doc, 2);
        } catch (const kest::exception& e) {
            std::fputs(kest::describe_exception(e).c_str(), stderr);
            code = 1;
        }
        ::_exit(code);
    }
    ::close(pipe_fds[1]);
    const int read_end = pipe_fds[0];
    Drain reader([read_end] { return read_end; });
    const std::string got = reader.join();
    int status = -1;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status));
    EXPECT_TRUE(mask_subset_tags(got) == mask_subset_tags(expected))
        << got.size() << " bytes instead of " << expected.size();
}

TEST(OutputsThatAreNotFiles, CharacterDevices)
{
    {
        kest::document_ptr doc = kest::create_file("/dev/null", nullptr);
        write_sample_document(*doc, 2);
    }
    // /dev/full takes nothing: the first window that goes out fails, and
    // so does every finalize after it.
    kest::document_ptr doc = kest::create_file("/dev/full", nullptr);
    const std::string expected = "02-101f7 Cannot flush file.\nio obj: /dev/full\nsyserr: " +
                                 std::string(std::strerror(ENOSPC)) + "\n";
    EXPECT_EQ(expected, failure([&] { write_sample_document(*doc, 2); }));
    EXPECT_EQ(expected, failure([&] { doc->finalize_doc(); }));
}

// The file takes only the room its bytes need: a small document is written
// whole under a file-size limit a little above its size.
TEST(OutputsThatAreNotFiles, SmallDocumentUnderASmallFileSizeLimit)
{
    kest::profile_ptr profile = reproducible_profile();
    const std::string expected = sample_document_bytes(profile.get(), 2);
    const std::string path = scratch_path("small.pdf");
    const int result = run_in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = expected.size() + 4096;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return 77;
        kest::document_ptr doc = kest::create_file(path.c_str(), profile.get());
        write_sample_document(*doc, 2);
        return 0;
    });
    if (result == 77)
        GTEST_SKIP() << "no file-size limit can be set here";
    ASSERT_EQ(0, result);
    EXPECT_TRUE(mask_subset_tags(read_file(path)) == mask_subset_tags(expected));
    EXPECT_EQ("", qpdf_problems(path));
}

}  // namespace
