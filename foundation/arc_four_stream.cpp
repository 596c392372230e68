/*
 * Encrypts a byte stream with RC4 and passes it to a target in pieces that fit buffer_. The
 * keystream position lives in ctx_ and moves on with each piece, so how the input is split does
 * not alter the output. crypt does the same for one buffer, without a target.
 */
#include "foundation/arc_four_stream.h"

#include "foundation/messages.h"

namespace kest {
namespace kstd {

ArcFourStream::ArcFourStream(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target)
{
    rekey(key, key_bits, target);
}

ArcFourStream::~ArcFourStream()
{
    // The state is the key in another form: leave none of it behind.
    volatile std::uint8_t* p = reinterpret_cast<volatile std::uint8_t*>(&ctx_);
    // Writes through a volatile pointer are kept even though the object is about to die.
    for (std::size_t k = 0; k < sizeof(ctx_); ++k)
        p[k] = 0;
}

void ArcFourStream::rekey(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target)
{
    // A refused key throws here, before the target is replaced.
    schedule(key, key_bits);
    target_ = &target;
}

void ArcFourStream::schedule(const std::uint8_t* key, unsigned key_bits)
{
    // Counts whole bytes: 40 bits give 5.
    const unsigned n = key_bits / 8;
    if (n < ARCFOUR_MIN_KEY_SIZE || n > ARCFOUR_MAX_KEY_SIZE || !key)
        throw exception_internal_error();
    arcfour_set_key(&ctx_, n, key);
}

void ArcFourStream::write(const void* data, std::uint32_t n)
{
    if (!target_)
        throw exception_invalid_operation();
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    while (n) {
        const std::uint32_t piece = n < k_buffer_size ? n : k_buffer_size;
        arcfour_crypt(&ctx_, piece, buffer_, p);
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
    // RC4 XORs data with the keystream, so the same call also decrypts.
    arcfour_crypt(&cipher.ctx_, n, data, data);
}

}  // namespace kstd
}  // namespace kest
