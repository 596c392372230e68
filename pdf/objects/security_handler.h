// ISecurityHandler: what the encryption filter needs of a security handler,
// the document's file key and how objects are encrypted with it.
#ifndef FOLVANE_PDF_OBJECTS_SECURITY_HANDLER_H
#define FOLVANE_PDF_OBJECTS_SECURITY_HANDLER_H

#include <cstdint>

namespace kest {
namespace pdf {

class IIndirectObject;

class ISecurityHandler {
public:
    // The key length in bits: 40 or 128.
    virtual int key_length() const = 0;
    // The key_length() / 8 bytes of the file key.
    virtual const std::uint8_t* key() const = 0;
    // The object that writes the encryption dictionary (its strings are
    // never encrypted).
    virtual IIndirectObject& encrypt_dictionary() = 0;
    // True for AES-128 in CBC mode (the AESV2 crypt filter), false for RC4.
    virtual bool aes() const = 0;
    // The initialisation vector of the next AES string or stream.
    virtual void next_iv(std::uint8_t iv[16]) = 0;

protected:
    ~ISecurityHandler() = default;
};

}  // namespace pdf
}  // namespace kest

#endif
