/*
 * Applies the RC4 stream cipher to bytes on their way to another output stream, or in place to a
 * buffer. Keying builds a permutation of 0 to 255, and each output byte then advances two indices
 * and swaps two entries. Since the keystream is combined by XOR, the same operation encrypts and
 * decrypts.
 */
#include "foundation/arc_four_stream.h"

#include "foundation/messages.h"

#include <cstring>

#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "the keystream words are applied as little-endian bytes"
#endif

namespace kest {
namespace kstd {

ArcFourStream::ArcFourStream(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target)
{
    rekey(key, key_bits, target);
}

ArcFourStream::~ArcFourStream()
{
    // The state is the key in another form: leave none of it behind.
    volatile std::uint32_t* p = state_;
    for (std::size_t k = 0; k < 256; ++k)
        p[k] = 0;
}

void ArcFourStream::rekey(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target)
{
    // A rejected key throws here, before the permutation or the target has changed.
    schedule(key, key_bits);
    target_ = &target;
}

void ArcFourStream::schedule(const std::uint8_t* key, unsigned key_bits)
{
    // Whole bytes only: 40 bits give n = 5, and the key then repeats, so k = 7 uses key[2].
    const unsigned n = key_bits / 8;
    if (n == 0 || n > 256 || !key)
        throw exception_internal_error();
    for (unsigned k = 0; k < 256; ++k)
        state_[k] = k;
    std::uint32_t j = 0;
    for (unsigned k = 0; k < 256; ++k) {
        j = (j + state_[k] + key[k % n]) & 0xFF;
        const std::uint32_t t = state_[k];
        state_[k] = state_[j];
        state_[j] = t;
    }
    i_ = 0;
    j_ = 0;
}

void ArcFourStream::apply(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    // Work on local copies of the indices; storing them back at the end lets the next call
    // continue the keystream, so splitting the data differently gives the same output.
    std::uint32_t i = i_, j = j_;
    std::uint32_t* const s = state_;
    std::size_t k = 0;
    // Four bytes of keystream at a time, applied as one word (byte b of the
    // word is byte b in memory).
    for (; k + 4 <= n; k += 4) {
        std::uint32_t keystream = 0;
        for (unsigned b = 0; b < 4; ++b) {
            i = (i + 1) & 0xFF;
            const std::uint32_t si = s[i];
            j = (j + si) & 0xFF;
            const std::uint32_t sj = s[j];
            s[i] = sj;
            s[j] = si;
            keystream |= (s[(si + sj) & 0xFF] & 0xFF) << (8 * b);
        }
        std::uint32_t w;
        // The copy allows unaligned data, and reading the word before storing it lets in and out
        // be the same buffer.
        std::memcpy(&w, in + k, 4);
        w ^= keystream;
        std::memcpy(out + k, &w, 4);
    }
    // The last one to three bytes: with n = 10 the word loop covers 0 to 7 and this one 8 and 9.
    for (; k < n; ++k) {
        i = (i + 1) & 0xFF;
        const std::uint32_t si = s[i];
        j = (j + si) & 0xFF;
        const std::uint32_t sj = s[j];
        s[i] = sj;
        s[j] = si;
        out[k] = static_cast<std::uint8_t>(in[k] ^ s[(si + sj) & 0xFF]);
    }
    i_ = i;
    j_ = j;
}

void ArcFourStream::write(const void* data, std::uint32_t n)
{
    if (!target_)
        throw exception_invalid_operation();
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    while (n) {
        const std::uint32_t piece = n < k_buffer_size ? n : k_buffer_size;
        // The caller's data is const, so the result goes through buffer_ in pieces.
        apply(p, buffer_, piece);
        target_->write(buffer_, piece);
        p += piece;
        n -= piece;
    }
}

void ArcFourStream::crypt(const std::uint8_t* key, unsigned key_bits, std::uint8_t* data,
                          std::size_t n)
{
    // This local cipher needs no target, and its destructor wipes the key state on return.
    ArcFourStream cipher;
    cipher.schedule(key, key_bits);
    cipher.apply(data, data, n);
}

}  // namespace kstd
}  // namespace kest
