// EncryptionStream: the encryption filter of an encrypted document. The
// object writer reports each indirect object it writes; the filter derives
// that object's key (PDF Reference, algorithm 3.1) and encrypts, each with a
// fresh cipher, every string and every stream's data written in it.
#ifndef FOLVANE_PDF_OBJECTS_ENCRYPTION_STREAM_H
#define FOLVANE_PDF_OBJECTS_ENCRYPTION_STREAM_H

#include "foundation/aes_cbc_stream.h"
#include "foundation/arc_four_stream.h"
#include "pdf/objects/obj_fmt_basic.h"
#include "pdf/objects/security_handler.h"

#include <cstdint>
#include <vector>

namespace kest {
namespace pdf {

class IIndirectObject;

class EncryptionStream final : public kstd::ISeqStreamOutput, public IStringEncryptor {
public:
    // output: the document's output, the bottom target. The handler
    // supplies the key and the cipher; both must outlive the filter.
    EncryptionStream(kstd::ISeqStreamOutput& output, ISecurityHandler& handler);
    ~EncryptionStream() override;

    // Encrypts through the current cipher into the top target, starting
    // the cipher (with the current object's key) when there is none.
    // Throws err_invalid_operation outside an object.
    void write(const void* data, std::uint32_t n) override;
    std::uint32_t tell() const override { return targets_.back()->tell(); }
    void flush() override { targets_.back()->flush(); }

    // The object writer's reports: the object whose strings and streams
    // follow, and its end (which drops the cipher).
    void object_start(IIndirectObject& obj);
    void object_end();
    void push_target(kstd::ISeqStreamOutput& target);
    void pop_target();
    // Ends the current cipher run: the next byte starts a fresh one. AES
    // writes its last, padded block here.
    void drop_cipher();

    // IStringEncryptor
    bool encrypting() const override { return number_ >= 0 && !exempt_; }
    kstd::ISeqStreamOutput& begin_data(kstd::ISeqStreamOutput& target) override;
    void end_data() override;
    void abandon_data() noexcept override;
    std::uint32_t encrypted_size(std::uint32_t n) const override;
    void stream_cipher(StreamCipher& cipher) override;

private:
    void start_cipher();
    // The current object's key (algorithm 3.1) into digest; returns its
    // length in bytes.
    int object_key(std::uint8_t digest[16]);

    std::vector<kstd::ISeqStreamOutput*> targets_;
    ISecurityHandler& handler_;
    int number_ = -1;
    int generation_ = -1;
    bool exempt_ = false;  // the encryption dictionary
    bool running_ = false;
    kstd::ArcFourStream rc4_;
    kstd::AesCbcStream aes_;
};

}  // namespace pdf
}  // namespace kest

#endif
