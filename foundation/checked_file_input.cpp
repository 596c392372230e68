/*
 * Detects whether a file still holds the bytes it had when its fingerprint was taken.
 * fingerprint_file reads the file once for its size and SHA-256. CheckedFileInput then hashes the
 * bytes as its caller reads them, with hashed_ marking how far from the start the hash has come.
 * Seeks may leave gaps or repeat bytes, so read fills the gaps and skips repeats to keep the hash
 * in file order. verify hashes the rest and compares.
 */
#include "foundation/checked_file_input.h"

#include "foundation/messages.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace kest {
namespace kstd {

namespace {

// The size of the open file; changed() unless it is a regular file.
std::uint64_t regular_size(const file_handle& h, file_changed_fn changed)
{
    struct stat st;
    // The callers of changed() rely on it to throw: st is not filled in when fstat fails.
    if (::fstat(h.descriptor(), &st) != 0 || !S_ISREG(st.st_mode))
        changed();
    return static_cast<std::uint64_t>(st.st_size);
}

const std::uint32_t k_chunk = 65536;

}  // namespace

Sha256::Sha256()
{
    sha256_init(&ctx_);
}

Sha256::~Sha256() = default;

void Sha256::update(const void* data, std::size_t n)
{
    sha256_update(&ctx_, n, static_cast<const std::uint8_t*>(data));
}

void Sha256::final(std::uint8_t digest[32])
{
    // Nettle starts the context again after the digest.
    sha256_digest(&ctx_, SHA256_DIGEST_SIZE, digest);
}

bool file_fingerprint::operator==(const file_fingerprint& o) const
{
    return size == o.size && std::memcmp(digest, o.digest, sizeof digest) == 0;
}

file_fingerprint fingerprint_file(const std::string& name, file_changed_fn changed)
{
    file_handle h(name, open_read, share_read);
    file_fingerprint f;
    struct stat st;
    // A pipe or a device gives other bytes on each read.
    if (::fstat(h.descriptor(), &st) != 0 || !S_ISREG(st.st_mode))
        throw exception_io_error(msg_cannot_read_file());
    const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
    Sha256 hash;
    std::vector<std::uint8_t> buf(k_chunk);
    std::uint64_t total = 0;
    for (;;) {
        const std::uint32_t n = h.read(buf.data(), k_chunk);
        if (n == 0)
            break;
        hash.update(buf.data(), n);
        total += n;
    }
    // Bytes read are held against the size taken before reading, which shows a file that grew or
    // shrank meanwhile.
    if (total != size)
        changed();
    f.size = total;
    hash.final(f.digest);
    return f;
}

CheckedFileInput::CheckedFileInput(const std::string& name, const file_fingerprint& expected,
                                   file_changed_fn changed)
    : handle_(name, open_read, share_read), expected_(expected), changed_(changed)
{
    // A differing size is found here without reading any content.
    if (regular_size(handle_, changed_) != expected_.size)
        changed_();
}

bool CheckedFileInput::read(void* buffer, std::uint32_t capacity, std::uint32_t* count)
{
    const std::uint64_t at = handle_.tell();
    if (at > hashed_) {
        // The caller has skipped ahead, and SHA-256 takes bytes only in order, so the gap is
        // hashed first.
        hash_up_to(at);
        // The file ended before the position read from.
        if (hashed_ < at)
            changed_();
    }
    const std::uint32_t got = capacity == 0 ? 0 : handle_.read(buffer, capacity);
    if (count)
        *count = got;
    const std::uint64_t end = at + got;
    if (end > expected_.size)
        changed_();
    if (end > hashed_) {
        // Only bytes beyond hashed_ are new. With hashed_ 100, a read of 100 bytes at 60 ends at
        // 160: the first 40 are skipped and 60 are hashed.
        const std::uint64_t skip = hashed_ - at;
        hash_.update(static_cast<const std::uint8_t*>(buffer) + skip,
                     static_cast<std::size_t>(end - hashed_));
        hashed_ = end;
    }
    return got > 0;
}

std::uint32_t CheckedFileInput::tell() const
{
    return handle_.tell();
}

void CheckedFileInput::seek(std::int32_t offset, int origin)
{
    handle_.seek(offset, origin);
}

void CheckedFileInput::hash_up_to(std::uint64_t end)
{
    // Kept so that the caller's next read continues where it was.
    const std::uint32_t position = handle_.tell();
    handle_.seek(static_cast<std::int64_t>(hashed_), seek_begin);
    std::vector<std::uint8_t> buf(k_chunk);
    while (hashed_ < end) {
        // The minimum is taken in 64 bits, so narrowing cannot cut a large remainder; the result
        // is at most k_chunk.
        const std::uint32_t want =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(k_chunk, end - hashed_));
        const std::uint32_t n = handle_.read(buf.data(), want);
        if (n == 0)
            break;
        hash_.update(buf.data(), n);
        hashed_ += n;
    }
    handle_.seek(position, seek_begin);
}

void CheckedFileInput::verify()
{
    // Asks for one byte more than expected: a file that has grown then yields a larger size and
    // fails the comparison, while an unchanged one simply ends.
    hash_up_to(expected_.size + 1);
    file_fingerprint got;
    got.size = hashed_;
    hash_.final(got.digest);
    // final has restarted the hash, so the count must restart with it; another verify reads the
    // file from the beginning.
    hashed_ = 0;
    if (got != expected_)
        changed_();
}

void verify_input(ISeqStreamInput& input)
{
    if (CheckedFileInput* checked = dynamic_cast<CheckedFileInput*>(&input))
        checked->verify();
}

}  // namespace kstd
}  // namespace kest
