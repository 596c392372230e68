/*
 * Encrypts a byte stream with AES-128 in CBC mode and passes the ciphertext to another stream. A
 * run goes from start through any number of writes to finish. Input that does not fill a block
 * waits in pending_, and finish pads it into the last block. All ciphertext leaves through
 * encrypt_blocks, which carries the chaining value from call to call. secure_random stands apart
 * and fills a buffer from the kernel.
 */
#include "foundation/aes_cbc_stream.h"

#include "foundation/messages.h"

#include <nettle/aes.h>
#include <nettle/cbc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/random.h>

namespace kest {
namespace kstd {

namespace {

[[noreturn]] void crypto_failure(const char* what)
{
    throw exception_internal_error(msg_internal_error_detail(what));
}

}  // namespace

struct AesCbcStream::state {
    aes128_ctx key;
    std::uint8_t iv[k_block];
};

AesCbcStream::AesCbcStream() : state_(new state) {}

AesCbcStream::~AesCbcStream()
{
    // The key schedule, the chaining value and what waited for its block.
    explicit_bzero(state_.get(), sizeof(state));
    explicit_bzero(pending_, sizeof pending_);
    explicit_bzero(buffer_, sizeof buffer_);
}

void AesCbcStream::start(const std::uint8_t* key, const std::uint8_t* iv, ISeqStreamOutput& target)
{
    running_ = false;
    aes128_set_encrypt_key(&state_->key, key);
    std::memcpy(state_->iv, iv, k_block);
    pending_size_ = 0;
    target_ = &target;
    running_ = true;
    target.write(iv, k_block);
}

void AesCbcStream::encrypt_blocks(const std::uint8_t* p, std::uint32_t n)
{
    // cbc_encrypt leaves the last ciphertext block in state_->iv, so separate calls chain as one.
    // n must be a multiple of 16 and fit buffer_.
    cbc_encrypt(&state_->key, reinterpret_cast<nettle_cipher_func*>(aes128_encrypt), k_block,
                state_->iv, n, buffer_, p);
    target_->write(buffer_, n);
}

void AesCbcStream::write(const void* data, std::uint32_t n)
{
    if (!running_)
        throw exception_invalid_operation();
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    // First the block begun by the last write.
    if (pending_size_) {
        const std::uint32_t take = std::min(n, k_block - pending_size_);
        std::memcpy(pending_ + pending_size_, p, take);
        pending_size_ += take;
        p += take;
        n -= take;
        if (pending_size_ < k_block)
            return;
        // A filled block goes out at once, so fewer than 16 bytes wait between writes and finish
        // has room to pad.
        encrypt_blocks(pending_, k_block);
        pending_size_ = 0;
    }
    while (n >= k_block) {
        std::uint32_t piece = n < k_buffer_size ? n : k_buffer_size;
        // Only whole blocks are taken: 20010 bytes go as 16384 and 3616, and 10 wait in pending_.
        piece -= piece % k_block;
        encrypt_blocks(p, piece);
        p += piece;
        n -= piece;
    }
    std::memcpy(pending_, p, n);
    pending_size_ = n;
}

void AesCbcStream::finish()
{
    if (!running_)
        return;
    // Cleared before the write, so a target that throws still leaves the run ended.
    running_ = false;
    // PKCS #5: 1 to 16 bytes, each the count (PDF Reference 3.5.1).
    const std::uint8_t pad = static_cast<std::uint8_t>(k_block - pending_size_);
    // With 10 bytes waiting, six bytes of value 6 follow; with none, a whole block of 16s.
    std::memset(pending_ + pending_size_, pad, pad);
    encrypt_blocks(pending_, k_block);
    pending_size_ = 0;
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
    while (n) {
        // getrandom may return fewer bytes than asked, hence the loop.
        const ssize_t got = getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            crypto_failure("getrandom");
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
}

}  // namespace kstd
}  // namespace kest
