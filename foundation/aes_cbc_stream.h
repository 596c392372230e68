// AesCbcStream: AES-128 in cipher block chaining mode with PKCS #5 padding
// as an output stage (Nettle's cipher). A run starts with its 16-byte
// initialisation vector, written ahead of the ciphertext as PDF's AESV2
// crypt filter stores it; finish pads and writes the last block.
#ifndef FOLVANE_FOUNDATION_AES_CBC_STREAM_H
#define FOLVANE_FOUNDATION_AES_CBC_STREAM_H

#include "foundation/stream_interfaces.h"

#include <cstddef>
#include <cstdint>
#include <memory>


namespace kest {
namespace kstd {

class AesCbcStream final : public ISeqStreamOutput {
public:
    enum : std::uint32_t { k_block = 16, k_buffer_size = 16384 };

    AesCbcStream();
    ~AesCbcStream() override;

    // Starts a run under the 16-byte key with the 16-byte iv, writing the iv
    // to target at once. A run not finished is dropped.
    void start(const std::uint8_t* key, const std::uint8_t* iv, ISeqStreamOutput& target);
    // Encrypts n bytes; whole blocks go on to the target, the rest waits.
    void write(const void* data, std::uint32_t n) override;
    // Pads, writes the last block and ends the run.
    void finish();
    // Ends the run without writing anything more.
    void drop() { running_ = false; }
    bool running() const { return running_; }

    std::uint32_t tell() const override;
    void flush() override;

    // The bytes a run of n plain bytes writes: the iv and the padded data.
    static std::uint32_t encrypted_size(std::uint32_t n)
    {
        return k_block + (n / k_block + 1) * k_block;
    }

private:
    void encrypt_blocks(const std::uint8_t* p, std::uint32_t n);

    // The key schedule and the chaining value, kept off the header.
    struct state;
    std::unique_ptr<state> state_;
    std::uint8_t pending_[k_block];
    std::uint32_t pending_size_ = 0;
    ISeqStreamOutput* target_ = nullptr;
    bool running_ = false;
    std::uint8_t buffer_[k_buffer_size + k_block];
};

// n bytes from the system's secure random generator (getrandom). Throws
// err_internal_error when the generator fails.
void secure_random(std::uint8_t* out, std::size_t n);

}  // namespace kstd
}  // namespace kest

#endif
