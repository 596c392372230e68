// Character encodings known to the font layer: an integer id per encoding,
// the converter that implements it and the Windows character set that font
// mapping asks for. Names given by callers are resolved through the
// converter library's alias tables, so every alias of a converter selects the
// same record.
#ifndef FOLVANE_FOUNDATION_ENCODING_TABLE_H
#define FOLVANE_FOUNDATION_ENCODING_TABLE_H

#include <cstddef>
#include <string>

namespace kest {
namespace kstd {

// Encoding ids. 0-28 are single-byte code pages (10-13 are the East Asian
// multi-byte code pages, which no name selects; see encoding_table.cpp), 30
// is the glyph-index encoding of composite fonts, 31 UTF-8 and 36 the
// typeface's own encoding. 29 and 32-35 are unused.
enum CharEncoding {
    enc_windows_1250 = 0,
    enc_windows_1251 = 1,
    enc_windows_1252 = 2,
    enc_windows_1253 = 3,
    enc_windows_1254 = 4,
    enc_windows_1255 = 5,
    enc_windows_1256 = 6,
    enc_windows_1257 = 7,
    enc_windows_1258 = 8,
    enc_macintosh = 9,
    enc_shift_jis = 10,
    enc_gb2312 = 11,
    enc_ks_c_5601 = 12,
    enc_big5 = 13,
    enc_adobe_standard = 14,
    enc_iso_8859_1 = 15,
    enc_iso_8859_2 = 16,
    enc_iso_8859_3 = 17,
    enc_iso_8859_4 = 18,
    enc_iso_8859_5 = 19,
    enc_iso_8859_6 = 20,
    enc_iso_8859_7 = 21,
    enc_iso_8859_8 = 22,
    enc_iso_8859_9 = 23,
    enc_iso_8859_10 = 24,
    enc_iso_8859_11 = 25,
    enc_iso_8859_13 = 26,
    enc_iso_8859_14 = 27,
    enc_iso_8859_15 = 28,
    enc_identity = 30,
    enc_utf8 = 31,
    enc_builtin = 36,
};

// The Windows character set value that stands for "none".
const int k_no_windows_charset = -1;

// One encoding. Records live in a static table; copies are cheap and the
// name pointer stays valid for the life of the process.
struct CharEncodingRecord {
    int id;                      // a CharEncoding value
    const char* converter_name;  // canonical converter name; "" for builtin
    int windows_charset;         // LOGFONT lfCharSet, or k_no_windows_charset
};

// The table of encodings, keyed by canonical converter name.
class EncodingTable {
public:
    // All records, in id order (the builtin record last). Never null.
    static const CharEncodingRecord* records();
    static std::size_t size();
    // The record whose key is exactly key (case-sensitive), or null.
    static const CharEncodingRecord* find_key(const char* key);
    // The record of an id, or null for ids without a record (29, 30, 32-35,
    // negative or larger ids).
    static const CharEncodingRecord* find_id(int id);
    // The record of id 36: the typeface's own encoding, no converter.
    static const CharEncodingRecord& builtin();
};

// The converter library's canonical converter name for an encoding name,
// trying the IANA aliases, then the UTR22 aliases, then the untagged ones.
// Names compare ignoring case and punctuation ("utf8" is "UTF-8"). Returns
// null when no standard knows the name (also for a name with an embedded
// nul byte); the pointer refers to the converter library's alias table and
// stays valid for the life of the process. Throws err_invalid_input "ICU
// failed with code %1%: %2%." when the lookup itself fails (for instance a
// name longer than the library accepts).
const char* canonical_encoding_name(const std::string& name);

// The record that a name selects. The empty name selects the builtin record
// (id 36). Throws err_invalid_value "Unrecognized encoding '%1%'." (with the
// name as given) when the name has no canonical name or its canonical name
// is not a key of the table, and the errors of canonical_encoding_name. The
// returned reference is to the static table.
const CharEncodingRecord& find_encoding(const std::string& name);

// The canonical converter name of ids 0-9, 14-28 and 31; null for every
// other id (including 10-13, 30 and 36). Never throws.
const char* encoding_name_of(int id);

}  // namespace kstd
}  // namespace kest

#endif
