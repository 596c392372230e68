/*
 * Checks byte streams and file handles against real files, fixed buffers and small in-memory
 * doubles, using googletest. The tests share a few helpers: reproducible byte patterns, error text
 * rebuilt from an errno value, and a zlib inflater that turns compressed output back into its
 * input. Data usually goes in by uneven pieces, positions and piece sizes are compared on the way,
 * and the result is read back after close or destruction. Expected failures are compared as text,
 * code and system error included. Many cases sit on a boundary, such as a full window or buffer,
 * an empty input, or the 32-bit position limit, where one byte more changes the outcome.
 */
#include "foundation/external_stream_out.h"
#include "foundation/file_handle.h"
#include "foundation/file_stream_input.h"
#include "foundation/file_stream_output.h"
#include "foundation/memory_stream_input.h"
#include "foundation/memory_stream_output.h"
#include "foundation/messages.h"
#include "foundation/mmap_file_stream_output.h"
#include "foundation/stream_helpers.h"
#include "foundation/zlib_stream_output.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <cerrno>
#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <csignal>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

using namespace kest;
using namespace kest::kstd;
using testsupport::read_file;
using testsupport::scratch_path;
using testsupport::write_file;

namespace {

using testsupport::failure;

// The first line of a failure: "CC-IIIII text".
template <class F>
std::string failure_head(F f)
{
    // When nothing was thrown the text is empty and so is the result; without a newline find
    // returns npos and substr keeps the whole text.
    std::string all = failure(f);
    return all.substr(0, all.find('\n'));
}

// The wording comes from strerror, so the tests name an errno value and do not depend on how the C
// library phrases it.
std::string syserr(int err)
{
    return std::string("syserr: ") + std::strerror(err) + "\n";
}

// Bytes that differ from their neighbours and repeat rarely, so that a
// misplaced window or a lost piece shows.
std::string pattern(std::size_t n, unsigned seed = 1)
{
    std::string s(n, '\0');
    // The arithmetic wraps modulo 2^32, so the same seed gives the same bytes on each run, and a
    // shorter pattern is a prefix of a longer one with that seed. Seed 0 works too: it starts from
    // 1.
    std::uint32_t x = seed * 2654435761u + 1;
    for (std::size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Bits 23 to 30 are taken because the low bits of such a generator repeat after short
        // periods; bit 0, for one, merely alternates.
        s[i] = static_cast<char>(x >> 23);
    }
    return s;
}

// An output that records every write call.
class RecordingOut : public ISeqStreamOutput {
public:
    void write(const void* data, std::uint32_t n) override
    {
        // The check comes before anything is recorded, so a failed write leaves both bytes and
        // writes as they were.
        if (fail_writes)
            throw exception_io_error(msg_cannot_write_file());
        bytes.append(static_cast<const char*>(data), n);
        // Writes of 0 bytes are recorded as well, which lets tests tell an empty write from no
        // write at all.
        writes.push_back(n);
    }
    std::uint32_t tell() const override { return static_cast<std::uint32_t>(bytes.size()); }
    void flush() override { ++flushes; }

    std::string bytes;
    std::vector<std::uint32_t> writes;
    int flushes = 0;
    bool fail_writes = false;
};

// Inflates z and returns the plain bytes. With Z_FINISH the stream must be complete, trailer
// included; with Z_SYNC_FLUSH a prefix that ends at a flush point is accepted, and whatever can be
// decoded so far is returned.
std::string inflate_all(const std::string& z, int flush = Z_FINISH)
{
    z_stream s;
    // Zeroed allocator fields make zlib use its own allocation functions; inflateInit reads them,
    // so this has to come first.
    std::memset(&s, 0, sizeof s);
    EXPECT_EQ(Z_OK, inflateInit(&s));
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(z.data()));
    s.avail_in = static_cast<uInt>(z.size());
    std::string out;
    int ret;
    // A full output buffer may hide more pending bytes, so the loop goes on even when the input is
    // used up. If the data ended exactly at 1000 bytes, the extra call makes no progress, returns
    // something other than Z_OK and appends nothing.
    do {
        char buf[1000];
        s.next_out = reinterpret_cast<Bytef*>(buf);
        s.avail_out = sizeof buf;
        ret = inflate(&s, flush == Z_FINISH ? Z_NO_FLUSH : Z_SYNC_FLUSH);
        out.append(buf, sizeof buf - s.avail_out);
    } while (ret == Z_OK && (s.avail_in > 0 || s.avail_out == 0));
    if (flush == Z_FINISH) {
        EXPECT_EQ(Z_STREAM_END, ret) << "the zlib stream is not complete";
    }
    inflateEnd(&s);
    return out;
}

std::uint32_t page_size()
{
    return static_cast<std::uint32_t>(::sysconf(_SC_PAGESIZE));
}

// Seeks back from the end, so that checking a sparse file of almost 4 GiB reads only its last n
// bytes. The result is cut to the count really read, which makes a short read show up as a
// mismatch.
std::string tail_of(const std::string& name, std::int32_t n)
{
    FileStreamInput in(name);
    in.seek(-n, seek_end);
    std::string got(static_cast<std::size_t>(n), '\0');
    std::uint32_t count = 0;
    in.read(&got[0], static_cast<std::uint32_t>(n), &count);
    got.resize(count);
    return got;
}

}  // namespace

// ---------------------------------------------------------------- mmap output

TEST(MMapFileStreamOutput, WindowIsRoundedToWholePages)
{
    const std::uint32_t p = page_size();
    // With 4096-byte pages, requests of 0, 1 and 4096 give 4096, and 4097 gives 8192. 0x80000 is
    // 524288 bytes, already a whole number of pages for page sizes of 4, 16 or 64 KiB, so it stays
    // as it is.
    const struct {
        std::uint32_t requested, expected;
    } cases[] = {{0, p}, {1, p}, {p, p}, {p + 1, 2 * p}, {0x80000, 0x80000}};
    for (const auto& c : cases) {
        MMapFileStreamOutput out(scratch_path("round.bin"), c.requested);
        EXPECT_EQ(c.expected, out.view_size()) << c.requested;
    }
}

TEST(MMapFileStreamOutput, FileGrowsByWindowsAndEndsAtTheLastByte)
{
    const std::uint32_t p = page_size();
    const struct {
        std::uint32_t total, chunk;
    } cases[] = {
        {0, 1},             // empty document: empty file
        {p, p},             // exactly one window: no advance
        {p, 7},             // ... filled by pieces that straddle nothing
        {p + 1, p + 1},     // one byte more in one write
        {p + 1, 1000},      // one byte more, the window crossed inside a write
        {3 * p + 5, 4097},  // several windows
        {2 * p, 2 * p},     // a single write longer than a window
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.total) + " bytes by " + std::to_string(c.chunk));
        std::string name = scratch_path("mmap.bin");
        std::string data = pattern(c.total, c.total);
        // A requested size of 1 is rounded up to one page, which makes the window exactly p bytes,
        // the unit the cases above are built on.
        MMapFileStreamOutput out(name, 1);
        for (std::uint32_t at = 0; at < c.total; at += c.chunk)
            out.write(data.data() + at, std::min(c.chunk, c.total - at));
        EXPECT_EQ(c.total, out.tell());
        // Before close the file holds the windows that moved on, and no
        // room is taken ahead of them.
        std::uint64_t moved_on = c.total == 0 ? 0 : (c.total - 1) / p;
        // With 4096-byte pages, 3 * p + 5 is 12293 bytes and (12293 - 1) / 4096 is 3, so the file
        // holds 12288 bytes until close. For exactly p bytes the quotient is 0: a full window
        // stays in place until another byte arrives. Zero is handled apart because total - 1 would
        // wrap.
        EXPECT_EQ(moved_on * p, file_size(name));
        out.flush();
        out.close();
        EXPECT_EQ(data, read_file(name));
        out.close();  // does nothing
        EXPECT_EQ(data, read_file(name));
    }
}

TEST(MMapFileStreamOutput, DestructionCutsTheFileToo)
{
    std::string name = scratch_path("mmap-destroyed.bin");
    {
        // Leaving the scope without close must still cut the file to the 3 bytes written, not
        // leave a whole page padded with zeros.
        MMapFileStreamOutput out(name, 1);
        out.write("abc", 3);
    }
    EXPECT_EQ("abc", read_file(name));
}

TEST(MMapFileStreamOutput, ExistingFileIsReplaced)
{
    std::string name = scratch_path("mmap-existing.bin");
    // The old content is longer than both the new bytes and a 4096-byte page, so leftovers of it
    // would show in the final comparison.
    write_file(name, pattern(10000));
    MMapFileStreamOutput out(name, 1);
    out.write("xy", 2);
    out.close();
    EXPECT_EQ("xy", read_file(name));
}

// A file that may not grow (here a size limit; a full disk alike) fails
// with the catalogued error when the window moves on, and the bytes before
// it are in the file: never a signal. Run in a child process, which alone
// gets the limit.
TEST(MMapFileStreamOutput, FileThatCannotGrowFailsWithAnError)
{
    const std::uint32_t p = page_size();
    std::string name = scratch_path("limited.bin");
    std::string data = pattern(5 * p);
    ::fflush(nullptr);
    // Stdio is flushed before the fork so that the child inherits no pending output that could be
    // printed twice.
    pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        // The limit lies 100 bytes into the third window, so two windows fit and the next cannot
        // grow to full size. SIGXFSZ is ignored first, since its default action kills the process;
        // ignored, the system call fails with EFBIG instead. Only the soft limit is lowered.
        rlimit limit{static_cast<rlim_t>(2 * p + 100), RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The exit status is all the parent learns: 0 for the expected error text, 2 for another
        // text, and 1 when the write did not throw a kest::exception.
        int code = 1;
        try {
            // The stream lives inside the try block, so unwinding destroys it before the handler
            // runs. Its file is therefore finished before _exit, which runs no destructors.
            MMapFileStreamOutput out(name, 1);
            out.write(data.data(), static_cast<std::uint32_t>(data.size()));
        } catch (const kest::exception& e) {
            const std::string text = kest::describe_exception(e);
            code = text == "02-101f6 Cannot write to file.\nio obj: " + name + "\n" + syserr(EFBIG)
                       ? 0
                       : 2;
        }
        ::_exit(code);
    }
    int status = -1;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    ASSERT_TRUE(WIFEXITED(status)) << "the child ended by signal " << WTERMSIG(status);
    EXPECT_EQ(0, WEXITSTATUS(status));
    // The part of the third window that fits under the limit is kept too: with 4096-byte pages the
    // file holds 8292 of the 20480 bytes.
    EXPECT_EQ(data.substr(0, 2 * p + 100), read_file(name));
}

// Offsets are 32-bit: a document that would reach 4 GiB fails instead of
// wrapping and overwriting its own start. The stream starts just below the
// limit, over a hole, so no gigabytes are written.
TEST(MMapFileStreamOutput, RefusesToGrowPastFourGiB)
{
    const std::uint32_t p = page_size();
    // With 4096-byte pages the last window begins at 4294963200. The first start leaves room for 4
    // bytes within it; the second, 4294963198, lies 2 bytes before it and leaves room for 4097, so
    // the write has to move the window.
    const struct {
        std::uint32_t start;
        const char* what;
    } cases[] = {
        {UINT32_MAX - 4, "inside the last window"},
        {UINT32_MAX - p - 1, "crossing into the last window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string name = scratch_path("huge.bin");
        MMapFileStreamOutput out(name, 1, MMapFileStreamOutput::start_at{c.start});
        EXPECT_EQ(c.start, out.tell());
        // The largest position is UINT32_MAX, one byte short of 4 GiB, because tell returns 32
        // bits.
        std::uint32_t room = UINT32_MAX - c.start;
        std::string data = pattern(room);
        // Leaves room for exactly one byte. The refused two-byte write must not use it up, or the
        // single byte written afterwards would fail as well.
        out.write(data.data(), room - 1);
        // One byte too many: nothing of the write goes in.
        EXPECT_EQ("02-101f6 Cannot write to file.\nio obj: " + name + "\n" + syserr(EFBIG),
                  failure([&] { out.write("12", 2); }));
        out.write(data.data() + room - 1, 1);
        EXPECT_EQ(UINT32_MAX, out.tell());
        EXPECT_EQ("02-101f6 Cannot write to file.", failure_head([&] { out.write("1", 1); }));
        out.close();
        EXPECT_EQ(UINT32_MAX, file_size(name));
        // The first case writes only 4 bytes in all, so the tail is the smaller of that and 8.
        std::string last = data.substr(data.size() - std::min<std::size_t>(data.size(), 8));
        EXPECT_EQ(last, tail_of(name, static_cast<std::int32_t>(last.size())));
        ::unlink(name.c_str());
    }
}

// ------------------------------------------------------------- file handles

TEST(FileHandle, OpeningModes)
{
    const struct {
        int mode;
        bool exists;
        bool opens;
        std::uint32_t position;  // right after opening
        const char* read;        // the byte read first, "" at the end, null when refused
        const char* after;       // the file after writing "X"; null when writing is refused
    } cases[] = {
        {open_read, true, true, 0, "h", nullptr},
        {open_read, false, false, 0, nullptr, nullptr},
        {open_read_write, true, true, 0, "h", "hXllo"},
        {open_read_write, false, false, 0, nullptr, nullptr},
        {open_write_truncate, true, true, 0, nullptr, "X"},
        {open_write_truncate, false, true, 0, nullptr, "X"},
        {open_read_write_truncate, true, true, 0, "", "X"},
        {open_read_write_truncate, false, true, 0, "", "X"},
        {open_write_append, true, true, 5, nullptr, "helloX"},
        {open_write_append, false, true, 0, nullptr, "X"},
        {open_read_write_append, true, true, 5, "", "helloX"},
        {open_read_write_append, false, true, 0, "", "X"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + (c.exists ? " on a file" : " on nothing"));
        // The cases share one path, so the file is removed first; otherwise what the last case
        // wrote would decide what this one finds.
        std::string name = scratch_path("mode.txt");
        ::unlink(name.c_str());
        if (c.exists)
            write_file(name, "hello");
        if (!c.opens) {
            EXPECT_EQ("02-101f5 Cannot open file.\nio obj: " + name + "\n" + syserr(ENOENT),
                      failure([&] { file_handle h(name, c.mode, share_read); }));
            // A refused opening must not leave a new, empty file behind.
            EXPECT_FALSE(file_exists(name));
            continue;
        }
        file_handle h(name, c.mode, share_read);
        EXPECT_EQ(c.position, h.tell());
        char byte = 0;
        std::uint32_t got = 0;
        // Reading is tried in each mode that opens, also in those that only write. At the end of
        // the file got is 0 without an error, so the string compared below is empty.
        std::string err = failure([&] { got = h.read(&byte, 1); });
        if (c.read) {
            EXPECT_EQ("", err);
            EXPECT_EQ(c.read, std::string(&byte, got));
        } else {
            EXPECT_EQ("02-101fc Cannot read from file.\nio obj: " + name + "\n" + syserr(EBADF),
                      err);
        }
        // The write starts where the read left off. In open_read_write mode one byte of "hello"
        // has been read, so X lands at position 1 and gives "hXllo"; the append modes write at the
        // end instead.
        err = failure([&] { h.write("X", 1); });
        h.close();
        if (c.after) {
            EXPECT_EQ("", err);
            EXPECT_EQ(c.after, read_file(name));
        } else {
            // The refusal comes from the system as EBADF, because the descriptor was opened
            // without the needed access, and the file keeps its content.
            EXPECT_EQ("02-101f6 Cannot write to file.\nio obj: " + name + "\n" + syserr(EBADF),
                      err);
            EXPECT_EQ("hello", read_file(name));
        }
    }
}

TEST(FileHandle, UnknownModeIsRefusedBeforeTouchingTheFile)
{
    std::string name = scratch_path("no-such-mode.txt");
    for (int mode : {0, 2, 4, 5, 8, 9, 12, 15, -1, 17}) {
        EXPECT_EQ("05-101f9 Invalid opening mode specified.\nio obj: " + name + "\n",
                  failure([&] { file_handle h(name, mode, share_read); }))
            << mode;
        // The name is the same for all the modes, so a file created by a refused one would be
        // noticed here.
        EXPECT_FALSE(file_exists(name));
    }
}

TEST(FileHandle, RefusesToGrowPastFourGiB)
{
    // A sparse file just below the limit, extended by appending.
    std::string name = scratch_path("sparse.bin");
    {
        file_handle h(name, open_write_truncate, share_read);
        // Truncating an empty file to a larger size extends it with a hole, so hardly any disk
        // space is used. The scope closes this handle before the file is opened again for
        // appending.
        h.truncate(UINT32_MAX - 2);
    }
    file_handle h(name, open_write_append, share_read);
    EXPECT_EQ(UINT32_MAX - 2, h.tell());
    // Two bytes of room are left, so three are refused as a whole. The position has not moved, and
    // the next write of two still fits and ends exactly at UINT32_MAX.
    EXPECT_EQ("02-101f6 Cannot write to file.\nio obj: " + name + "\n" + syserr(EFBIG),
              failure([&] { h.write("abc", 3); }));
    h.write("ab", 2);
    EXPECT_EQ(UINT32_MAX, h.tell());
    EXPECT_EQ("02-101f6 Cannot write to file.", failure_head([&] { h.write("c", 1); }));
    h.close();
    EXPECT_EQ(UINT32_MAX, file_size(name));
    EXPECT_EQ("ab", tail_of(name, 2));
    ::unlink(name.c_str());
}

// ------------------------------------------------------------- file streams

TEST(FileStreams, MissingDirectoryFailsWithNameAndSystemError)
{
    std::string name = scratch_path("no-such-dir/file.bin");
    std::string expected = "02-101f5 Cannot open file.\nio obj: " + name + "\n" + syserr(ENOENT);
    // The three stream classes must give the same text, so a caller cannot tell from the error
    // which one failed to open the file.
    EXPECT_EQ(expected, failure([&] { FileStreamOutput out(name); }));
    EXPECT_EQ(expected, failure([&] { FileStreamInput in(name); }));
    EXPECT_EQ(expected, failure([&] { MMapFileStreamOutput out(name, 0x80000); }));
}

TEST(FileStreams, NamesTheSystemCannotTakeDoNotOpen)
{
    EXPECT_EQ("02-101f5 Cannot open file.\nio obj: \n" + syserr(ENOENT),
              failure([&] { FileStreamInput in(""); }));
    // A zero byte would cut the name short and open another file.
    std::string real = scratch_path("cut");
    write_file(real, "x");
    // The explicit length keeps the zero byte in the string. Read as a C string the name would end
    // at "cut", a file that exists, so opening it would wrongly succeed.
    std::string name = real + std::string("\0.txt", 5);
    EXPECT_EQ("02-101f5 Cannot open file.", failure_head([&] { FileStreamInput in(name); }));
    EXPECT_FALSE(file_exists(name));
    // A name that is not UTF-8 never reaches the system.
    std::string latin1 = scratch_path("caf\xE9.txt");
    for (auto f : std::vector<std::function<void()>>{
             [&] { FileStreamOutput out(latin1); }, [&] { FileStreamInput in(latin1); },
             [&] { MMapFileStreamOutput out(latin1, 1); }, [&] { file_size(latin1); },
             [&] { file_exists(latin1); }}) {
        // The first 29 characters are the fixed part of the message; the ICU error code after them
        // is left out of the comparison.
        EXPECT_EQ("04-50004 ICU failed with code", failure_head(f).substr(0, 29));
    }
    // Asks the system directly, since file_exists itself throws for this name.
    EXPECT_EQ(-1, ::access(latin1.c_str(), F_OK));
}

TEST(FileStreams, DirectoryIsNotAFile)
{
    // A POSIX system lets a directory be opened for reading and fails only at the read, so the
    // stream has to report EISDIR at opening. A directory left by an earlier run serves just as
    // well.
    std::string dir = scratch_path("a-directory");
    ::mkdir(dir.c_str(), 0755);
    EXPECT_EQ("02-101f5 Cannot open file.\nio obj: " + dir + "\n" + syserr(EISDIR),
              failure([&] { FileStreamInput in(dir); }));
}

TEST(FileStreams, WriteThenReadBack)
{
    std::string name = scratch_path("round-trip.bin");
    std::string data = pattern(10000);
    {
        FileStreamOutput out(name);
        out.write(data.data(), 6000);
        EXPECT_EQ(6000u, out.tell());
        out.write(data.data() + 6000, 4000);
        out.flush();
        EXPECT_EQ(10000u, out.tell());
        // Closing twice is allowed, and the destructor runs on the closed stream after that.
        out.close();
        out.close();
    }
    EXPECT_EQ(data, read_file(name));
    EXPECT_EQ(10000u, file_size(name));

    FileStreamInput in(name);
    std::string got;
    char buf[3000];
    std::uint32_t n = 0;
    std::vector<std::uint32_t> counts;
    bool more;
    // The bytes are appended before the result is tested. A file input returns true even for the
    // short last piece and false only with the read of 0 bytes, hence five reads for 10000 bytes.
    do {
        more = in.read(buf, sizeof buf, &n);
        counts.push_back(n);
        got.append(buf, n);
    } while (more);
    EXPECT_EQ(data, got);
    EXPECT_EQ((std::vector<std::uint32_t>{3000, 3000, 3000, 1000, 0}), counts);
    EXPECT_EQ(10000u, in.tell());

    // The seeks run in this order on one stream, so a relative one depends on the row before it:
    // 100 - 30 is 70. A file may be positioned beyond its end, 10000 + 5, where a memory input
    // clamps.
    const struct {
        std::int32_t offset;
        int origin;
        std::uint32_t position;
    } seeks[] = {{100, seek_begin, 100},
                 {-30, seek_current, 70},
                 {-10, seek_end, 9990},
                 {5, seek_end, 10005},
                 {0, seek_begin, 0}};
    for (const auto& s : seeks) {
        in.seek(s.offset, s.origin);
        EXPECT_EQ(s.position, in.tell()) << s.offset << " from " << s.origin;
    }
    in.seek(9990, seek_begin);
    EXPECT_TRUE(in.read(buf, 4, &n));
    EXPECT_EQ(data.substr(9990, 4), std::string(buf, n));

    // A negative target and an unknown origin are both reported as EINVAL, in the text the
    // system's own error would have.
    std::string bad_seek = "02-101fb Cannot seek in file.\nio obj: " + name + "\n" + syserr(EINVAL);
    EXPECT_EQ(bad_seek, failure([&] { in.seek(-1, seek_begin); }));
    // Origins are 0, 1 and 2 only; 3 and 4 must not reach the system, which
    // reads them as "next data" and "next hole".
    EXPECT_EQ(bad_seek, failure([&] { in.seek(0, 3); }));
    EXPECT_EQ(bad_seek, failure([&] { in.seek(0, 4); }));
}

TEST(FileStreams, WriteAfterCloseFails)
{
    std::string name = scratch_path("closed.bin");
    FileStreamOutput out(name);
    out.close();
    // A closed file stream fails with the system's EBADF and names its file, while the memory,
    // mapped and zlib outputs answer "Invalid operation".
    EXPECT_EQ("02-101f6 Cannot write to file.\nio obj: " + name + "\n" + syserr(EBADF),
              failure([&] { out.write("x", 1); }));
}

// ------------------------------------------------------------------ helpers

TEST(StreamHelpers, FileQueries)
{
    std::string file = scratch_path("query.bin");
    write_file(file, pattern(1234));
    std::string dir = scratch_path("query-dir");
    ::mkdir(dir.c_str(), 0755);
    std::string missing = scratch_path("query-missing");

    EXPECT_TRUE(file_exists(file));
    EXPECT_FALSE(is_directory(file));
    EXPECT_EQ(1234u, file_size(file));

    EXPECT_TRUE(file_exists(dir));
    EXPECT_TRUE(is_directory(dir));
    EXPECT_EQ("02-10201 Cannot get file size.\nio obj: " + dir + "\n" + syserr(EISDIR),
              failure([&] { file_size(dir); }));

    EXPECT_FALSE(file_exists(missing));
    EXPECT_FALSE(is_directory(missing));
    EXPECT_EQ("02-10201 Cannot get file size.\nio obj: " + missing + "\n" + syserr(ENOENT),
              failure([&] { file_size(missing); }));

    // Cut at the zero byte, this name would be the directory just created, and both queries would
    // answer true.
    std::string cut = dir + std::string("\0x", 2);
    EXPECT_FALSE(file_exists(cut));
    EXPECT_FALSE(is_directory(cut));
    EXPECT_EQ("02-10201 Cannot get file size.", failure_head([&] { file_size(cut); }));
}

TEST(StreamHelpers, CopyStreamWritesWhatEveryReadDelivered)
{
    std::string data = pattern(10000);
    std::string empty_file = scratch_path("empty.bin");
    write_file(empty_file, "");
    std::string full_file = scratch_path("full.bin");
    write_file(full_file, data);

    // A file input signals the end with a read of 0 bytes, a memory input
    // with its last bytes; both copies end with a write of that last read.
    struct {
        const char* what;
        boost::shared_ptr<ISeqStreamInput> in;
        std::string bytes;
        // The sizes show the 4096-byte piece of the copy: 10000 is 4096 + 4096 + 1808. The file
        // input adds the final 0 because its end is a read of its own.
        std::vector<std::uint32_t> writes;
    } cases[] = {
        {"empty file", boost::make_shared<FileStreamInput>(empty_file), "", {0}},
        {"file", boost::make_shared<FileStreamInput>(full_file), data, {4096, 4096, 1808, 0}},
        {"empty memory", make_memory_input(nullptr, 0), "", {0}},
        {"memory", make_memory_input(data.data(), 10000), data, {4096, 4096, 1808}},
    };
    for (auto& c : cases) {
        RecordingOut out;
        copy_stream(*c.in, out);
        EXPECT_EQ(c.bytes, out.bytes) << c.what;
        EXPECT_EQ(c.writes, out.writes) << c.what;
    }
}

TEST(StreamHelpers, WriteText)
{
    RecordingOut out;
    write_text(out, "%PDF-1.5\n");
    write_text(out, "");
    EXPECT_EQ("%PDF-1.5\n", out.bytes);
    // The terminating zero is not written, so the text counts 9 bytes, and an empty text still
    // makes one write call of 0 bytes.
    EXPECT_EQ((std::vector<std::uint32_t>{9, 0}), out.writes);
    EXPECT_EQ("05-10004 Null pointer.\n", failure([&] { write_text(out, nullptr); }));
}

// ----------------------------------------------------------- memory streams

TEST(MemoryStreamInput, ReadContract)
{
    const struct {
        std::uint32_t size, capacity;
        std::vector<std::uint32_t> counts;  // one per call; only the last returns false
    } cases[] = {
        {10, 4, {4, 4, 2}}, {8, 4, {4, 4}}, {3, 10, {3}}, {1, 1, {1}}, {0, 4, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + " bytes by " + std::to_string(c.capacity));
        std::string data = pattern(c.size);
        MemoryStreamInput in(data.data(), c.size, false);
        std::string got;
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            char buf[16];
            // Starting from 99, a count that read forgot to set cannot pass for a correct one, not
            // even where 0 is expected.
            std::uint32_t n = 99;
            bool more = in.read(buf, c.capacity, &n);
            // The end is reported together with the last bytes: 8 bytes by 4 take two calls, and
            // the second already returns false. A caller has to use the bytes before looking at
            // the result.
            EXPECT_EQ(i + 1 < c.counts.size(), more) << "call " << i;
            EXPECT_EQ(c.counts[i], n) << "call " << i;
            got.append(buf, n);
        }
        EXPECT_EQ(data, got);
        EXPECT_EQ(c.size, in.tell());
        // Past the end: nothing, and still false.
        char buf[4];
        std::uint32_t n = 99;
        EXPECT_FALSE(in.read(buf, sizeof buf, &n));
        EXPECT_EQ(0u, n);
        // The count pointer may be null when the caller does not need the number.
        EXPECT_FALSE(in.read(buf, sizeof buf, nullptr));
    }
}

TEST(MemoryStreamInput, OwnedDataIsReleased)
{
    std::uint8_t* bytes = new std::uint8_t[3]{1, 2, 3};
    // With true the stream takes over the array and frees it when destroyed, so the test must not
    // delete it. The array has to come from new[].
    MemoryStreamInput in(bytes, 3, true);
    std::uint8_t got[3];
    EXPECT_FALSE(in.read(got, 3, nullptr));
    EXPECT_EQ(3, got[2]);
}

TEST(MemoryStreamInput, SeekClampsToTheLastByte)
{
    // Targets act as unsigned 32-bit numbers, and one greater than the size becomes size - 1. From
    // 3, an offset of -4 wraps to 4294967295, beyond 10, and gives 9; 1 past the end is 11 and
    // gives 9 as well. Exactly 10 stays, and reading there gives nothing.
    const struct {
        std::uint32_t size;
        std::uint32_t from;
        std::int32_t offset;
        int origin;
        std::uint32_t position;
    } cases[] = {
        {10, 5, 3, seek_begin, 3},     {10, 5, 10, seek_begin, 10},  // the end itself
        {10, 5, 11, seek_begin, 9},                                  // beyond the end
        {10, 5, -1, seek_begin, 9},  // before the start wraps beyond the end
        {10, 3, 2, seek_current, 5},   {10, 3, -3, seek_current, 0}, {10, 3, -4, seek_current, 9},
        {10, 3, 100, seek_current, 9}, {10, 3, -2, seek_end, 8},     {10, 3, 1, seek_end, 9},
        {0, 0, 5, seek_begin, 0},  // empty: everything clamps to 0
        {0, 0, -5, seek_current, 0},
    };
    for (const auto& c : cases) {
        std::string data = pattern(c.size);
        MemoryStreamInput in(data.data(), c.size, false);
        in.seek(static_cast<std::int32_t>(c.from), seek_begin);
        in.seek(c.offset, c.origin);
        EXPECT_EQ(c.position, in.tell())
            << c.size << " bytes, from " << c.from << " by " << c.offset << " origin " << c.origin;
        // Reads one byte to prove that the position reported by tell is also the one the next read
        // uses.
        char byte;
        std::uint32_t n = 0;
        in.read(&byte, 1, &n);
        if (c.position < c.size) {
            EXPECT_EQ(1u, n);
            EXPECT_EQ(data[c.position], byte);
        } else {
            EXPECT_EQ(0u, n);
        }
    }
    MemoryStreamInput in("abc", 3, false);
    // An unknown origin is an argument error here; no system call is involved, so there is no
    // errno line.
    EXPECT_EQ("05-10003 Invalid argument.\n", failure([&] { in.seek(0, 3); }));
}

TEST(MemoryStreamOutput, CollectsBytes)
{
    MemoryStreamOutput out;
    EXPECT_EQ(nullptr, out.data());
    std::string data = pattern(5000);
    std::size_t at = 0;
    // The sizes add up to 5000 and mix an empty write, tiny ones and large ones, so the storage
    // has to grow at uneven points.
    for (std::uint32_t n : {0u, 1u, 2u, 3u, 1000u, 1u, 3993u}) {
        out.write(data.data() + at, n);
        at += n;
        EXPECT_EQ(at, out.tell());
        EXPECT_EQ(at, out.size());
    }
    ASSERT_EQ(5000u, out.size());
    EXPECT_EQ(data, std::string(reinterpret_cast<const char*>(out.data()), out.size()));
    out.close();
    // Closing gives up the collected bytes, so whoever needs them must take them before.
    EXPECT_EQ(nullptr, out.data());
    EXPECT_EQ("01-10001 Invalid operation.\n", failure([&] { out.write("x", 1); }));
}

// The input keeps the bytes it was made over, whatever the output does next.
TEST(MemoryStreamOutput, InputFromOutputSeesASnapshot)
{
    auto out = boost::make_shared<MemoryStreamOutput>();
    out->write("abc", 3);
    MemoryStreamInputFromOutput in(out);
    std::string more = pattern(100000);
    out->write(more.data(), static_cast<std::uint32_t>(more.size()));  // grows the array
    out->close();
    // Drops the test's own reference after close, so the input is read with the output closed and
    // its original array outgrown.
    out.reset();
    char buf[8];
    std::uint32_t n = 0;
    EXPECT_FALSE(in.read(buf, sizeof buf, &n));
    EXPECT_EQ("abc", std::string(buf, n));
    in.seek(1, seek_begin);
    EXPECT_FALSE(in.read(buf, sizeof buf, &n));
    EXPECT_EQ("bc", std::string(buf, n));

    auto closed = boost::make_shared<MemoryStreamOutput>();
    closed->write("abc", 3);
    closed->close();
    // Made over an output that is already closed, the snapshot is empty and no error is raised.
    MemoryStreamInputFromOutput empty(closed);
    EXPECT_FALSE(empty.read(buf, sizeof buf, &n));
    EXPECT_EQ(0u, n);

    EXPECT_EQ("05-10004 Null pointer.\n", failure([&] {
                  // Braces are needed: with parentheses this line would declare a function, no
                  // object would be built and nothing would be thrown.
                  MemoryStreamInputFromOutput none{boost::shared_ptr<MemoryStreamOutput>()};
              }));
}

TEST(MemoryStreamOutputFixedSize, OverflowFailsAndWritesNothing)
{
    char buffer[16];
    // The stream is given only the first 8 of 16 bytes; the # marks behind them would be
    // overwritten by a write past the capacity.
    std::memset(buffer, '#', sizeof buffer);
    MemoryStreamOutputFixedSize out(buffer, 8);
    out.write("12345", 5);
    // 5 + 4 exceeds 8, so none of the four bytes is stored, and the three that follow still fit
    // exactly.
    EXPECT_EQ("02-101f6 Cannot write to file.\n", failure([&] { out.write("6789", 4); }));
    EXPECT_EQ(5u, out.tell());
    out.write("678", 3);
    EXPECT_EQ(8u, out.tell());
    EXPECT_EQ("02-101f6 Cannot write to file.\n", failure([&] { out.write("9", 1); }));
    // A write of 0 bytes succeeds even when the buffer is full.
    out.write("", 0);
    EXPECT_EQ("12345678########", std::string(buffer, sizeof buffer));
}

// --------------------------------------------------------------------- zlib

TEST(ZLibStreamOutput, NoInputWritesNothing)
{
    RecordingOut target;
    {
        ZLibStreamOutput z(target, -1);
        z.write("", 0);
        z.flush();  // no header either: close would never finish it
        z.close();
        z.close();
        EXPECT_EQ(0u, z.tell());
    }
    EXPECT_EQ("", target.bytes);
    // One flush, two closes and the destruction add up to a single flush of the target: it is
    // passed on even with no input, and closing adds none.
    EXPECT_EQ(1, target.flushes);
}

TEST(ZLibStreamOutput, InflatesBackAndCountsBothSides)
{
    const std::string text = "BT /F1 12 Tf 72 712 Td (Hello) Tj ET\n";
    std::string repeated;
    for (int i = 0; i < 2000; ++i)
        repeated += text;
    // The levels are zlib's own: -1 is the default, 0 stores without compressing and 9 compresses
    // hardest. The patterns hardly shrink, so their output has to leave in several pieces.
    const struct {
        const char* what;
        std::string data;
        std::uint32_t chunk;
        int level;
        bool flush_twice_midway;
    } cases[] = {
        {"one line", text, 1000, -1, false},
        {"one byte at a time", text, 1, 9, false},
        {"compressible, flushed twice", repeated, 333, -1, true},
        {"incompressible, several pieces", pattern(100000), 7000, 6, true},
        {"stored", pattern(40000), 40000, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingOut target;
        ZLibStreamOutput z(target, c.level);
        std::uint32_t total = static_cast<std::uint32_t>(c.data.size());
        for (std::uint32_t at = 0; at < total; at += c.chunk) {
            z.write(c.data.data() + at, std::min(c.chunk, total - at));
            if (c.flush_twice_midway && at == 0) {
                z.flush();
                // A second sync flush without new input makes deflate report Z_BUF_ERROR, which
                // must not be taken for a failure.
                z.flush();
                // A sync flush makes what came so far decodable.
                EXPECT_EQ(c.data.substr(0, std::min(c.chunk, total)),
                          inflate_all(target.bytes, Z_SYNC_FLUSH));
            }
        }
        // tell counts the bytes handed in, not the compressed ones; those are counted by the
        // target.
        EXPECT_EQ(total, z.tell());
        z.close();
        std::size_t after_close = target.bytes.size();
        z.close();
        EXPECT_EQ(after_close, target.bytes.size());
        EXPECT_EQ(total, z.tell());
        EXPECT_EQ(target.bytes.size(), target.tell());
        EXPECT_EQ(c.data, inflate_all(target.bytes));
        // The target gets no empty writes and no piece longer than 16384 bytes.
        for (std::uint32_t w : target.writes) {
            EXPECT_GT(w, 0u);
            EXPECT_LE(w, 16384u);
        }
    }
}

TEST(ZLibStreamOutput, PooledStatesCompressAsNewOnes)
{
    // A state handed back to the pool is reset: the next stream of the same
    // level must give the bytes of a stream with a state of its own, also
    // after a stream that stopped midway, one that wrote nothing, and one of
    // another level in between.
    auto compress = [](const std::string& data, int level,
                       const std::shared_ptr<DeflatePool>& pool) {
        // The target is declared before the stream and so outlives it, which matters because the
        // stream may still write while it is being destroyed.
        RecordingOut target;
        ZLibStreamOutput z(target, level, pool);
        for (std::size_t at = 0; at < data.size(); at += 5000)
            z.write(data.data() + at,
                    static_cast<std::uint32_t>(std::min<std::size_t>(5000, data.size() - at)));
        z.close();
        return target.bytes;
    };
    const std::string texts[] = {pattern(70000, 1), std::string(30000, 'a') + pattern(3000, 2), "",
                                 pattern(100, 3), pattern(90000, 4)};
    auto pool = std::make_shared<DeflatePool>();
    // The second round starts with a pool that has already been used, so states from the first can
    // be taken up again.
    for (int round = 0; round < 2; ++round) {
        for (const std::string& t : texts) {
            for (int level : {-1, 1}) {
                const std::string pooled = compress(t, level, pool);
                EXPECT_EQ(compress(t, level, nullptr), pooled) << t.size() << " bytes";
                // Empty input gives no compressed bytes at all, and inflate_all would report that
                // as an incomplete stream.
                EXPECT_EQ(t, t.empty() ? std::string() : inflate_all(pooled));
            }
        }
        // A stream destroyed without close still finishes, and hands back.
        RecordingOut target;
        // The temporary dies at the end of this statement, so its output is complete before the
        // next line inflates it.
        ZLibStreamOutput(target, -1, pool).write("x", 1);
        EXPECT_EQ("x", inflate_all(target.bytes));
    }
    // More streams open at once than the pool keeps.
    std::vector<std::unique_ptr<RecordingOut>> targets;
    std::vector<std::unique_ptr<ZLibStreamOutput>> open;
    for (int i = 0; i < 2 * DeflatePool::k_capacity + 1; ++i) {
        targets.emplace_back(new RecordingOut);
        open.emplace_back(new ZLibStreamOutput(*targets.back(), -1, pool));
        open.back()->write(texts[3].data(), 100);
    }
    // Destroying the streams finishes their output, and it has to happen before the targets are
    // inflated below.
    open.clear();
    for (const auto& t : targets)
        EXPECT_EQ(texts[3], inflate_all(t->bytes));
}

TEST(ZLibStreamOutput, Failures)
{
    RecordingOut target;
    // zlib accepts levels from -1 to 9, so 10 makes its initialization fail.
    EXPECT_EQ("02-10226 Initialization of zlib's deflate failed.\n",
              failure([&] { ZLibStreamOutput z(target, 10); }));

    ZLibStreamOutput closed(target, -1);
    closed.write("x", 1);
    closed.close();
    EXPECT_EQ("01-10001 Invalid operation.\n", failure([&] { closed.write("y", 1); }));

    // The target's failure reaches the writer, and the compressor still
    // releases zlib's state when it dies.
    RecordingOut failing;
    failing.fail_writes = true;
    ZLibStreamOutput z(failing, -1);
    // This much data that hardly compresses has to reach the target during write itself, so the
    // failure shows there and not only at close.
    std::string data = pattern(50000);
    EXPECT_EQ("02-101f6 Cannot write to file.\n",
              failure([&] { z.write(data.data(), static_cast<std::uint32_t>(data.size())); }));
}

// ------------------------------------------------------------ caller stream

namespace {

// A caller stream whose error check can report a failure.
class CheckedStreamOut : public RefCountImpl<StreamOut> {
public:
    // The bytes are never looked at, only counted, so a test may pass memory that nobody has
    // filled. A failure is just noted here and surfaces when check_error is called.
    void write(const void*, std::uint32_t n) override
    {
        writes.push_back(n);
        failed = fail;
    }
    void close() override { ++closes; }
    void check_error() override
    {
        if (failed)
            throw exception_io_error(msg_cannot_write_file()) << errinfo_io_object("caller stream");
    }
    std::vector<std::uint32_t> writes;
    int closes = 0;
    bool fail = false;
    bool failed = false;
};

// Overrides nothing, so calls reach the base class's own write, close and check_error.
class DefaultStreamOut : public RefCountImpl<StreamOut> {};

}  // namespace

TEST(ExternalSWIGStreamOut, BlocksReachTheCaller)
{
    // Writes of up to 4096 bytes are collected, and a full block goes out only when more bytes
    // follow: 10 + 4090 gives 4096 at once and 4 at close, while 4096 alone waits for close. A
    // longer write first pushes out what is buffered and then passes in one call, as with 10 and
    // 5000.
    const struct {
        std::vector<std::uint32_t> writes;
        std::vector<std::uint32_t> before_close;  // calls the caller saw
        std::vector<std::uint32_t> after_close;
    } cases[] = {
        {{10, 4090}, {4096}, {4096, 4}},
        {{5000}, {5000}, {5000}},
        {{10, 5000}, {10, 5000}, {10, 5000}},
        {{4096}, {}, {4096}},
        {{4096, 1}, {4096}, {4096, 1}},
        {{4097}, {4097}, {4097}},
        {{3000, 3000, 3000}, {4096, 4096}, {4096, 4096, 808}},
        {{0}, {}, {}},
        {{}, {}, {}},
    };
    for (const auto& c : cases) {
        auto caller =
            boost::intrusive_ptr<testsupport::MemoryStreamOut>(new testsupport::MemoryStreamOut);
        ExternalSWIGStreamOut out(caller);
        std::string data;
        for (std::uint32_t n : c.writes) {
            std::string piece = pattern(n, static_cast<unsigned>(data.size()));
            out.write(piece.data(), n);
            data += piece;
        }
        // Bytes still waiting in the buffer are counted too.
        EXPECT_EQ(data.size(), out.tell());
        EXPECT_EQ(c.before_close, caller->writes);
        out.close();
        EXPECT_EQ(c.after_close, caller->writes);
        EXPECT_EQ(data, caller->bytes);
        EXPECT_EQ(1, caller->closes);
    }
}

TEST(ExternalSWIGStreamOut, FlushPassesBufferedBytesAndDestructionDropsThem)
{
    auto caller =
        boost::intrusive_ptr<testsupport::MemoryStreamOut>(new testsupport::MemoryStreamOut);
    {
        ExternalSWIGStreamOut out(caller);
        out.write("abc", 3);
        out.flush();
        out.flush();
        // Two flushes give one call: with an empty buffer flush does not bother the caller.
        EXPECT_EQ((std::vector<std::uint32_t>{3}), caller->writes);
        out.write("def", 3);
    }
    EXPECT_EQ("abc", caller->bytes);
    EXPECT_EQ(0, caller->closes);
}

TEST(ExternalSWIGStreamOut, CallerFailuresSurface)
{
    // A caller whose write throws: the failure shows at the call that hands
    // bytes on.
    auto throwing =
        boost::intrusive_ptr<testsupport::MemoryStreamOut>(new testsupport::MemoryStreamOut);
    throwing->write_fails = true;
    ExternalSWIGStreamOut out(throwing);
    // Three bytes only go into the buffer, so the caller is not called yet and its failure waits
    // for close.
    out.write("abc", 3);
    EXPECT_EQ("02-101f6 Cannot write to file.\n", failure([&] { out.close(); }));
    std::string big = pattern(5000);
    // After the failed close a long write still goes to the caller and brings back the caller's
    // error, not "Invalid operation".
    EXPECT_EQ("02-101f6 Cannot write to file.\n", failure([&] { out.write(big.data(), 5000); }));

    // A caller that reports through its error check.
    auto checked = boost::intrusive_ptr<CheckedStreamOut>(new CheckedStreamOut);
    checked->fail = true;
    ExternalSWIGStreamOut out2(checked);
    // The caller's write returned normally here, so the exception comes from its check_error, and
    // its text arrives unchanged, object name included.
    EXPECT_EQ("02-101f6 Cannot write to file.\nio obj: caller stream\n",
              failure([&] { out2.write(big.data(), 5000); }));

    EXPECT_EQ("05-10004 Null pointer.\n",
              failure([&] { ExternalSWIGStreamOut none{boost::intrusive_ptr<StreamOut>()}; }));
}

TEST(ExternalSWIGStreamOut, RefusesToCountPastFourGiB)
{
    // Two gigabytes of address space that nobody touches: the caller stream
    // only counts.
    const std::size_t two_gib = std::size_t(1) << 31;
    void* p =
        ::mmap(nullptr, two_gib, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    ASSERT_NE(MAP_FAILED, p);
    auto caller = boost::intrusive_ptr<CheckedStreamOut>(new CheckedStreamOut);
    ExternalSWIGStreamOut out(caller);
    // 2147483648 + 2147483646 is 4294967294, one below UINT32_MAX. Both writes are longer than the
    // buffer and pass straight through, so the pages are not read on the way. Two more bytes are
    // then refused as a whole, and a single one still fits.
    out.write(p, static_cast<std::uint32_t>(two_gib));
    out.write(p, static_cast<std::uint32_t>(two_gib - 2));
    EXPECT_EQ("02-101f6 Cannot write to file.\n", failure([&] { out.write(p, 2); }));
    out.write(p, 1);
    EXPECT_EQ(UINT32_MAX, out.tell());
    EXPECT_EQ("02-101f6 Cannot write to file.\n", failure([&] { out.write(p, 1); }));
    ::munmap(p, two_gib);
}

TEST(StreamOut, DefaultOperationsAreNotImplemented)
{
    auto s = boost::intrusive_ptr<DefaultStreamOut>(new DefaultStreamOut);
    EXPECT_EQ("06-1000a Virtual function StreamOut::write() not implemented.\n",
              failure([&] { s->write("x", 1); }));
    EXPECT_EQ("06-1000a Virtual function StreamOut::close() not implemented.\n",
              failure([&] { s->close(); }));
    // Unlike write and close, the default check_error does nothing, so this call must not throw.
    s->check_error();
}

// Writing after close is a caller's mistake each stream reports instead of
// touching released memory.
TEST(Streams, WriteAfterCloseIsRefused)
{
    // Declared first so that it outlives the compressor, which writes to it until destroyed.
    RecordingOut target;
    auto mem = boost::make_shared<MemoryStreamOutput>();
    auto mmap_out = boost::make_shared<MMapFileStreamOutput>(scratch_path("after-close.bin"), 1);
    auto zlib = boost::make_shared<ZLibStreamOutput>(target, -1);
    // The streams are driven through their common interface and must give the same error text,
    // whatever each one released on closing.
    for (ISeqStreamOutputControl* s :
         std::vector<ISeqStreamOutputControl*>{mem.get(), mmap_out.get(), zlib.get()}) {
        s->write("abc", 3);
        s->close();
        EXPECT_EQ("01-10001 Invalid operation.\n", failure([&] { s->write("d", 1); }));
    }
    // The refused write must not have changed the mapped file, which was cut to 3 bytes at close.
    EXPECT_EQ("abc", read_file(scratch_path("after-close.bin")));
}
