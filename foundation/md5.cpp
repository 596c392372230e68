/*
 * Hashes bytes piecewise through one Nettle context, which carries the state between calls.
 */
#include "foundation/md5.h"

namespace kest {
namespace kstd {

MD5::MD5() { md5_init(&ctx_); }

void MD5::update(const void* data, std::size_t n)
{
    md5_update(&ctx_, n, static_cast<const std::uint8_t*>(data));
}

void MD5::final(std::uint8_t digest[16]) { md5_digest(&ctx_, MD5_DIGEST_SIZE, digest); }

void MD5::digest(const void* data, std::size_t n, std::uint8_t out[16])
{
    // A local context per call keeps one-shot digests independent of each other.
    MD5 m;
    m.update(data, n);
    m.final(out);
}

}  // namespace kstd
}  // namespace kest
