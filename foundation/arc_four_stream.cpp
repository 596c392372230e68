#include "foundation/arc_four_stream.h"

#include "foundation/messages.h"

#include <cstring>

namespace kest {
namespace kstd {

ArcFourStream::ArcFourStream(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target)
{
    rekey(key, key_bits, target);
}

ArcFourStream::~ArcFourStream()
{
    // The state is the key in another form: leave none of it behind.
    volatile std::uint8_t* p = state_;
    for (std::size_t k = 0; k < sizeof state_; ++k)
        p[k] = 0;
}

void ArcFourStream::rekey(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target)
{
    schedule(key, key_bits);
    target_ = &target;
}

void ArcFourStream::schedule(const std::uint8_t* key, unsigned key_bits)
{
    const unsigned n = key_bits / 8;
    if (n == 0 || n > 256 || !key)
        throw exception_internal_error();
    for (unsigned k = 0; k < 256; ++k)
        state_[k] = static_cast<std::uint8_t>(k);
    std::uint8_t j = 0;
    for (unsigned k = 0; k < 256; ++k) {
        j = static_cast<std::uint8_t>(j + state_[k] + key[k % n]);
        std::uint8_t t = state_[k];
        state_[k] = state_[j];
        state_[j] = t;
    }
    i_ = 0;
    j_ = 0;
}

void ArcFourStream::apply(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    std::uint8_t i = i_, j = j_;
    for (std::size_t k = 0; k < n; ++k) {
        i = static_cast<std::uint8_t>(i + 1);
        const std::uint8_t si = state_[i];
        j = static_cast<std::uint8_t>(j + si);
        const std::uint8_t sj = state_[j];
        state_[i] = sj;
        state_[j] = si;
        out[k] = static_cast<std::uint8_t>(in[k] ^ state_[static_cast<std::uint8_t>(si + sj)]);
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
        apply(p, buffer_, piece);
        target_->write(buffer_, piece);
        p += piece;
        n -= piece;
    }
}

void ArcFourStream::crypt(const std::uint8_t* key, unsigned key_bits, std::uint8_t* data,
                          std::size_t n)
{
    ArcFourStream cipher;
    cipher.schedule(key, key_bits);
    cipher.apply(data, data, n);
}

}  // namespace kstd
}  // namespace kest
