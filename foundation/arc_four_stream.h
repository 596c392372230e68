// ArcFourStream: the RC4 stream cipher (Nettle's) as an output stage. Bytes
// written are encrypted in order and passed on to the target; the keystream
// runs on across writes until the stage is keyed again.
#ifndef FOLVANE_FOUNDATION_ARC_FOUR_STREAM_H
#define FOLVANE_FOUNDATION_ARC_FOUR_STREAM_H

#include "foundation/stream_interfaces.h"

#include <nettle/arcfour.h>

#include <cstddef>
#include <cstdint>

namespace kest {
namespace kstd {

class ArcFourStream final : public ISeqStreamOutput {
public:
    enum : std::uint32_t { k_buffer_size = 16384 };

    // An unkeyed stage: rekey before writing.
    ArcFourStream() = default;
    // key_bits / 8 bytes of key (1 to 256 bytes), writing to target.
    ArcFourStream(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target);
    ~ArcFourStream() override;

    // Starts a fresh keystream under key and makes target the receiver.
    void rekey(const std::uint8_t* key, unsigned key_bits, ISeqStreamOutput& target);

    // Encrypts n bytes and passes them to the target in blocks of at most
    // k_buffer_size bytes, the last one before returning.
    void write(const void* data, std::uint32_t n) override;
    std::uint32_t tell() const override { return target_->tell(); }
    void flush() override { target_->flush(); }

    // Encrypts n bytes in place under a fresh keystream of key: the
    // one-shot form the security handler's entries need.
    static void crypt(const std::uint8_t* key, unsigned key_bits, std::uint8_t* data,
                      std::size_t n);

private:
    void schedule(const std::uint8_t* key, unsigned key_bits);

    arcfour_ctx ctx_{};
    ISeqStreamOutput* target_ = nullptr;
    std::uint8_t buffer_[k_buffer_size];
};

}  // namespace kstd
}  // namespace kest

#endif
