// Helpers over the streams and the file system.
#ifndef FOLVANE_FOUNDATION_STREAM_HELPERS_H
#define FOLVANE_FOUNDATION_STREAM_HELPERS_H

#include "foundation/stream_interfaces.h"

#include <cstdint>
#include <string>

namespace kest {
namespace kstd {

// Copies every byte of input into output through a 4096-byte buffer. Every
// read is followed by a write of what it delivered, the last read's too, so an
// empty input gives one write of 0 bytes. Raises what the streams raise.
void copy_stream(ISeqStreamInput& input, ISeqStreamOutput& output);

// Reads into buffer until n bytes arrived or the input ends (a file input
// may deliver less than asked of one read); returns the count. Raises what
// the stream raises.
std::uint32_t read_up_to(ISeqStreamInput& input, void* buffer, std::uint32_t n);

// Writes the bytes of text without its terminating zero. Raises
// err_invalid_value "Null pointer." for a null text.
void write_text(ISeqStreamOutput& output, const char* text);

// The file-system queries take UTF-8 names and raise err_invalid_input 50004
// for a name that is not UTF-8.

// True when something exists at the path name, a directory included.
bool file_exists(const std::string& name);
// True when name is an existing directory.
bool is_directory(const std::string& name);
// The size of the file name. Raises err_io_error "Cannot get file
// size." with the name and errno when the system cannot tell it, or the path
// is a directory.
std::uint64_t file_size(const std::string& name);

}  // namespace kstd
}  // namespace kest

#endif
