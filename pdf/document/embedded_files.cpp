/*
 * Takes in files to attach to the document and writes them as embedded file streams with their
 * file specifications. Options are parsed into an AttachmentOptions, then add_data or add_path
 * checks the name, records size and checksum and prepares the stream. Both end in add, which hooks
 * up the dictionary callbacks and stores the entry in files_. Later write_catalog_entries refers
 * to the stored entries and output writes their objects. Bytes from memory go into the stream at
 * the call, while a file on disk is read once then and again when its stream is written.
 */
#include "pdf/document/embedded_files.h"

#include "foundation/file_handle.h"
#include "foundation/md5.h"
#include "foundation/messages.h"
#include "foundation/system_path.h"
#include "foundation/option_string.h"
#include "pdf/document/document_info.h"
#include "pdf/document/xmp_packet.h"
#include "pdf/objects/pdfa_conformance.h"

#include <unicode/utf8.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

namespace kest {
namespace pdf {

namespace {

enum { opt_mime = 1, opt_description, opt_mod_date, opt_relationship };
constexpr kstd::symbol attachment_options[] = {{"mime", opt_mime},
                                               {"description", opt_description},
                                               {"mod_date", opt_mod_date},
                                               {"relationship", opt_relationship}};
constexpr kstd::OptionGrammar attachment_grammar(attachment_options, {});

// The relationship values that are accepted. They are plain name characters, so the file
// specification can write one as a name without escaping it.
const char* const k_relationships[] = {"Source", "Data", "Alternative", "Supplement",
                                       "Unspecified"};

// The bytes of a text string as ObjFmtBasic::text_string writes it: ASCII
// unchanged, anything else as UTF-16BE after FE FF. Name tree keys are
// sorted by these bytes (PDF Reference 3.8.5).
std::string written_bytes(const std::string& text)
{
    bool ascii = true;
    for (char c : text)
        ascii = ascii && !(static_cast<unsigned char>(c) & 0x80);
    if (ascii)
        return text;
    std::string out("\xFE\xFF", 2);
    const std::int32_t n = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        // Moves i past the whole sequence and gives a negative c for ill-formed bytes, which
        // become U+FFFD.
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, n, c);
        if (c < 0)
            c = 0xFFFD;
        // Beyond the basic plane a character takes two surrogates. U+1F600 leaves v = 0xF600, so
        // hi is D83D and lo is DE00, and the bytes are D8 3D DE 00.
        if (c > 0xFFFF) {
            const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
            const std::uint32_t hi = 0xD800 + (v >> 10), lo = 0xDC00 + (v & 0x3FF);
            out += static_cast<char>(hi >> 8);
            out += static_cast<char>(hi & 0xFF);
            out += static_cast<char>(lo >> 8);
            out += static_cast<char>(lo & 0xFF);
        } else {
            out += static_cast<char>(c >> 8);
            out += static_cast<char>(c & 0xFF);
        }
    }
    return out;
}

// Gives an empty string if the file cannot be examined; add_path then falls back to the default
// date, and a file that is really missing fails when it is opened.
std::string file_date(const std::string& path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::string();
    return pdf_date(st.st_mtime);
}

}  // namespace

AttachmentOptions parse_attachment_options(const char* options)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(options, attachment_grammar);
    AttachmentOptions o;
    if (info->has_option(opt_mime))
        o.mime = info->option_string(opt_mime, 0);
    // Tests the resulting value rather than the option's presence, so an explicitly empty type is
    // refused as well.
    if (o.mime.empty())
        throw exception_invalid_value(msg_unrecognized_value(o.mime));
    o.description = info->option_string(opt_description, 0);
    if (info->has_option(opt_mod_date)) {
        o.mod_date = info->option_string(opt_mod_date, 0);
        xmp_date(o.mod_date);  // refuses what is no PDF date
    }
    if (info->has_option(opt_relationship)) {
        o.relationship = info->option_string(opt_relationship, 0);
        // The comparison is exact, including case: "Data" matches and "data" does not.
        if (std::find_if(std::begin(k_relationships), std::end(k_relationships),
                         [&](const char* r) { return o.relationship == r; }) ==
            std::end(k_relationships))
            throw exception_invalid_value(msg_unrecognized_value(o.relationship));
    }
    return o;
}

// One attachment. The callbacks set in add and add_path keep a plain pointer to it, so it lives on
// the heap and must not be moved or copied: growing files_ moves only the owning pointers.
struct EmbeddedFiles::file {
    std::string name;
    std::string key;  // name as the string is written
    AttachmentOptions options;
    // Wider than the 32 bits that can be written, so that add_path can count past the limit and
    // notice it instead of wrapping round.
    std::uint64_t size = 0;
    std::uint8_t checksum[16];
    std::string path;  // empty: the data is in the stream already
    std::unique_ptr<ContentStream> stream;
    std::unique_ptr<IndirectObjectCallback> spec;
};

EmbeddedFiles::EmbeddedFiles(IDocServices& doc) : doc_(doc) {}

// Defined here because destroying the entries needs the complete type file, which is known only in
// this source.
EmbeddedFiles::~EmbeddedFiles() = default;

// Runs before an entry or stream is created, so a refused attachment leaves nothing behind. UTF-8
// is checked ahead of the key, since written_bytes turns ill-formed bytes into U+FFFD and could
// make two different names look the same.
void EmbeddedFiles::check_name(const std::string& name, const AttachmentOptions& options) const
{
    if (name.empty())
        throw exception_invalid_value(msg_attachment_name_empty());
    kstd::require_utf8(name);
    // The MIME type becomes the stream's /Subtype name; the name and the
    // description text strings.
    const PdfaConformance& pdfa = doc_.pdfa();
    pdfa.limit_name(options.mime.size(), "an attached file's MIME type");
    pdfa.limit_text(name.data(), name.size(), "an attached file's name");
    pdfa.limit_text(options.description.data(), options.description.size(),
                    "an attached file's description");
    // Names are compared in the form in which the name tree stores them, where each key may occur
    // only once.
    const std::string key = written_bytes(name);
    for (const auto& f : files_)
        if (f->key == key)
            throw exception_invalid_value(msg_attachment_duplicate(name));
}

void EmbeddedFiles::add_data(const std::string& name, const void* data, std::size_t size,
                             const AttachmentOptions& options, const std::string& default_date)
{
    check_name(name, options);
    // A size of 0xFFFFFFFF still passes. The bound is what lets the casts to 32 bits, here and in
    // the Size entry, keep the value.
    if (size > 0xFFFFFFFFu)
        throw exception_invalid_value(msg_invalid_argument());
    std::unique_ptr<file> f(new file);
    f->name = name;
    f->options = options;
    if (f->options.mod_date.empty())
        f->options.mod_date = default_date;
    f->size = size;
    // For size 0 an empty literal stands in for data, so a null pointer is fine for an empty file.
    kstd::MD5::digest(size ? data : "", size, f->checksum);
    // An empty file is written unfiltered: the compressor gives no bytes
    // for no data, and an empty stream under FlateDecode is no zlib stream.
    if (size)
        f->stream = doc_.create_content_stream();
    else
        f->stream.reset(new ContentStream(doc_, filter_list()));
    if (size)
        f->stream->data_sink().write(data, static_cast<std::uint32_t>(size));
    add(std::move(f));
}

// Reads the file twice: now, to learn its size and checksum and to report an unreadable file at
// the call, and again when the stream is written. The contents are never held in memory whole;
// each pass uses a 64 KiB buffer.
void EmbeddedFiles::add_path(const std::string& name, const std::string& path,
                             const AttachmentOptions& options, const std::string& default_date)
{
    check_name(name, options);
    std::unique_ptr<file> f(new file);
    f->name = name;
    f->options = options;
    f->path = path;
    // The caller's date comes first, then the file's own modification time, then the document's
    // default.
    if (f->options.mod_date.empty())
        f->options.mod_date = file_date(path);
    if (f->options.mod_date.empty())
        f->options.mod_date = default_date;
    {
        kstd::file_handle in(path, kstd::open_read, kstd::share_read);
        kstd::MD5 md5;
        std::vector<std::uint8_t> buf(1 << 16);
        for (;;) {
            const std::uint32_t n = in.read(buf.data(), static_cast<std::uint32_t>(buf.size()));
            if (n == 0)
                break;
            md5.update(buf.data(), n);
            f->size += n;
        }
        md5.final(f->checksum);
    }
    // The output's offsets are 32-bit: a file this large cannot be written.
    if (f->size > 0xFFFFFFFFu)
        throw exception_invalid_value(msg_invalid_argument());
    f->stream = doc_.create_content_stream();
    // Stays valid after f is moved into files_, as the move changes the owner and not the object.
    file* raw = f.get();
    f->stream->produce_when_written([raw](kstd::ISeqStreamOutput& sink) {
        // Read again, and proven to be what was read at the call: other
        // bytes under the same checksum in the file would be a lie.
        kstd::file_handle in(raw->path, kstd::open_read, kstd::share_read);
        kstd::MD5 md5;
        std::vector<std::uint8_t> buf(1 << 16);
        std::uint64_t left = raw->size;
        while (left) {
            // Never asks for more than was counted the first time: 100000 bytes are read as at
            // most 65536 and then the rest, and a file that has grown does not add to the stream.
            const std::uint32_t want =
                static_cast<std::uint32_t>(std::min<std::uint64_t>(left, buf.size()));
            const std::uint32_t n = in.read(buf.data(), want);
            if (n == 0)
                throw exception_io_error(msg_attachment_changed(raw->name));
            md5.update(buf.data(), n);
            sink.write(buf.data(), n);
            left -= n;
        }
        std::uint8_t extra;
        std::uint8_t digest[16];
        md5.final(digest);
        // Reading one more byte finds a file that has grown, and the digest finds changed bytes of
        // the same length. The data has already gone to the sink by now, so the exception is what
        // keeps the mismatch from passing unnoticed.
        if (in.read(&extra, 1) != 0 || std::memcmp(digest, raw->checksum, 16) != 0)
            throw exception_io_error(msg_attachment_changed(raw->name));
    });
    add(std::move(f));
}

// The common end of both ways in. The stream, size and checksum must be set before, because the
// callbacks read them from the entry when the objects are written.
void EmbeddedFiles::add(std::unique_ptr<file> f)
{
    f->key = written_bytes(f->name);
    file* raw = f.get();
    f->stream->set_dictionary_extension([raw](ObjFmt& fmt) {
        ObjFmtBasic& b = fmt.basic();
        b.name("Type");
        b.name("EmbeddedFile");
        b.name("Subtype");
        // Escaped because a MIME type contains a slash, which in PDF would begin a new name.
        b.escaped_name(raw->options.mime.c_str());
        b.name("Params");
        b.dict_start();
        b.name("Size");
        b.space();
        b.unsigned_int(static_cast<std::uint32_t>(raw->size));
        b.name("CheckSum");
        b.hex_string(raw->checksum, 16);
        // If neither the caller, the file nor the default gave a date, the entry is left out.
        if (!raw->options.mod_date.empty()) {
            b.name("ModDate");
            b.text_string(raw->options.mod_date.data(), raw->options.mod_date.size(), false);
        }
        b.dict_end();
    });
    // An empty file has a stream all the same: a file specification
    // without its data is no attachment.
    f->stream->keep_when_empty();
    f->spec.reset(new IndirectObjectCallback(doc_, [raw](ObjFmt& fmt) {
        ObjFmtBasic& b = fmt.basic();
        b.dict_start();
        b.name("Type");
        b.name("Filespec");
        b.name("F");
        b.text_string(raw->name.data(), raw->name.size(), true);
        b.name("UF");
        b.text_string(raw->name.data(), raw->name.size(), true);
        b.name("EF");
        b.dict_start();
        b.name("F");
        b.space();
        // F and UF name the same stream, so the data is stored once whichever key a reader looks
        // up.
        fmt.reference(*raw->stream);
        b.name("UF");
        b.space();
        fmt.reference(*raw->stream);
        b.dict_end();
        if (!raw->options.description.empty()) {
            b.name("Desc");
            b.text_string(raw->options.description.data(), raw->options.description.size(),
                          true);
        }
        b.name("AFRelationship");
        b.name(raw->options.relationship.c_str());
        b.dict_end();
    }));
    files_.push_back(std::move(f));
}

void EmbeddedFiles::write_catalog_entries(ObjFmt& fmt)
{
    // Sorting is done on a list of pointers, so files_ keeps the order of the calls, which the AF
    // array below follows.
    std::vector<file*> sorted;
    for (auto& f : files_)
        sorted.push_back(f.get());
    // Strings compare as unsigned bytes, so keys in UTF-16BE, which begin with FE, come after the
    // ASCII ones: a.txt, b.txt, then é.txt. Readers search the name tree by this order.
    std::sort(sorted.begin(), sorted.end(), [](file* a, file* b) { return a->key < b->key; });
    ObjFmtBasic& b = fmt.basic();
    b.name("Names");
    b.dict_start();
    b.name("EmbeddedFiles");
    b.dict_start();
    b.name("Names");
    b.array_start();
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        if (i)
            b.space();
        b.text_string(sorted[i]->name.data(), sorted[i]->name.size(), true);
        fmt.reference(*sorted[i]->spec);
    }
    b.array_end();
    b.dict_end();
    b.dict_end();
    b.name("AF");
    b.array_start();
    for (std::size_t i = 0; i < files_.size(); ++i) {
        if (i)
            b.space();
        fmt.reference(*files_[i]->spec);
    }
    b.array_end();
}

// Files added by path must still exist unchanged when their streams are written; otherwise the
// callback from add_path throws.
void EmbeddedFiles::output()
{
    for (auto& f : files_) {
        f->spec->output();
        f->stream->output();
    }
}

}  // namespace pdf
}  // namespace kest
