// Input from a named file. Its size is file_size(name) (stream_helpers.h).
#ifndef FOLVANE_FOUNDATION_FILE_STREAM_INPUT_H
#define FOLVANE_FOUNDATION_FILE_STREAM_INPUT_H

#include "foundation/file_handle.h"
#include "foundation/stream_interfaces.h"

#include <string>

namespace kest {
namespace kstd {

class FileStreamInput : public IStreamInput {
public:
    // Opens an existing file for reading (others may read it meanwhile).
    // Raises err_io_error "Cannot open file." with the name and errno, also
    // for a directory.
    explicit FileStreamInput(const std::string& name);
    ~FileStreamInput() override;

    // One system read; returns true when it delivered at least one byte, so
    // the end shows as a last call that delivers 0 bytes. Raises "Cannot read
    // from file.".
    bool read(void* buffer, std::uint32_t capacity, std::uint32_t* count) override;
    // The file position. Raises "Cannot seek in file.", also for a position
    // past 4 GiB - 1.
    std::uint32_t tell() const override;
    // origin 0 from the current position, 1 from the end, 2 from the
    // beginning. Raises "Cannot seek in file." for another origin or a
    // position before the start.
    void seek(std::int32_t offset, int origin) override;
    // Closes the file; reads afterwards fail. Raises "Cannot close file.".
    void close();

private:
    file_handle handle_;
    bool closed_;
};

}  // namespace kstd
}  // namespace kest

#endif
