// MD5 message digest (RFC 1321), computed by Nettle. Used for the file
// identifier, the standard security handler and typeface fingerprints.
#ifndef FOLVANE_FOUNDATION_MD5_H
#define FOLVANE_FOUNDATION_MD5_H

#include <nettle/md5.h>

#include <cstddef>
#include <cstdint>

namespace kest {
namespace kstd {

class MD5 {
public:
    MD5();
    void update(const void* data, std::size_t n);
    // Writes the 16-byte digest; the object must not be updated afterwards.
    void final(std::uint8_t digest[16]);

    static void digest(const void* data, std::size_t n, std::uint8_t out[16]);

private:
    md5_ctx ctx_;
};

}  // namespace kstd
}  // namespace kest

#endif
