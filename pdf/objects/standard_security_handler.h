// StandardSecurityHandler: the PDF standard security handler (filter
// /Standard, PDF Reference 3.5.2). From the passwords and permissions of the
// document's profile it derives the owner entry O, the file key and the user
// entry U, and writes the encryption dictionary:
//   revision 2: RC4, 40-bit key          (PDF 1.2 and 1.3, /V 1)
//   revision 3: RC4, 128-bit key         (PDF 1.4 and later, /V 2)
//   revision 4: AES-128, crypt filter /AESV2  (PDF 1.6, /V 4)
#ifndef FOLVANE_PDF_OBJECTS_STANDARD_SECURITY_HANDLER_H
#define FOLVANE_PDF_OBJECTS_STANDARD_SECURITY_HANDLER_H

#include "pdf/objects/indirect_object.h"
#include "pdf/objects/security_handler.h"

#include <cstdint>
#include <string>

namespace kest {
namespace pdf {

enum encryption_method { method_rc4 = 0, method_aes_128 = 1 };

class StandardSecurityHandler final : public ISecurityHandler {
public:
    // Reads stdsh.pwd_owner, stdsh.pwd_user, stdsh.permissions and
    // doc.static_file_id from the document's profile and computes P, O, the
    // key and U, in this order; file_id is the first element of the
    // document's file identifier. Passwords are converted from the text
    // encoding in effect to PDFDocEncoding and used by their first 32
    // bytes. Throws err_invalid_value "Unrecognized token '%1%'." for a
    // permission item that is not a keyword, and err_invalid_input "ICU
    // failed with code %1%: %2%." for a password character without a
    // PDFDocEncoding byte (the password itself is never part of a message).
    StandardSecurityHandler(IDocServices& doc, const std::uint8_t file_id[16],
                            encryption_method method);
    ~StandardSecurityHandler();
    StandardSecurityHandler(const StandardSecurityHandler&) = delete;
    StandardSecurityHandler& operator=(const StandardSecurityHandler&) = delete;

    // ISecurityHandler
    int key_length() const override { return length_; }
    const std::uint8_t* key() const override { return key_; }
    IIndirectObject& encrypt_dictionary() override { return dictionary_; }
    bool aes() const override { return revision_ == 4; }
    // Random bytes from the system's generator; in the reproducible mode
    // (doc.static_file_id) a sequence derived from the key, so that equal
    // input gives equal files.
    void next_iv(std::uint8_t iv[16]) override;

    int revision() const { return revision_; }
    int version() const { return version_; }
    std::int32_t permissions() const { return permissions_; }
    const std::uint8_t* owner_entry() const { return owner_; }
    const std::uint8_t* user_entry() const { return user_; }

    // P for a permission option string in a document of the given PDF
    // minor version: -4 with the bits of each keyword cleared, and bits 9
    // to 12 set again for revision 2 (below PDF 1.4). Throws as the
    // constructor does for a bad item.
    static std::int32_t permissions_for(const char* keywords, int pdf_version);

private:
    class Dictionary : public IndirectObjectImpl {
    public:
        Dictionary(IDocServices& doc, StandardSecurityHandler& handler)
            : IndirectObjectImpl(doc), handler_(handler)
        {
        }

    protected:
        void on_output(ObjFmt& fmt) override { handler_.write_dictionary(fmt); }

    private:
        StandardSecurityHandler& handler_;
    };

    void compute_owner(const std::string& owner, const std::string& user);
    void compute_key(const std::string& user, const std::uint8_t file_id[16]);
    void compute_user(const std::uint8_t file_id[16]);
    void write_dictionary(ObjFmt& fmt);

    int revision_ = 2;
    int length_ = 40;
    int version_ = 1;
    std::int32_t permissions_ = -4;
    std::uint8_t owner_[32] = {};
    std::uint8_t user_[32] = {};
    std::uint8_t key_[16] = {};
    bool static_ivs_ = false;
    std::uint32_t iv_counter_ = 0;
    Dictionary dictionary_;
};

}  // namespace pdf
}  // namespace kest

#endif
