/*
 * Encrypts a byte stream with AES-128-CBC through libcrypto and passes the result to another
 * output stream. A run goes through start, any number of writes and finish, and one object can
 * serve many runs in turn. The cipher context carries the chaining state and any partial block
 * from one write to the next.
 */
#include "foundation/aes_cbc_stream.h"

#include "foundation/messages.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace kest {
namespace kstd {

namespace {

[[noreturn]] void crypto_failure(const char* what)
{
    throw exception_internal_error(msg_internal_error_detail(what));
}

}  // namespace

AesCbcStream::AesCbcStream()
    : cipher_(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)), ctx_(EVP_CIPHER_CTX_new())
{
    // A constructor that throws gets no destructor call, so both handles are released here;
    // freeing a null one does nothing.
    if (!cipher_ || !ctx_) {
        EVP_CIPHER_free(cipher_);
        EVP_CIPHER_CTX_free(ctx_);
        crypto_failure("EVP_CIPHER_fetch");
    }
}

AesCbcStream::~AesCbcStream()
{
    // Frees the context and clears the key schedule it holds.
    EVP_CIPHER_CTX_free(ctx_);
    EVP_CIPHER_free(cipher_);
    OPENSSL_cleanse(buffer_, sizeof buffer_);
}

void AesCbcStream::start(const std::uint8_t* key, const std::uint8_t* iv, ISeqStreamOutput& target)
{
    // Cleared first, so a failed initialisation leaves the stream stopped and write refuses data.
    running_ = false;
    // After the first run the context keeps its cipher: only the key and
    // the vector change.
    if (EVP_EncryptInit_ex2(ctx_, initialised_ ? nullptr : cipher_, key, iv, nullptr) != 1)
        crypto_failure("EVP_EncryptInit_ex2");
    initialised_ = true;
    target_ = &target;
    running_ = true;
    target.write(iv, k_block);
}

void AesCbcStream::write(const void* data, std::uint32_t n)
{
    if (!running_)
        throw exception_invalid_operation();
    const unsigned char* p = static_cast<const unsigned char*>(data);
    while (n) {
        // An update can return up to 15 bytes more than it takes in, which the extra block in
        // buffer_ holds.
        const std::uint32_t piece = n < k_buffer_size ? n : k_buffer_size;
        int out = 0;
        if (EVP_EncryptUpdate(ctx_, buffer_, &out, p, static_cast<int>(piece)) != 1)
            crypto_failure("EVP_EncryptUpdate");
        if (out > 0)
            target_->write(buffer_, static_cast<std::uint32_t>(out));
        p += piece;
        n -= piece;
    }
}

void AesCbcStream::finish()
{
    if (!running_)
        return;
    // Cleared before the final step, so a second finish writes nothing, even after a failure.
    running_ = false;
    int out = 0;
    if (EVP_EncryptFinal_ex(ctx_, buffer_, &out) != 1)
        crypto_failure("EVP_EncryptFinal_ex");
    // Input of 16 bytes still gets a whole block of padding, 32 bytes of ciphertext in all.
    if (out > 0)
        target_->write(buffer_, static_cast<std::uint32_t>(out));
}

std::uint32_t AesCbcStream::tell() const
{
    return target_ ? target_->tell() : 0;
}

void AesCbcStream::flush()
{
    if (target_)
        target_->flush();
}

void secure_random(std::uint8_t* out, std::size_t n)
{
    if (n && RAND_bytes(out, static_cast<int>(n)) != 1)
        crypto_failure("RAND_bytes");
}

}  // namespace kstd
}  // namespace kest
