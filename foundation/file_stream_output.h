// Unbuffered output to a named file.
#ifndef FOLVANE_FOUNDATION_FILE_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_FILE_STREAM_OUTPUT_H

#include "foundation/file_handle.h"
#include "foundation/stream_interfaces.h"

#include <string>

namespace kest {
namespace kstd {

class FileStreamOutput : public ISeqStreamOutputControl {
public:
    // Creates the file or truncates it (others may read it meanwhile).
    // Raises err_io_error "Cannot open file." with the name and errno.
    // owner_only is for contents that are secret: a new file is readable
    // and writable by its owner alone, and an existing one loses its group
    // and other permissions before anything is written.
    explicit FileStreamOutput(const std::string& name, bool owner_only = false);
    // Closes the file when close() did not, ignoring a failure: a caller that
    // must know that the bytes reached the file calls close() itself.
    ~FileStreamOutput() override;

    // One system write of the whole block at the end of what was written.
    // Raises "Cannot write to file." (also when the file would grow past
    // 4 GiB - 1 bytes).
    void write(const void* data, std::uint32_t n) override;
    // The file position. Raises "Cannot seek in file.".
    std::uint32_t tell() const override;
    // Writes the system's buffers to the device. Raises "Cannot flush file.".
    void flush() override;
    // Raises "Cannot close file."; the stream is closed afterwards in any
    // case, and a second call does nothing.
    void close() override;

private:
    file_handle handle_;
    bool closed_;
};

}  // namespace kstd
}  // namespace kest

#endif
