// CheckedFileInput: input from a file that the library read before and
// reads again (an image or a profile read at load and when the document is
// written). The first read records the file's size and SHA-256
// (file_fingerprint); every later input proves, while it is read, that the
// file still holds those bytes, so that a file cut, emptied, overwritten or
// renamed over after its load gives an error, never other bytes in the
// document.
#ifndef FOLVANE_FOUNDATION_CHECKED_FILE_INPUT_H
#define FOLVANE_FOUNDATION_CHECKED_FILE_INPUT_H

#include "foundation/file_handle.h"
#include "foundation/stream_interfaces.h"

#include <nettle/sha2.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kest {
namespace kstd {

// The size and SHA-256 of a file's content.
struct file_fingerprint {
    std::uint64_t size = 0;
    std::uint8_t digest[32] = {};

    bool operator==(const file_fingerprint& o) const;
    bool operator!=(const file_fingerprint& o) const { return !(*this == o); }
};

// Raised when a file no longer holds the bytes of its fingerprint; each
// reader raises its format's catalogued error.
typedef void (*file_changed_fn)();

// Reads the whole of a regular file once. Raises as file_handle, and
// changed() for a file that is no regular file or whose size changes while
// it is read.
file_fingerprint fingerprint_file(const std::string& name, file_changed_fn changed);

// SHA-256, computed by Nettle.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;
    void update(const void* data, std::size_t n);
    // Writes the digest and starts again.
    void final(std::uint8_t digest[32]);

private:
    sha256_ctx ctx_;
};

class CheckedFileInput : public IStreamInput {
public:
    // Opens the file and compares its size with the fingerprint's: raises
    // changed() at once when they differ.
    CheckedFileInput(const std::string& name, const file_fingerprint& expected,
                     file_changed_fn changed);

    // As FileStreamInput; a read past the fingerprint's size raises
    // changed().
    bool read(void* buffer, std::uint32_t capacity, std::uint32_t* count) override;
    std::uint32_t tell() const override;
    void seek(std::int32_t offset, int origin) override;

    // Reads what the caller did not and raises changed() unless the bytes
    // are those of the fingerprint. The bytes a caller read twice are
    // counted once, in the order of the file.
    void verify();

private:
    // Hashes the bytes from hashed_ up to end, reading them when the
    // caller has not.
    void hash_up_to(std::uint64_t end);

    file_handle handle_;
    file_fingerprint expected_;
    file_changed_fn changed_;
    Sha256 hash_;
    std::uint64_t hashed_ = 0;
};

// CheckedFileInput::verify for an input that is one, nothing for others.
void verify_input(ISeqStreamInput& input);

}  // namespace kstd
}  // namespace kest

#endif
