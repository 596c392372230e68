// Encryption: the standard security handler (RC4 with 40 and 128 bits, and
// AES-128), checked through independent readers. qpdf decrypts and must
// give back exactly the document written without encryption; poppler and
// mupdf open the files with the password and refuse a wrong one. Known
// answers pin the ciphers and the handler's entries.
#include <folvane/folvane.h>

#include "foundation/aes_cbc_stream.h"
#include "foundation/arc_four_stream.h"
#include "foundation/md5.h"
#include "pdf/objects/encryption_stream.h"
#include "pdf/objects/indirect_object.h"
#include "pdf/objects/pdf_doc_encoding.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <regex>

using namespace testsupport;

namespace {

const char k_sans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

std::string unhex(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i + 1 < text.size(); i += 2)
        out.push_back(static_cast<char>(std::stoi(text.substr(i, 2), nullptr, 16)));
    return out;
}

// ---------------------------------------------------------------------------
// Known answers: the ciphers.

std::string rc4(const std::string& key, const std::string& data)
{
    std::string out = data;
    kest::kstd::ArcFourStream::crypt(reinterpret_cast<const std::uint8_t*>(key.data()),
                                     static_cast<unsigned>(8 * key.size()),
                                     reinterpret_cast<std::uint8_t*>(&out[0]), out.size());
    return out;
}

TEST(ArcFour, PublishedTestVectors)
{
    // The three classic vectors, and the keystream of RFC 6229 for a 40-bit
    // and a 128-bit key (offsets 0 and 16, over zero bytes).
    struct vector {
        std::string key, plain, cipher_hex;
    } const vectors[] = {
        {"Key", "Plaintext", "bbf316e8d940af0ad3"},
        {"Wiki", "pedia", "1021bf0420"},
        {"Secret", "Attack at dawn", "45a01f645fc35b383552544b9bf5"},
        {unhex("0102030405"), std::string(32, '\0'),
         "b2396305f03dc027ccc3524a0a1118a86982944f18fc82d589c403a47a0d0919"},
        {unhex("0102030405060708090a0b0c0d0e0f10"), std::string(32, '\0'),
         "9ac7cc9a609d1ef7b2932899cde41b975248c4959014126a6e8a84f11d1a9e1c"},
    };
    for (const vector& v : vectors)
        EXPECT_EQ(v.cipher_hex, hex(rc4(v.key, v.plain))) << v.plain;
}

TEST(ArcFour, StreamContinuesTheKeystreamAcrossWritesAndBlocks)
{
    // One keystream over writes of every size, one of them longer than the
    // stage's buffer: the same bytes as one pass.
    std::string data;
    for (int i = 0; i < 70000; ++i)
        data.push_back(static_cast<char>(i * 7 + (i >> 8)));
    const std::string key = unhex("0102030405060708090a0b0c0d0e0f10");
    StringSink sink;
    kest::kstd::ArcFourStream s(reinterpret_cast<const std::uint8_t*>(key.data()), 128, sink);
    std::size_t pos = 0;
    for (std::size_t n : {0, 1, 15, 16384, 40000, 3}) {
        s.write(data.data() + pos, static_cast<std::uint32_t>(n));
        pos += n;
    }
    s.write(data.data() + pos, static_cast<std::uint32_t>(data.size() - pos));
    EXPECT_EQ(rc4(key, data), sink.bytes);
    EXPECT_EQ(data.size(), sink.tell());
}

TEST(AesCbc, NistVectorWithIvAheadAndPadding)
{
    // NIST SP 800-38A, F.2.1 (CBC-AES128), the first two blocks; the run
    // writes the vector first and one block of padding after whole blocks.
    const std::string key = unhex("2b7e151628aed2a6abf7158809cf4f3c");
    const std::string iv = unhex("000102030405060708090a0b0c0d0e0f");
    const std::string plain =
        unhex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51");
    StringSink sink;
    kest::kstd::AesCbcStream aes;
    aes.start(reinterpret_cast<const std::uint8_t*>(key.data()),
              reinterpret_cast<const std::uint8_t*>(iv.data()), sink);
    aes.write(plain.data(), 5);
    aes.write(plain.data() + 5, static_cast<std::uint32_t>(plain.size() - 5));
    aes.finish();
    ASSERT_EQ(kest::kstd::AesCbcStream::encrypted_size(32), sink.bytes.size());
    EXPECT_EQ(hex(iv), hex(sink.bytes.substr(0, 16)));
    EXPECT_EQ("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2",
              hex(sink.bytes.substr(16, 32)));
}

// ---------------------------------------------------------------------------
// The token writer with the encryption filter: every kind of string and
// stream data inside an object is encrypted with that object's key, with a
// fresh keystream each; nothing outside an object or in the encryption
// dictionary is.

class NumberedObject : public kest::pdf::IIndirectObject {
public:
    explicit NumberedObject(int n) : n_(n) {}
    bool accept(kest::pdf::IVisitor&) override { return true; }
    void output() override {}
    int object_number() override { return n_; }
    int generation_number() override { return 0; }

private:
    int n_;
};

class FixedKeyHandler : public kest::pdf::ISecurityHandler {
public:
    int key_length() const override { return 40; }
    const std::uint8_t* key() const override { return key_; }
    kest::pdf::IIndirectObject& encrypt_dictionary() override { return dictionary; }
    bool aes() const override { return false; }
    void next_iv(std::uint8_t iv[16]) override { std::memset(iv, 0, 16); }

    NumberedObject dictionary{9};

private:
    const std::uint8_t key_[5] = {0x01, 0x02, 0x03, 0x04, 0x05};
};

TEST(EncryptionFilter, StringsAndStreamDataOfAnObjectUseItsKey)
{
    FixedKeyHandler handler;
    StringSink sink;
    kest::pdf::ObjFmt fmt(sink);
    kest::pdf::EncryptionStream filter(sink, handler);
    kest::pdf::ObjFmtBasic& b = fmt.basic();
    b.set_encryptor(&filter);
    const auto written = [&](const std::function<void()>& f) {
        sink.bytes.clear();
        f();
        return sink.bytes;
    };
    // Object 7's key: MD5 of the file key and 07 00 00 00 00, its first 10
    // bytes (algorithm 3.1).
    const std::string material = std::string("\x01\x02\x03\x04\x05\x07", 6) + std::string(4, '\0');
    std::uint8_t digest[16];
    kest::kstd::MD5::digest(material.data(), material.size(), digest);
    const std::string object_key(reinterpret_cast<const char*>(digest), 10);
    const std::string cipher = rc4(object_key, "ab)c");  // no byte to escape
    ASSERT_EQ(std::string::npos, cipher.find_first_of("()\\\b\t\n\f\r"));

    EXPECT_EQ("(ab\\)c)", written([&] { b.literal_string("ab)c", 4); }));
    EXPECT_EQ("<61622963>", written([&] { b.hex_string("ab)c", 4); }));

    NumberedObject seven(7);
    filter.object_start(seven);
    EXPECT_TRUE(filter.encrypting());
    EXPECT_EQ("(" + cipher + ")", written([&] { b.literal_string("ab)c", 4); }));
    EXPECT_EQ("(" + cipher + ")", written([&] { b.text_string("ab)c", 4, true); }));
    EXPECT_EQ("<" + hex(cipher) + ">", written([&] { b.hex_string("ab)c", 4); }));
    EXPECT_EQ("<" + hex(cipher) + ">", written([&] { b.hex_string("ab)c", 4); }));
    EXPECT_EQ("<" + hex(cipher) + ">", written([&] {
                  const std::uint16_t units[] = {0x6162, 0x2963};
                  b.hex_utf16(units, 2);
              }));
    EXPECT_EQ(cipher, written([&] { b.stream_data("ab)c", 4); }));
    EXPECT_EQ(4u, b.stream_data_size(4));
    // Names, numbers and the syntax around strings stay as they are.
    EXPECT_EQ("/ab 12", written([&] {
                  b.name("ab");
                  b.space();
                  b.integer(12);
              }));
    filter.object_end();
    EXPECT_FALSE(filter.encrypting());
    EXPECT_EQ("(ab\\)c)", written([&] { b.literal_string("ab)c", 4); }));

    // The encryption dictionary's strings are read as they stand.
    filter.object_start(handler.dictionary);
    EXPECT_FALSE(filter.encrypting());
    EXPECT_EQ("(ab\\)c)", written([&] { b.literal_string("ab)c", 4); }));
    filter.object_end();
}

// ---------------------------------------------------------------------------
// Passwords in PDFDocEncoding.

TEST(PdfDocEncoding, ConvertsFromTheTextEncodingAndRefusesWhatItCannotHold)
{
    using kest::pdf::to_pdf_doc_encoding;
    EXPECT_EQ("abc", to_pdf_doc_encoding("abc", ""));
    // Latin-1 letters keep their codes; the euro sign, the bullet and the
    // caron have their own.
    EXPECT_EQ("\xe4\xf6\xa0\x80\x19",
              to_pdf_doc_encoding("\xc3\xa4\xc3\xb6\xe2\x82\xac\xe2\x80\xa2\xcb\x87", "utf-8"));
    EXPECT_EQ("\xa0\xe4", to_pdf_doc_encoding("\x80\xe4", "windows-1252"));
    EXPECT_EQ("", to_pdf_doc_encoding("", ""));
    // Cyrillic, CJK, the soft hyphen and U+007F have no byte; ill-formed
    // UTF-8 is refused too. The message never quotes the password.
    for (const char* bad : {"\xd0\x96uk", "\xe4\xb8\xad", "a\xc2\xad", "\x7f", "ab\xff"}) {
        std::string msg = failure([&] { to_pdf_doc_encoding(bad, ""); });
        EXPECT_NE(std::string::npos, msg.find("ICU failed with code")) << msg;
        EXPECT_EQ(std::string::npos, msg.find(bad)) << msg;
    }
    EXPECT_NE(std::string::npos,
              failure([] { to_pdf_doc_encoding("\xd0\x96", ""); }).find("U_INVALID_CHAR_FOUND"));
}

// ---------------------------------------------------------------------------
// Documents.

struct method {
    const char* name;
    const char* encryption;
    int version;
    int revision;
    int key_bits;
    const char* algorithm;  // as pdfinfo names it
};

void PrintTo(const method& m, std::ostream* os)
{
    *os << m.name;
}

const method k_rc4_40 = {"rc4_40", "standard", 3, 2, 40, "RC4"};
const method k_rc4_128 = {"rc4_128", "standard", 5, 3, 128, "RC4"};
const method k_aes_128 = {"aes_128", "aes-128", 6, 4, 128, "AES"};

kest::profile_ptr profile_for(const method& m, const char* user = "user",
                              const char* owner = "owner", const char* permissions = "")
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("doc.version", std::to_string(m.version).c_str());
    p->set("text.encoding", "utf-8");
    p->set("info.title", "Statement \xe2\x80\x94 caf\xc3\xa9");
    p->set("info.subject", "Statement \xe2\x80\x94 caf\xc3\xa9");
    if (*m.encryption) {
        p->set("doc.encryption", m.encryption);
        p->set("stdsh.pwd_user", user);
        p->set("stdsh.pwd_owner", owner);
        p->set("stdsh.permissions", permissions);
    }
    return p;
}

// Two pages with what an encrypted document must carry intact: text in a
// standard and in an embedded font (program, ToUnicode map), an ICC profile
// stream, an indexed palette, functions and a shading. Without embedded,
// the fonts are standard ones: a subset's name tag is drawn at random, so
// comparisons of whole files leave subsets out.
std::string write_sample(kest::IProfile* profile, bool embedded = true)
{
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), profile);
    doc->page_start(400, 300);
    kest::ICanvas& c = doc->page().canvas();
    c.text_font(doc->font_load("standard;name=Helvetica;size=16"));
    c.text(20, 260, "Account statement (December)");
    if (embedded) {
        c.text_font(doc->font_load(std::string("file=").append(k_sans).append(";size=14").c_str()));
        c.text(20, 230,
               "\xc5\x81\xc3\xb3\x64\xc5\xba, \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0");
    } else {
        // Text in the same bytes in every text encoding.
        c.text_font(doc->font_load("standard;name=Helvetica-Bold;size=14"));
        c.text(20, 230, "Lodz, Moskva");
    }
    c.color_space("f", doc->color_space_load("srgb"));
    c.color("f", 0.9, 0.2, 0.1);
    c.rectangle(20, 150, 60, 60);
    c.path_paint("f");
    c.color_space("f", doc->color_space_load("rgb; palette=230,120,20, 20,120,230"));
    c.color("f", 1);
    c.rectangle(100, 150, 60, 60);
    c.path_paint("f");
    const int fn = doc->function_2_load("c0=1,0.8,0.1; c1=0.1,0.3,0.85");
    c.color_space_pattern("f");
    c.pattern("f", doc->shading_pattern_load("axial; coords=180,0,380,0", 1, fn));
    c.rectangle(180, 150, 200, 60);
    c.path_paint("f");
    doc->page_end();
    doc->page_start(400, 300);
    kest::ICanvas& c2 = doc->page().canvas();
    c2.text_font(doc->font_load("standard;name=Times-Roman;size=14"));
    c2.text(20, 260, "Page two: balance 1,234.56 EUR");
    doc->page_end();
    doc->finalize_doc();
    return out->bytes;
}

std::string save(const std::string& name, const std::string& bytes)
{
    const std::string path = scratch_path(name);
    write_file(path, bytes);
    return path;
}

// qpdf's JSON of a file rewritten by qpdf (decrypted with the password when
// one is given): both sides renumbered the same way, so equal documents
// give equal text.
std::string qpdf_json(const std::string& pdf, const std::string& password = "")
{
    const std::string rewritten = pdf + ".qpdf.pdf";
    const std::string pw = password.empty() ? "" : " --password=" + quote(password) + " --decrypt";
    run_result r = run("qpdf --static-id" + pw + " " + quote(pdf) + " " + quote(rewritten));
    EXPECT_EQ(0, r.status) << r.out;
    // A subset's name tag is drawn at random.
    static const std::regex tag("/[A-Z]{6}\\+");
    return std::regex_replace(
        run("qpdf --json=2 --json-stream-data=inline " + quote(rewritten)).out, tag, "/TAGTAG+");
}

std::string show_encryption(const std::string& pdf, const std::string& password)
{
    return run("qpdf --show-encryption --show-encryption-key --password=" + quote(password) + " " +
               quote(pdf))
        .out;
}

// The body of the encryption dictionary object.
std::string encrypt_dictionary(const std::string& bytes)
{
    for (const auto& o : pdf_objects(bytes))
        if (o.second.find("/Filter/Standard") != std::string::npos)
            return o.second;
    return "";
}

// The contents of the literal string after "/key", escapes undone.
std::string literal_entry(const std::string& body, const std::string& key)
{
    std::size_t p = body.find("/" + key);
    if (p == std::string::npos)
        return "";
    p += key.size() + 1;
    while (p < body.size() && body[p] == ' ')
        ++p;
    if (p >= body.size() || body[p] != '(')
        return "";
    std::string out;
    for (++p; p < body.size() && body[p] != ')'; ++p) {
        char c = body[p];
        if (c == '\\') {
            c = body[++p];
            const char* from = "nrtbf";
            const char* to = "\n\r\t\b\f";
            if (const char* f = std::strchr(from, c))
                c = to[f - from];
        }
        out.push_back(c);
    }
    return out;
}

class EncryptedDocument : public ::testing::TestWithParam<method> {};

TEST_P(EncryptedDocument, ReadersOpenItWithThePasswordsAndSeeTheUnencryptedDocument)
{
    const method& m = GetParam();
    method plain_method = m;
    plain_method.encryption = "";
    const std::string plain =
        save(std::string(m.name) + "-plain.pdf", write_sample(profile_for(plain_method).get()));
    const std::string enc =
        save(std::string(m.name) + ".pdf",
             write_sample(profile_for(m, "user", "owner", "no_copy; no_modify").get()));

    // qpdf: the revision, the key length, the method and the permissions,
    // and the owner and user passwords each recognised as such.
    const std::string owner_view = show_encryption(enc, "owner");
    EXPECT_NE(std::string::npos, owner_view.find("R = " + std::to_string(m.revision)))
        << owner_view;
    EXPECT_NE(std::string::npos, owner_view.find("Supplied password is owner password"));
    EXPECT_NE(std::string::npos, owner_view.find("User password = user"));
    std::smatch key;
    ASSERT_TRUE(std::regex_search(owner_view, key, std::regex("Encryption key = ([0-9a-f]*)")));
    EXPECT_EQ(static_cast<std::size_t>(m.key_bits / 4), key[1].str().size());
    for (const char* line : {"extract for any purpose: not allowed", "modify other: not allowed",
                             "print high resolution: allowed", "print low resolution: allowed",
                             "modify annotations: allowed"})
        EXPECT_NE(std::string::npos, owner_view.find(line)) << line << "\n" << owner_view;
    if (m.revision == 4) {
        EXPECT_NE(std::string::npos, owner_view.find("stream encryption method: AESv2"));
        EXPECT_NE(std::string::npos, owner_view.find("string encryption method: AESv2"));
    }
    EXPECT_NE(std::string::npos,
              show_encryption(enc, "user").find("Supplied password is user password"));
    EXPECT_NE(std::string::npos,
              show_encryption(enc, "nobody").find("Incorrect password supplied"));
    run_result check = run("qpdf --check --password=user " + quote(enc));
    EXPECT_EQ(0, check.status) << check.out;

    // Decrypted, the file is the unencrypted one: every content stream,
    // string, font program and dictionary.
    const std::string decrypted = qpdf_json(enc, "user");
    EXPECT_GT(decrypted.size(), 1000u);
    EXPECT_EQ(qpdf_json(plain), decrypted);

    // poppler: the text with the user password, the owner password too,
    // nothing with a wrong one.
    run_result text = run("pdftotext -q -enc UTF-8 -upw user " + quote(enc) + " -");
    EXPECT_EQ(0, text.status);
    EXPECT_EQ(pdf_text(plain), text.out);
    EXPECT_NE(std::string::npos, text.out.find("\xc5\x81\xc3\xb3\x64\xc5\xba"));
    EXPECT_NE(0, run("pdftotext -q -upw wrong " + quote(enc) + " -").status);
    EXPECT_NE(0, run("pdftotext -q " + quote(enc) + " -").status);
    run_result info = run("pdfinfo -opw owner " + quote(enc));
    EXPECT_EQ(0, info.status) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("algorithm:" + std::string(m.algorithm)))
        << info.out;
    EXPECT_NE(std::string::npos, info.out.find("copy:no")) << info.out;
    EXPECT_NE(std::string::npos, info.out.find("print:yes")) << info.out;
    EXPECT_NE(0, run("pdfinfo -upw wrong " + quote(enc)).status);

    // mupdf draws it with the password and refuses a wrong one.
    run_result drawn = run("mutool draw -p user -o " + quote(enc + "-%d.png") + " " + quote(enc));
    EXPECT_EQ(0, drawn.status) << drawn.out;
    EXPECT_EQ(std::string::npos, drawn.out.find("error")) << drawn.out;
    EXPECT_NE(0,
              run("mutool draw -p wrong -o " + quote(enc + "-w%d.png") + " " + quote(enc)).status);

    // And it renders as the unencrypted document, pixel for pixel.
    for (int page : {1, 2}) {
        const std::string base = enc + ".r" + std::to_string(page);
        run_result r = run("pdftoppm -singlefile -r 40 -upw user -f " + std::to_string(page) +
                           " -l " + std::to_string(page) + " " + quote(enc) + " " + quote(base));
        ASSERT_EQ(0, r.status) << r.out;
        const raster a = read_ppm(base + ".ppm");
        const raster b = render_page(plain, page, 40);
        EXPECT_EQ(b.width, a.width);
        EXPECT_TRUE(a.rgb == b.rgb) << "page " << page;
    }
}

TEST_P(EncryptedDocument, EqualInputGivesEqualFilesInReproducibleMode)
{
    const method& m = GetParam();
    EXPECT_EQ(write_sample(profile_for(m).get(), false), write_sample(profile_for(m).get(), false));
}

TEST_P(EncryptedDocument, EmptyPasswordsOpenWithoutAsking)
{
    const method& m = GetParam();
    const std::string enc =
        save(std::string(m.name) + "-open.pdf", write_sample(profile_for(m, "", "").get()));
    const std::string view = show_encryption(enc, "");
    EXPECT_NE(std::string::npos, view.find("R = " + std::to_string(m.revision))) << view;
    EXPECT_NE(std::string::npos, view.find("Supplied password is owner password")) << view;
    EXPECT_NE(std::string::npos, pdf_text(enc).find("Account statement (December)"));
    EXPECT_EQ(0, run("mutool draw -o " + quote(enc + "-%d.png") + " " + quote(enc)).status);
}

TEST_P(EncryptedDocument, EmptyOwnerPasswordIsTheUserPassword)
{
    // O is computed from the user password when the owner password is
    // empty: the whole file is the same as with both equal.
    const method& m = GetParam();
    const std::string empty_owner = write_sample(profile_for(m, "secret", "").get(), false);
    EXPECT_EQ(write_sample(profile_for(m, "secret", "secret").get(), false), empty_owner);
    const std::string path = save(std::string(m.name) + "-same.pdf", empty_owner);
    EXPECT_NE(std::string::npos,
              show_encryption(path, "secret").find("Supplied password is owner password"));
}

TEST_P(EncryptedDocument, EncryptionDictionaryAndWhatStaysInTheClear)
{
    const method& m = GetParam();
    const std::string bytes = write_sample(profile_for(m).get());
    const std::string dict = encrypt_dictionary(bytes);
    ASSERT_FALSE(dict.empty());
    // /Length only from version 2 of the algorithm; the crypt filter only
    // for AES.
    EXPECT_EQ(m.revision > 2, dict.find("/Length 128") != std::string::npos) << dict;
    EXPECT_EQ(m.revision > 2, dict.find("/Length") != std::string::npos) << dict;
    EXPECT_EQ(m.revision == 4, dict.find("/CFM/AESV2") != std::string::npos) << dict;
    EXPECT_EQ(32u, literal_entry(dict, "O").size());
    EXPECT_EQ(32u, literal_entry(dict, "U").size());
    // The trailer's identifier stays as it is; names and numbers too.
    EXPECT_NE(std::string::npos, bytes.find("/ID[<c08b63f2f53327"));
    EXPECT_NE(std::string::npos, bytes.find("/Type/Catalog"));
    // The producer text is encrypted like every other string.
    EXPECT_EQ(std::string::npos, bytes.find("Folvane"));
    EXPECT_EQ(std::string::npos, bytes.find("Adobe"));
}

TEST_P(EncryptedDocument, EqualStringsOfOneObject)
{
    // Title and Subject are equal and sit in one dictionary. RC4 starts a
    // fresh keystream for each, so they encrypt alike; AES gives each its
    // own initialisation vector.
    const method& m = GetParam();
    const std::string bytes = write_sample(profile_for(m).get());
    std::string info;
    for (const auto& o : pdf_objects(bytes))
        if (o.second.find("/Producer") != std::string::npos)
            info = o.second;
    const std::string title = literal_entry(info, "Title");
    const std::string subject = literal_entry(info, "Subject");
    ASSERT_FALSE(title.empty()) << info;
    EXPECT_EQ(m.revision != 4, title == subject);
    EXPECT_EQ(title.size(), subject.size());
}

TEST_P(EncryptedDocument, StreamLengthIsTheEncryptedLength)
{
    // The first content stream: RC4 keeps its length and changes its
    // bytes; AES adds the vector and the padding.
    const method& m = GetParam();
    method plain_method = m;
    plain_method.encryption = "";
    const auto first_stream_length = [](const std::string& bytes) {
        std::smatch s;
        EXPECT_TRUE(std::regex_search(bytes, s,
                                      std::regex("<</Length (\\d+)/Filter/FlateDecode>>stream\n")));
        return std::stoul(s[1].str());
    };
    const std::string plain = write_sample(profile_for(plain_method).get());
    const std::string enc = write_sample(profile_for(m).get());
    const unsigned long n = first_stream_length(plain);
    EXPECT_EQ(m.revision == 4 ? 16 + (n / 16 + 1) * 16 : n, first_stream_length(enc));
    const std::size_t a = plain.find(">>stream\n"), b = enc.find(">>stream\n");
    EXPECT_NE(plain.substr(a, n), enc.substr(b, n));
}

INSTANTIATE_TEST_SUITE_P(Methods, EncryptedDocument,
                         ::testing::Values(k_rc4_40, k_rc4_128, k_aes_128),
                         [](const ::testing::TestParamInfo<method>& i) { return i.param.name; });

TEST(Encryption, AesVectorsAreRandomUnlessReproducible)
{
    // The vector ahead of the first content stream's data: drawn afresh in
    // every document, unless the document is to be reproducible.
    const auto first_iv = [](const std::string& bytes) {
        const std::size_t p = bytes.find(">>stream\n");
        EXPECT_NE(std::string::npos, p);
        return bytes.substr(p + 9, 16);
    };
    kest::profile_ptr random = profile_for(k_aes_128);
    random->set("doc.static_file_id", "0");
    const std::string a = first_iv(write_sample(random.get(), false));
    const std::string b = first_iv(write_sample(random.get(), false));
    const std::string fixed = first_iv(write_sample(profile_for(k_aes_128).get(), false));
    EXPECT_NE(a, b);
    EXPECT_NE(fixed, a);
    EXPECT_NE(std::string(16, '\0'), a);
    EXPECT_EQ(fixed, first_iv(write_sample(profile_for(k_aes_128).get(), false)));
}

TEST(Encryption, DocumentsOfTheSameSecondGetKeysOfTheirOwn)
{
    // Two RC4 documents of the same passwords, made one after the other in
    // the same second: equal identifiers would give them one key stream,
    // and the first content stream of each would be encrypted alike.
    kest::profile_ptr profile = profile_for(k_rc4_128);
    profile->set("doc.static_file_id", "0");
    const auto id_and_stream = [](const std::string& bytes) {
        const std::size_t id = bytes.find("/ID");
        const std::size_t p = bytes.find(">>stream\n");
        EXPECT_NE(std::string::npos, id);
        EXPECT_NE(std::string::npos, p);
        return std::make_pair(bytes.substr(id, 40), bytes.substr(p + 9, 16));
    };
    for (int i = 0; i < 3; ++i) {
        const auto a = id_and_stream(write_sample(profile.get(), false));
        const auto b = id_and_stream(write_sample(profile.get(), false));
        EXPECT_NE(a.first, b.first);
        EXPECT_NE(a.second, b.second);
    }
}

TEST(Encryption, PermissionsByKeywordAndVersion)
{
    struct row {
        const method* m;
        const char* keywords;
        int p;
    } const rows[] = {
        {&k_rc4_128, "", -4},
        {&k_rc4_40, "", -4},
        {&k_rc4_128, "no_print; no_copy", -2072},
        {&k_rc4_40, "no_print;no_copy", -24},
        {&k_rc4_40, "no_forms", -4},
        {&k_rc4_128, "no_forms", -260},
        {&k_rc4_128, "no_print; no_print", -2056},
        {&k_rc4_128, "no_modify", -12},
        {&k_rc4_128, "no_modify_ex", -36},
        {&k_rc4_128, "no_extract_accessibility", -516},
        {&k_rc4_128, "no_assemble", -1028},
        {&k_rc4_128, "no_hires_print", -2052},
        {&k_aes_128, "no_copy", -20},
        {&k_rc4_128,
         "no_print;no_modify;no_copy;no_modify_ex;no_forms;no_extract_accessibility;"
         "no_assemble;no_hires_print",
         -3904},
    };
    for (const row& r : rows) {
        const std::string path =
            save("perm.pdf", write_sample(profile_for(*r.m, "u", "o", r.keywords).get()));
        EXPECT_NE(std::string::npos,
                  show_encryption(path, "o").find("P = " + std::to_string(r.p) + "\n"))
            << r.m->name << " " << r.keywords;
    }
}

TEST(Encryption, KnownEntriesOfAFixedDocument)
{
    // O, U and the key of a fixed document (static identifier, passwords
    // "user" and "owner", all permissions), as qpdf derives the key and
    // recognises both passwords from them.
    struct row {
        const method* m;
        const char* key;
        const char* o;
        const char* u;
    } const rows[] = {
        {&k_rc4_40, "99f6e5a44d",
         "94e8094419662a774442fb072e3d9f19e9d130ec09a4d0061e78fe920f7ab62f",
         "7d928e45c94413b47163e11d59dc37a8f1517ffc5954816fcf78ff3fb09af95e"},
        {&k_rc4_128, "4edd0164daa4a18f144acd90e6c7e7c9",
         "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
         "99502087af4b581748b52f67a2ecb73828bf4e5e4e758a4164004e56fffa0108"},
        // Revision 4 derives its entries as revision 3 does.
        {&k_aes_128, "4edd0164daa4a18f144acd90e6c7e7c9",
         "0ba3835f88f90388e74e54584125ce142be0de24c6b0d37746e075b891756671",
         "99502087af4b581748b52f67a2ecb73828bf4e5e4e758a4164004e56fffa0108"},
    };
    for (const row& r : rows) {
        const std::string bytes = write_sample(profile_for(*r.m).get());
        const std::string path = save("known.pdf", bytes);
        const std::string dict = encrypt_dictionary(bytes);
        const std::string view = show_encryption(path, "owner");
        EXPECT_NE(std::string::npos, view.find("Supplied password is owner password"));
        EXPECT_NE(std::string::npos,
                  show_encryption(path, "user").find("Supplied password is user password"));
        EXPECT_NE(std::string::npos, view.find(std::string("Encryption key = ") + r.key + "\n"))
            << r.m->name << "\n"
            << view;
        EXPECT_EQ(r.o, hex(literal_entry(dict, "O"))) << r.m->name;
        EXPECT_EQ(r.u, hex(literal_entry(dict, "U"))) << r.m->name;
    }
}

TEST(Encryption, LongAndNonAsciiPasswords)
{
    // Passwords count by their first 32 bytes; qpdf agrees on both forms.
    const std::string long_pw = "0123456789abcdefghijklmnopqrstuvwxyz!?";
    const std::string path =
        save("long.pdf", write_sample(profile_for(k_rc4_128, long_pw.c_str(), "o").get()));
    EXPECT_NE(std::string::npos,
              show_encryption(path, long_pw).find("Supplied password is user password"));
    EXPECT_NE(
        std::string::npos,
        show_encryption(path, long_pw.substr(0, 32)).find("Supplied password is user password"));
    EXPECT_EQ(write_sample(profile_for(k_rc4_128, long_pw.substr(0, 32).c_str(), "o").get(), false),
              write_sample(profile_for(k_rc4_128, long_pw.c_str(), "o").get(), false));

    // A password in UTF-8 is hashed in PDFDocEncoding: qpdf, which
    // transcodes what it is given, opens the file with it; the same
    // password in windows-1252 gives the same file.
    const char utf8[] = "p\xc3\xa4sswort\xe2\x82\xac";
    const std::string u8 = write_sample(profile_for(k_aes_128, utf8, "o").get(), false);
    EXPECT_NE(std::string::npos,
              show_encryption(save("u8.pdf", u8), utf8).find("Supplied password is user password"));
    kest::profile_ptr cp1252 = profile_for(k_aes_128, "p\xe4sswort\x80", "o");
    cp1252->set("text.encoding", "windows-1252");
    EXPECT_EQ(u8, write_sample(cp1252.get(), false));
}

TEST(Encryption, BadSettingsFailDocumentCreation)
{
    struct row {
        const char* key;
        const char* value;
        const char* message;
    } const rows[] = {
        {"stdsh.permissions", "no_print; bogus", "Unrecognized token 'bogus'."},
        {"stdsh.permissions", "no_print=1", "Unrecognized token 'no_print'."},
        {"stdsh.permissions", "No_Copy", "Unrecognized token 'No_Copy'."},
        {"doc.encryption", "Standard",
         "Unknown value 'Standard' for profile option 'doc.encryption'."},
        {"doc.encryption", "standrad",
         "Unknown value 'standrad' for profile option 'doc.encryption'."},
        {"doc.encryption", "rc4", "Unknown value 'rc4' for profile option 'doc.encryption'."},
        {"stdsh.pwd_user", "\xd0\x96\xd1\x83\xd0\xba",
         "ICU failed with code 10: U_INVALID_CHAR_FOUND."},
        {"stdsh.pwd_owner", "\xe6\x97\xa5", "ICU failed with code 10: U_INVALID_CHAR_FOUND."},
        {"stdsh.pwd_owner", "bad\xff", "ICU failed with code"},
    };
    for (const row& r : rows) {
        kest::profile_ptr p = profile_for(k_rc4_128);
        p->set(r.key, r.value);
        boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
        const std::string msg = failure([&] { kest::create_stream(out.get(), p.get()); });
        EXPECT_NE(std::string::npos, msg.find(r.message)) << r.value << ": " << msg;
        if (std::strncmp(r.key, "stdsh.pwd", 9) == 0) {
            EXPECT_EQ(std::string::npos, msg.find(r.value)) << msg;
        }
        // Nothing reached the output: no file in the clear.
        EXPECT_EQ("", out->bytes) << r.value;
    }

    // AES needs PDF 1.6.
    kest::profile_ptr p = profile_for(k_aes_128);
    p->set("doc.version", "5");
    EXPECT_NE(std::string::npos,
              failure([&] { write_sample(p.get()); })
                  .find("The feature 'AES-128 encryption' not supported in PDF version 1.5 "
                        "(supported from 1.6)."));
    // Without a doc.version of the caller's, AES raises the document to
    // PDF 1.6, and the file opens with its password.
    kest::profile_ptr fresh = kest::create_profile();
    fresh->set("doc.encryption", "aes-128");
    fresh->set("stdsh.pwd_user", "user");
    const std::string raised = write_sample(fresh.get());
    EXPECT_EQ(0u, raised.find("%PDF-1.6\n")) << raised.substr(0, 12);
    const std::string shown = show_encryption(save("aes-auto-version.pdf", raised), "user");
    EXPECT_NE(std::string::npos, shown.find("AESv2")) << shown;
    // Without doc.encryption the passwords mean nothing.
    kest::profile_ptr none = profile_for(k_rc4_128);
    none->set("doc.encryption", "");
    EXPECT_EQ(std::string::npos, write_sample(none.get()).find("/Encrypt"));
}

}  // namespace
