// Output to a named file through a sliding window in memory, so that
// writing a document costs a memory copy. The file grows by the bytes each
// window holds when it moves on, and is cut to the bytes written when the
// stream closes.
//
// The window is memory of the process, from the heap (so that the next
// document reuses it without page faults), and its bytes go to their place
// in the file with pwrite when it moves on, is flushed or closed. A shared
// mapping of the file itself would take a page fault for every 4 KiB it
// receives, and the kernel would clear each page before the copy: about
// four times the cost of the whole write (and a full disk would surface as
// SIGBUS instead of an error). Nothing is reserved ahead of the data: a
// small document fits under a small file-size limit or in a nearly full
// file system.
//
// Outputs that are not regular files (a FIFO, a character device such as
// /dev/null, standard output through /dev/stdout) have no positions: the
// window is then a buffer whose bytes go out with plain sequential writes,
// and the end is not cut.
#ifndef FOLVANE_FOUNDATION_MMAP_FILE_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_MMAP_FILE_STREAM_OUTPUT_H

#include "foundation/file_handle.h"
#include "foundation/stream_interfaces.h"

#include <cstdint>
#include <string>

namespace kest {
namespace kstd {

class MMapFileStreamOutput : public ISeqStreamOutputControl {
public:
    // Creates the file or truncates it, for writing, and takes the first
    // window. The window is requested_view_size rounded up to a multiple of
    // the system's page size (one page at least). Raises err_io_error "Cannot
    // open file." or "Cannot map file to memory." (no memory for the window)
    // with the name and errno.
    MMapFileStreamOutput(const std::string& name, std::uint32_t requested_view_size);

    // For tests of the 4 GiB limit: the stream starts as if start.offset
    // bytes had been written already; on disk they are a hole of zeros.
    struct start_at {
        std::uint32_t offset;
    };
    MMapFileStreamOutput(const std::string& name, std::uint32_t requested_view_size,
                         start_at start);

    // Closes the stream when close() did not, ignoring any failure.
    ~MMapFileStreamOutput() override;

    // Copies the bytes into the window, moving the window on as it fills.
    // Raises "Cannot write to file." before writing anything when the file
    // would grow past 4 GiB - 1 bytes, "Cannot write to file." when the
    // window's bytes cannot go to the file, and err_invalid_operation after
    // close().
    void write(const void* data, std::uint32_t n) override;
    // Bytes written so far.
    std::uint32_t tell() const override;
    // Writes what the window holds to the file. Raises "Cannot flush file.".
    void flush() override;
    // Writes what the window holds, releases it, cuts the file to the bytes
    // written and closes it. Raises "Cannot write to file.", "Cannot seek in
    // file." or "Cannot close file.". A second call does nothing.
    void close() override;

    // The size of the window in bytes.
    std::uint32_t view_size() const { return view_size_; }
    // Whether the output is a regular file (written by position) rather
    // than a FIFO or a device (written in sequence).
    bool positioned() const { return positioned_; }

private:
    // Writes the window's bytes from stored_ up to offset_ to the file.
    void store(const msg_info& failure);

    std::string name_;
    file_handle handle_;
    std::uint8_t* view_;
    std::uint32_t offset_;
    std::uint32_t view_size_;
    std::uint32_t view_base_;
    std::uint32_t stored_;  // bytes of the window already in the file
    bool positioned_;
};

}  // namespace kstd
}  // namespace kest

#endif
