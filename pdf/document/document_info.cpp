/*
 * Gathers what a PDF says about itself and writes the end of the file. DocumentInfo::prepare_info
 * has to run first: it fills the dictionary and a parallel list of texts from the profile, which
 * output_info then writes and add_to_xmp repeats as XMP properties. The file ends with either
 * write_trailer or write_xref_stream, and both take Root, Encrypt, Info and ID from
 * write_trailer_entries. The identifier reaches that method as a callback, because it depends on
 * how far the output has got.
 */
#include "pdf/document/document_info.h"

#include "foundation/aes_cbc_stream.h"
#include "foundation/md5.h"
#include "foundation/memory_stream_output.h"
#include "foundation/profile_internal.h"
#include "foundation/flate_stream_output.h"
#include "pdf/document/xmp_packet.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/xref_table.h"

#include <folvane/version.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace kest {
namespace pdf {

namespace {

const char k_web_address[] = "https://www.folvane.com";

const std::uint8_t k_static_file_id[16] = {0xc0, 0x8b, 0x63, 0xf2, 0xf5, 0x33, 0x27, 0x30,
                                           0xfe, 0xf6, 0xd2, 0x9d, 0xc2, 0x2e, 0x85, 0x3a};

// The static form leaves out the version numbers, so the Producer text stays the same from one
// library version to the next.
std::string producer_text(bool static_producer)
{
    char buf[64];
    if (static_producer)
        std::snprintf(buf, sizeof buf, "Folvane library, %s", k_web_address);
    else
        std::snprintf(buf, sizeof buf, "Folvane %d.%d.%d, %s", FOLVANE_VERSION_MAJOR,
                      FOLVANE_VERSION_MINOR, FOLVANE_VERSION_PATCH, k_web_address);
    return buf;
}

}  // namespace

// The date and time take 16 characters with a four-digit year and the offset at most 7 more, so
// the buffer has room to spare.
std::string pdf_date(std::time_t t)
{
    std::tm local;
    localtime_r(&t, &local);
    char buf[40];
    std::size_t n = std::strftime(buf, sizeof buf, "D:%Y%m%d%H%M%S", &local);
    // Whole minutes, negative west of UTC. For 5 h 30 min east, 19800 s gives 330 and the suffix
    // +05'30'.
    long offset = local.tm_gmtoff / 60;  // minutes east of UTC
    if (offset == 0) {
        buf[n++] = 'Z';
    } else {
        const char sign = offset < 0 ? '-' : '+';
        // The sign is already kept apart, so the division and remainder below work on a positive
        // number: -210 becomes 210 and prints as -03'30'.
        if (offset < 0)
            offset = -offset;
        n += static_cast<std::size_t>(std::snprintf(buf + n, sizeof buf - n, "%c%02ld'%02ld'", sign,
                                                    offset / 60 % 100, offset % 60));
    }
    return std::string(buf, n);
}

// With static_id the result depends on neither the clock nor the random generator, and offset and
// counter are ignored. Otherwise the tokens and the salt are collected in memory and digested
// together, so two calls with the same arguments still give different identifiers.
file_id compute_file_identifier(bool static_id, std::uint32_t offset, std::uint32_t counter)
{
    file_id id;
    if (static_id) {
        std::memcpy(id.data(), k_static_file_id, 16);
        return id;
    }
    kstd::MemoryStreamOutput bytes;
    ObjFmtBasic tokens(bytes);
    tokens.integer(static_cast<std::int32_t>(offset));
    tokens.name(pdf_date(std::time(nullptr)).c_str());
    tokens.unsigned_int(counter);
    // The identifier feeds the encryption key (PDF Reference 3.5.2): time,
    // offset and counter alone repeat between documents made in the same
    // second, which would give two RC4 files of the same passwords the same
    // key stream. Random bytes keep every file's own.
    std::uint8_t salt[16];
    kstd::secure_random(salt, sizeof salt);
    bytes.write(salt, sizeof salt);
    kstd::MD5::digest(bytes.data(), bytes.size(), id.data());
    return id;
}

void DocumentInfo::write_info(const IProfileInternal& profile)
{
    prepare_info(profile, false);
    output_info();
}

// Walks the texts that prepare_info recorded, so a text missing from the dictionary is missing
// from the packet too, and before prepare_info nothing is added. The author goes in as a single
// list item, even if the text names several people.
void DocumentInfo::add_to_xmp(XmpPacket& packet) const
{
    for (const auto& t : texts_) {
        const std::string& key = t.first;
        if (key == "Title")
            packet.lang_alt("dc", k_ns_dc, "title", t.second);
        else if (key == "Author")
            packet.seq("dc", k_ns_dc, "creator", {t.second});
        else if (key == "Subject")
            packet.lang_alt("dc", k_ns_dc, "description", t.second);
        else if (key == "Keywords")
            packet.text("pdf", k_ns_pdf, "Keywords", t.second);
        else if (key == "Producer")
            packet.text("pdf", k_ns_pdf, "Producer", t.second);
        else if (key == "Creator")
            packet.text("xmp", k_ns_xmp, "CreatorTool", t.second);
        else if (key == "CreationDate")
            packet.date("xmp", k_ns_xmp, "CreateDate", t.second);
        else if (key == "ModDate")
            packet.date("xmp", k_ns_xmp, "ModifyDate", t.second);
    }
}

// Starts over on each call, with a new dictionary and an empty list, so nothing from an earlier
// call remains.
void DocumentInfo::prepare_info(const IProfileInternal& profile, bool mod_date)
{
    dict_.reset(new GenericDictionary(doc_));
    texts_.clear();
    // Entries go in through this helper so that dict_ and texts_ hold the same values; one set on
    // dict_ alone would never reach the XMP packet.
    auto set = [this](const char* key, const std::string& value) {
        dict_->set_text(key, value);
        texts_.emplace_back(key, value);
    };
    set("Producer", producer_text(profile.get_int("info.static_producer") != 0));
    static const struct {
        const char* key;
        const char* option;
    } texts[] = {{"Title", "info.title"},
                 {"Author", "info.author"},
                 {"Subject", "info.subject"},
                 {"Keywords", "info.keywords"},
                 {"Creator", "info.creator"}};
    for (const auto& t : texts) {
        // An unset option and an empty one are treated alike: the key is left out rather than
        // written with an empty string.
        const char* v = profile.get(t.option);
        if (!v || !*v)
            continue;
        // Under PDF/A-1 the probe at document creation refuses a text
        // longer than a string may be.
        doc_.pdfa().limit_text(v, std::strlen(v), t.option);
        set(t.key, v);
    }
    if (profile.get_int("info.creation_date") != 0) {
        // The clock is read once for both dates. Two readings could fall on either side of a
        // second and make them differ.
        const std::string now = pdf_date(std::time(nullptr));
        set("CreationDate", now);
        if (mod_date)
            set("ModDate", now);
    }
}

void DocumentInfo::write_trailer_entries(ObjFmt& fmt, IIndirectObject& root,
                                         IIndirectObject* encrypt,
                                         const boost::function<file_id()>& identifier)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("Root");
    b.space();
    fmt.reference(root);
    if (encrypt) {
        b.name("Encrypt");
        b.space();
        fmt.reference(*encrypt);
    }
    // Without prepare_info there is no dictionary, and the trailer simply has no Info entry.
    if (dict_) {
        b.name("Info");
        b.space();
        fmt.reference(*dict_);
    }
    // Computed only now, before its key: the offset that goes into it is
    // the position reached after the Info entry.
    const file_id id = identifier();
    b.name("ID");
    b.array_start();
    // The same identifier is written twice: the first string is the permanent one and the second
    // changes with later updates, so in a newly made file they are equal.
    b.hex_string(id.data(), id.size());
    b.space();
    b.hex_string(id.data(), id.size());
    b.array_end();
}

// The table must already be written and its startxref set, since xref is only read here.
void DocumentInfo::write_trailer(ObjFmt& fmt, const XRefTable& xref, IIndirectObject& root,
                                 IIndirectObject* encrypt,
                                 const boost::function<file_id()>& identifier)
{
    ObjFmtBasic& b = fmt.basic();
    b.raw("trailer\n", 8);
    b.dict_start();
    b.name("Size");
    b.space();
    b.unsigned_int(xref.size());
    write_trailer_entries(fmt, root, encrypt, identifier);
    b.dict_end();
    b.raw("\nstartxref\n", 11);
    b.unsigned_int(xref.startxref());
    b.raw("\n%%EOF\n", 7);
}

void DocumentInfo::write_xref_stream(ObjFmt& fmt, XRefTable& xref, IIndirectObject& root,
                                     IIndirectObject* encrypt,
                                     const boost::function<file_id()>& identifier,
                                     bool compressed)
{
    ObjFmtBasic& b = fmt.basic();
    // The stream is an object of its own and needs a number and an entry in the table it carries.
    // It is numbered last, because an object added after the rows are made would not be in them.
    const int number = doc_.next_object_number();
    // Taken before the object's first byte. Until the number is written below, output goes only to
    // memory, so this stays the position that startxref must name.
    const std::uint32_t offset = b.tell();
    xref.set(number, 0, offset);
    xref.set_startxref(offset);
    // The rows, compressed into memory first: the Length goes before them.
    kstd::MemoryStreamOutput data;
    if (compressed) {
        // zlib at its default level, or in the default compression mode
        // libdeflate's dense level (the rows are the file's structure).
        const std::shared_ptr<kstd::DeflatePool> pool = doc_.deflate_pool();
        const kstd::compression_mode mode = pool && pool->mode() == kstd::compression_default
                                                ? kstd::compression_default
                                                : kstd::compression_zlib;
        kstd::FlateStreamOutput z(data, mode, pool, true);
        // The flag goes with the Predictor entry below: both belong to the compressed form, and a
        // reader could not decode the rows if only one of them changed.
        xref.write_rows(z, true);
        // Must come before data.size() is used for the Length, as the compressor may hold back
        // output until it is closed.
        z.close();
    } else {
        xref.write_rows(data, false);
    }
    b.integer(number);
    if (fmt.eol_after_obj())
        b.raw(" 0 obj\n", 7);
    else
        b.raw(" 0 obj", 6);
    b.dict_start();
    b.name("Type");
    b.name("XRef");
    b.name("Size");
    b.space();
    b.unsigned_int(xref.size());
    const int middle = xref.middle_width();
    // The widths of the three fields in a row: one byte for the type, middle bytes for the offset
    // or object stream number, and one byte for the generation or index.
    b.name("W");
    b.array_start();
    b.integer(1);
    b.space();
    b.integer(middle);
    b.space();
    b.integer(1);
    b.array_end();
    write_trailer_entries(fmt, root, encrypt, identifier);
    if (compressed) {
        b.name("Filter");
        b.name("FlateDecode");
        b.name("DecodeParms");
        b.dict_start();
        b.name("Columns");
        b.space();
        // The bytes in a row, which must equal the sum of W: with a middle width of 3, W is [1 3
        // 1] and Columns is 5. The predictor's tag byte before each row is not counted.
        b.integer(2 + middle);
        b.name("Predictor");
        b.space();
        b.integer(12);
        b.dict_end();
    }
    b.name("Length");
    b.space();
    b.unsigned_int(data.size());
    b.dict_end();
    b.raw("stream\n", 7);
    if (data.size())
        b.raw(data.data(), data.size());
    // The line break before endstream is not part of the data and is not counted in the Length.
    b.raw("\nendstream\nendobj\n", 18);
    b.raw("startxref\n", 10);
    b.unsigned_int(offset);
    b.raw("\n%%EOF\n", 7);
}

}  // namespace pdf
}  // namespace kest
