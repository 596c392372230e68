/*
 * Encrypts the strings and stream data of one indirect object at a time, with a key derived from
 * the object's number. object_start sets that number; the first write after a cipher run has ended
 * derives the key and starts RC4 or AES into the top target, and drop_cipher ends the run. A
 * string is bracketed by begin_data, which pushes its target, and end_data or abandon_data, which
 * pop it. stream_cipher instead hands out key and vector for data encrypted elsewhere.
 */
#include "pdf/objects/encryption_stream.h"

#include "foundation/md5.h"
#include "foundation/messages.h"
#include "pdf/objects/indirect_object.h"
#include "pdf/objects/stream_pipeline.h"

#include <cstring>

namespace kest {
namespace pdf {

EncryptionStream::EncryptionStream(kstd::ISeqStreamOutput& output, ISecurityHandler& handler)
    : handler_(handler)
{
    targets_.push_back(&output);
}

EncryptionStream::~EncryptionStream() = default;

void EncryptionStream::object_start(IIndirectObject& obj)
{
    drop_cipher();
    number_ = obj.object_number();
    generation_ = obj.generation_number();
    exempt_ = &obj == &handler_.encrypt_dictionary();
}

void EncryptionStream::object_end()
{
    drop_cipher();
    number_ = -1;
    generation_ = -1;
    exempt_ = false;
}

void EncryptionStream::push_target(kstd::ISeqStreamOutput& target)
{
    targets_.push_back(&target);
}

void EncryptionStream::pop_target()
{
    // The document's output stays at the bottom.
    if (targets_.size() > 1)
        targets_.pop_back();
}

void EncryptionStream::drop_cipher()
{
    if (!running_)
        return;
    // Cleared before finish, so that if finish throws, the next drop_cipher does not try to end
    // the same run again.
    running_ = false;
    if (handler_.aes())
        aes_.finish();
}

int EncryptionStream::object_key(std::uint8_t digest[16])
{
    if (number_ < 0)
        throw exception_invalid_operation();
    // Algorithm 3.1: MD5 of the file key, the low three bytes of the object
    // number and the low two of the generation (least significant first),
    // and for AES the bytes "sAlT"; the object key is the first n + 5 bytes
    // of the digest, at most 16.
    const int n = handler_.key_length() / 8;
    const std::uint32_t num = static_cast<std::uint32_t>(number_);
    const std::uint32_t gen = static_cast<std::uint32_t>(generation_);
    // Room for a file key of at most 16 bytes, 5 bytes of object and generation number and the 4
    // AES bytes.
    std::uint8_t material[16 + 5 + 4];
    std::memcpy(material, handler_.key(), static_cast<std::size_t>(n));
    std::uint8_t* p = material + n;
    *p++ = static_cast<std::uint8_t>(num);
    *p++ = static_cast<std::uint8_t>(num >> 8);
    *p++ = static_cast<std::uint8_t>(num >> 16);
    *p++ = static_cast<std::uint8_t>(gen);
    *p++ = static_cast<std::uint8_t>(gen >> 8);
    if (handler_.aes()) {
        std::memcpy(p, "sAlT", 4);
        p += 4;
    }
    kstd::MD5::digest(material, static_cast<std::size_t>(p - material), digest);
    explicit_bzero(material, sizeof material);
    // A 40-bit file key gives n = 5 and a 10-byte object key; 128 bits give n = 16, and 21 is cut
    // to 16.
    return n + 5 < 16 ? n + 5 : 16;
}

void EncryptionStream::start_cipher()
{
    std::uint8_t digest[16];
    const int length = object_key(digest);
    if (handler_.aes()) {
        std::uint8_t iv[16];
        handler_.next_iv(iv);
        aes_.start(digest, iv, *targets_.back());
    } else {
        rc4_.rekey(digest, static_cast<unsigned>(8 * length), *targets_.back());
    }
    running_ = true;
    explicit_bzero(digest, sizeof digest);
}

void EncryptionStream::stream_cipher(StreamCipher& cipher)
{
    drop_cipher();
    const int length = object_key(cipher.key);
    cipher.on = true;
    cipher.aes = handler_.aes();
    cipher.key_bits = static_cast<unsigned>(8 * length);
    if (cipher.aes)
        handler_.next_iv(cipher.iv);
}

void EncryptionStream::write(const void* data, std::uint32_t n)
{
    if (!running_)
        start_cipher();
    if (handler_.aes())
        aes_.write(data, n);
    else
        rc4_.write(data, n);
}

kstd::ISeqStreamOutput& EncryptionStream::begin_data(kstd::ISeqStreamOutput& target)
{
    // A running cipher keeps the target it was started with, so it must end before the new target
    // can take effect.
    drop_cipher();
    push_target(target);
    return *this;
}

void EncryptionStream::end_data()
{
    // An empty AES string still gets its vector and a block of padding:
    // readers expect at least that much.
    if (!running_ && handler_.aes() && encrypting()) {
        // The target pushed by begin_data is popped on failure too, so the stack stays balanced.
        try {
            start_cipher();
        } catch (...) {
            pop_target();
            throw;
        }
    }
    try {
        drop_cipher();
    } catch (...) {
        pop_target();
        throw;
    }
    pop_target();
}

void EncryptionStream::abandon_data() noexcept
{
    // Ends the run without finish, so no padded AES block is written for it.
    running_ = false;
    aes_.drop();
    pop_target();
}

std::uint32_t EncryptionStream::encrypted_size(std::uint32_t n) const
{
    // With AES, 5 bytes become 32: a 16-byte vector and one padded block.
    return handler_.aes() ? kstd::AesCbcStream::encrypted_size(n) : n;
}

}  // namespace pdf
}  // namespace kest
