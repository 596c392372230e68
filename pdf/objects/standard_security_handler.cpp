/*
 * Derives the password entries and file key of an encrypted PDF and writes its encryption
 * dictionary. The constructor picks the revision and key length, then fills the permissions,
 * owner_, key_ and user_ in that order, each step reading results of those before it. The
 * encryption filter later takes the key and initialisation vectors from here, and the nested
 * Dictionary object calls write_dictionary on output. Passwords, and the digests made from them,
 * are held only for the derivation and then overwritten; key_ stays until the destructor clears
 * it.
 */
#include "pdf/objects/standard_security_handler.h"

#include "foundation/aes_cbc_stream.h"
#include "foundation/arc_four_stream.h"
#include "foundation/exec_context.h"
#include "foundation/md5.h"
#include "foundation/option_string.h"
#include "foundation/profile_internal.h"
#include "foundation/text_encoding.h"
#include "pdf/objects/pdf_doc_encoding.h"

#include <cstring>

#include <cstring>

namespace kest {
namespace pdf {

namespace {

// The padding string of the standard security handler (PDF Reference,
// algorithm 3.2).
const std::uint8_t k_padding[32] = {
    0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41, 0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
    0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80, 0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};

// Permission keywords: each clears its bits of P (bits numbered from 1 at
// the least significant end, PDF Reference table 3.20).
enum {
    // These values index k_permission_masks, so both must keep the same order. They start at 1,
    // which leaves entry 0 of the masks unused.
    kw_no_print = 1,
    kw_no_modify,
    kw_no_copy,
    kw_no_modify_ex,
    kw_no_forms,
    kw_no_extract_accessibility,
    kw_no_assemble,
    kw_no_hires_print,
};
constexpr kstd::symbol k_permission_keywords[] = {
    {"no_print", kw_no_print},       {"no_modify", kw_no_modify},
    {"no_copy", kw_no_copy},         {"no_modify_ex", kw_no_modify_ex},
    {"no_forms", kw_no_forms},       {"no_extract_accessibility", kw_no_extract_accessibility},
    {"no_assemble", kw_no_assemble}, {"no_hires_print", kw_no_hires_print},
};
const std::uint32_t k_permission_masks[] = {
    0,          0xFFFFF7FB,  // print and high-quality print (3, 12)
    0xFFFFFFF7,              // modify contents (4)
    0xFFFFFFEF,              // copy or extract (5)
    0xFFFFFFDF,              // annotations and forms (6)
    0xFFFFFEFF,              // fill form fields (9)
    0xFFFFFDFF,              // extract for accessibility (10)
    0xFFFFFBFF,              // assemble (11)
    0xFFFFF7FF,              // high-quality print (12)
};
constexpr kstd::OptionGrammar k_permission_grammar(kstd::SymbolTable(), k_permission_keywords);

// A password padded or cut to 32 bytes (algorithm 3.2, step 1).
void pad(const std::string& password, std::uint8_t out[32])
{
    const std::size_t n = password.size() < 32 ? password.size() : 32;
    std::memcpy(out, password.data(), n);
    // A 3-byte password is followed by the first 29 padding bytes, an empty one becomes the whole
    // padding string, and one of 32 bytes or more leaves nothing to copy here.
    std::memcpy(out + n, k_padding, 32 - n);
}

// Clears secrets held in text.
void wipe(std::string& s)
{
    if (!s.empty())
        explicit_bzero(&s[0], s.size());
}

// The 19 further RC4 passes of revisions 3 and 4: pass i under the key
// with every byte XORed with i.
void extra_passes(const std::uint8_t* key, int n, std::uint8_t* data, std::size_t size)
{
    // Holds the largest key in use, so n may not exceed 16. The caller makes the first pass with
    // the unchanged key, which brings the total to 20.
    std::uint8_t k[16];
    for (int i = 1; i <= 19; ++i) {
        for (int b = 0; b < n; ++b)
            k[b] = static_cast<std::uint8_t>(key[b] ^ i);
        kstd::ArcFourStream::crypt(k, static_cast<unsigned>(8 * n), data, size);
    }
    explicit_bzero(k, sizeof k);
}

}  // namespace

std::int32_t StandardSecurityHandler::permissions_for(const char* keywords, int pdf_version)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(keywords, k_permission_grammar);
    // Starts from 0xFFFFFFFC, with everything permitted. "no_print" clears bits 3 and 12 and gives
    // 0xFFFFF7F8, or -2056. Below PDF 1.4 bit 12 is then set again, giving 0xFFFFFFF8, or -8.
    std::uint32_t p = static_cast<std::uint32_t>(-4);
    for (int kw = kw_no_print; kw <= kw_no_hires_print; ++kw)
        if (info->has_keyword(kw))
            p &= k_permission_masks[kw];
    // Revision 2 knows only bits 3 to 6; the others stay set.
    if (pdf_version < 4)
        p |= 0xF00;
    return static_cast<std::int32_t>(p);
}

StandardSecurityHandler::StandardSecurityHandler(IDocServices& doc, const std::uint8_t file_id[16],
                                                 encryption_method method)
    : dictionary_(doc, *this)
{
    const IProfileInternal& config = doc.exec_context().config();
    const int pdf = doc.pdf_version();
    // AES takes precedence over the PDF version. With RC4 below PDF 1.4 neither branch runs, and
    // the member defaults stand: revision 2, version 1, 40 bits.
    if (method == method_aes_128) {
        revision_ = 4;
        version_ = 4;
        length_ = 128;
    } else if (pdf >= 4) {
        revision_ = 3;
        version_ = 2;
        length_ = 128;
    }
    static_ivs_ = config.get_int("doc.static_file_id") != 0;
    // Has to precede compute_key, which hashes these bits into the file key.
    permissions_ = permissions_for(config.get("stdsh.permissions"), pdf);

    // Revisions 2 to 4 take passwords as PDFDocEncoding bytes.
    const char* encoding = kstd::text_encoding(config);
    std::string owner = to_pdf_doc_encoding(config.get("stdsh.pwd_owner"), encoding);
    std::string user;
    // The owner password is already in memory here, so a user password that cannot be converted
    // must still lead to both strings being wiped.
    try {
        user = to_pdf_doc_encoding(config.get("stdsh.pwd_user"), encoding);
        // The order is fixed: compute_key hashes owner_, and compute_user encrypts with key_.
        // Swapping them would use fields that are still zero.
        compute_owner(owner, user);
        compute_key(user, file_id);
        compute_user(file_id);
    } catch (...) {
        wipe(owner);
        wipe(user);
        throw;
    }
    wipe(owner);
    wipe(user);
}

StandardSecurityHandler::~StandardSecurityHandler()
{
    // explicit_bzero is used because a plain memset just before the object's end could be
    // optimised away.
    explicit_bzero(key_, sizeof key_);
}

void StandardSecurityHandler::compute_owner(const std::string& owner, const std::string& user)
{
    // Algorithm 3.3.
    const int n = length_ / 8;
    std::uint8_t padded[32];
    // Without an owner password the user password takes its place, so O is still well defined.
    pad(owner.empty() ? user : owner, padded);
    std::uint8_t digest[16];
    kstd::MD5::digest(padded, 32, digest);
    // Each round hashes the previous digest in place. The key is the first n bytes of the result:
    // 5 for revision 2, 16 for the others.
    if (revision_ >= 3)
        for (int i = 0; i < 50; ++i)
            kstd::MD5::digest(digest, 16, digest);
    // What gets encrypted is the padded user password; the owner password supplies only the key.
    // Whoever knows the owner password can therefore recover the user password from O.
    pad(user, owner_);
    kstd::ArcFourStream::crypt(digest, static_cast<unsigned>(8 * n), owner_, 32);
    if (revision_ >= 3)
        extra_passes(digest, n, owner_, 32);
    explicit_bzero(padded, sizeof padded);
    explicit_bzero(digest, sizeof digest);
}

void StandardSecurityHandler::compute_key(const std::string& user, const std::uint8_t file_id[16])
{
    // Algorithm 3.2.
    const int n = length_ / 8;
    std::uint8_t padded[32];
    pad(user, padded);
    const std::uint32_t p = static_cast<std::uint32_t>(permissions_);
    // Least significant byte first whatever the host's byte order, as the hash input must be the
    // same on every machine. For P = -4 the bytes are FC FF FF FF.
    const std::uint8_t p_bytes[4] = {
        static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
        static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 24)};
    kstd::MD5 md5;
    md5.update(padded, 32);
    md5.update(owner_, 32);
    md5.update(p_bytes, 4);
    md5.update(file_id, 16);
    std::uint8_t digest[16];
    md5.final(digest);
    // Unlike in compute_owner, only the first n bytes are hashed again, since those are the key.
    // With the 128-bit keys of revisions 3 and 4, that is the full digest.
    if (revision_ >= 3)
        for (int i = 0; i < 50; ++i)
            kstd::MD5::digest(digest, static_cast<std::size_t>(n), digest);
    std::memcpy(key_, digest, static_cast<std::size_t>(n));
    explicit_bzero(padded, sizeof padded);
    explicit_bzero(digest, sizeof digest);
}

void StandardSecurityHandler::compute_user(const std::uint8_t file_id[16])
{
    const int n = length_ / 8;
    if (revision_ == 2) {
        // Algorithm 3.4.
        std::memcpy(user_, k_padding, 32);
        kstd::ArcFourStream::crypt(key_, static_cast<unsigned>(length_), user_, 32);
        return;
    }
    // Algorithm 3.5.
    kstd::MD5 md5;
    md5.update(k_padding, 32);
    md5.update(file_id, 16);
    md5.final(user_);
    kstd::ArcFourStream::crypt(key_, static_cast<unsigned>(length_), user_, 16);
    extra_passes(key_, n, user_, 16);
    // Only the first 16 bytes of U carry the check value here; the rest is filler to bring the
    // entry to 32 bytes.
    std::memcpy(user_ + 16, k_padding, 16);
}

void StandardSecurityHandler::next_iv(std::uint8_t iv[16])
{
    if (!static_ivs_) {
        kstd::secure_random(iv, 16);
        return;
    }
    // Reproducible: MD5 of the key and a counter.
    const std::uint32_t c = iv_counter_++;
    // The counter advances on each call, so equal files also need the vectors requested in the
    // same order. The first call hashes the key followed by 00 00 00 00, the second by 01 00 00
    // 00.
    const std::uint8_t count[4] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                                   static_cast<std::uint8_t>(c >> 16),
                                   static_cast<std::uint8_t>(c >> 24)};
    kstd::MD5 md5;
    md5.update(key_, static_cast<std::size_t>(length_ / 8));
    md5.update(count, 4);
    md5.final(iv);
}

void StandardSecurityHandler::write_dictionary(ObjFmt& fmt)
{
    // O and U are literal strings: the encryption filter leaves this
    // object's strings as they are.
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Filter");
    b.name("Standard");
    b.name("V");
    // A number needs a space after a name or its digits would be read as part of that name. Names
    // and literal strings begin with their own delimiter.
    b.space();
    b.integer(version_);
    b.name("R");
    b.space();
    b.integer(revision_);
    b.name("O");
    b.literal_string(owner_, 32);
    b.name("U");
    b.literal_string(user_, 32);
    b.name("P");
    b.space();
    b.integer(permissions_);
    // Version 1 leaves this out, because a reader then assumes 40 bits. The value is in bits,
    // unlike the one inside the crypt filter.
    if (version_ >= 2) {
        b.name("Length");
        b.space();
        b.integer(length_);
    }
    if (version_ == 4) {
        // One crypt filter for strings and streams alike. Its /Length is
        // in bytes, as Acrobat writes it and readers expect.
        b.name("CF");
        b.dict_start();
        b.name("StdCF");
        b.dict_start();
        b.name("AuthEvent");
        b.name("DocOpen");
        b.name("CFM");
        b.name("AESV2");
        b.name("Length");
        b.space();
        b.integer(16);
        b.dict_end();
        b.dict_end();
        // Both entries refer to the filter by the name it has in CF, so the three names must
        // match.
        b.name("StmF");
        b.name("StdCF");
        b.name("StrF");
        b.name("StdCF");
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
