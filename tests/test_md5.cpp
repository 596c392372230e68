/*
 * Checks the MD5 class in two ways: one-shot digests against published vectors, and a digest fed
 * in two pieces against the one-shot digest of the same text. Both compare lowercase hex strings
 * built by a small helper, so a failure prints readable digests. The piecewise path needs its
 * updates in text order, with final after the last one.
 */
#include "foundation/md5.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using kest::kstd::MD5;

namespace {

std::string hex(const std::uint8_t d[16])
{
    // Each snprintf writes two digits and a terminator that the next one overwrites; the last
    // terminator lands in buf[32].
    char buf[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(buf + 2 * i, 3, "%02x", d[i]);
    return buf;
}

struct vector_case {
    const char* input;
    const char* digest;
};

// The test suite of RFC 1321, appendix A.5.
const vector_case k_rfc1321[] = {
    {"", "d41d8cd98f00b204e9800998ecf8427e"},
    {"a", "0cc175b9c0f1b6a831c399e269772661"},
    {"abc", "900150983cd24fb0d6963f7d28e17f72"},
    {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
    {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
     "d174ab98d277d9f5a5611c2c9f419d9f"},
    {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
     "57edf4a22be3c955ac49da2e2107b67a"},
};

}  // namespace

TEST(MD5, MatchesRfc1321Vectors)
{
    for (const auto& c : k_rfc1321) {
        std::uint8_t d[16];
        MD5::digest(c.input, std::string(c.input).size(), d);
        EXPECT_EQ(c.digest, hex(d)) << '"' << c.input << '"';
    }
}

TEST(MD5, PiecewiseUpdatesEqualOneUpdate)
{
    // Split points around the 64-byte block and the 56-byte padding limit.
    std::string text(200, 'x');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = static_cast<char>('a' + i % 26);
    std::uint8_t whole[16];
    MD5::digest(text.data(), text.size(), whole);
    // A split at 64 gives the first update exactly one block and the second the other 136 bytes.
    for (std::size_t split : {1u, 55u, 56u, 63u, 64u, 65u, 128u, 199u}) {
        MD5 m;
        m.update(text.data(), split);
        m.update(text.data() + split, text.size() - split);
        std::uint8_t d[16];
        m.final(d);
        EXPECT_EQ(hex(whole), hex(d)) << "split at " << split;
    }
}
