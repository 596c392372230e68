#include "foundation/encoding_table.h"

#include "foundation/converter.h"
#include "foundation/messages.h"

#include <unicode/ucnv.h>

#include <cstring>

namespace kest {
namespace kstd {

namespace {

// Every key of ids 0-9, 14-28 and 31 is the canonical name of a converter in
// the converter library's data, and the IANA name of the code page resolves
// to it (ISO-8859-11 through the untagged aliases); the tests check each row.
//
// Rows 10-13 are kept under the alias names "shift_jis", "gb2312",
// "ks_c_5601-1987" and "big5". Those aliases open multi-byte converters
// (ibm-943_P15A-2003, ibm-1383_P110-1999, windows-949-2000 and
// windows-950-2000), but name resolution always yields a canonical name, so
// it never lands on these rows and encoding_name_of has no name for them.
// That is deliberate: a simple font holds one byte per code, and its Widths
// array and glyph lookup would be wrong for two-byte codes. The rows exist
// for their Windows character sets and for the composite-font orderings the
// font dictionaries associate with them.
const CharEncodingRecord k_records[] = {
    {enc_windows_1250, "ibm-5346_P100-1998", 238},
    {enc_windows_1251, "ibm-5347_P100-1998", 204},
    {enc_windows_1252, "ibm-5348_P100-1997", 0},
    {enc_windows_1253, "ibm-5349_P100-1998", 161},
    {enc_windows_1254, "ibm-5350_P100-1998", 162},
    {enc_windows_1255, "ibm-9447_P100-2002", 177},
    {enc_windows_1256, "ibm-9448_X100-2005", 178},
    {enc_windows_1257, "ibm-9449_P100-2002", 186},
    {enc_windows_1258, "ibm-5354_P100-1998", 163},
    {enc_macintosh, "macos-0_2-10.2", 77},
    {enc_shift_jis, "shift_jis", 128},
    {enc_gb2312, "gb2312", 134},
    {enc_ks_c_5601, "ks_c_5601-1987", 129},
    {enc_big5, "big5", 136},
    {enc_adobe_standard, "ibm-1276_P100-1995", k_no_windows_charset},
    {enc_iso_8859_1, "ISO-8859-1", k_no_windows_charset},
    {enc_iso_8859_2, "ibm-912_P100-1995", k_no_windows_charset},
    {enc_iso_8859_3, "ibm-913_P100-2000", k_no_windows_charset},
    {enc_iso_8859_4, "ibm-914_P100-1995", k_no_windows_charset},
    {enc_iso_8859_5, "ibm-915_P100-1995", k_no_windows_charset},
    {enc_iso_8859_6, "ibm-1089_P100-1995", k_no_windows_charset},
    {enc_iso_8859_7, "ibm-9005_X110-2007", k_no_windows_charset},
    {enc_iso_8859_8, "ibm-5012_P100-1999", k_no_windows_charset},
    {enc_iso_8859_9, "ibm-920_P100-1995", k_no_windows_charset},
    {enc_iso_8859_10, "iso-8859_10-1998", k_no_windows_charset},
    {enc_iso_8859_11, "iso-8859_11-2001", k_no_windows_charset},
    {enc_iso_8859_13, "ibm-921_P100-1995", k_no_windows_charset},
    {enc_iso_8859_14, "iso-8859_14-1998", k_no_windows_charset},
    {enc_iso_8859_15, "ibm-923_P100-1998", k_no_windows_charset},
    {enc_utf8, "UTF-8", 0},
    {enc_builtin, "", k_no_windows_charset},
};

const std::size_t k_record_count = sizeof(k_records) / sizeof(k_records[0]);

bool selectable_by_name(int id)
{
    return id != enc_builtin && (id < 10 || id > 13);
}

}  // namespace

const CharEncodingRecord* EncodingTable::records()
{
    return k_records;
}

std::size_t EncodingTable::size()
{
    return k_record_count;
}

const CharEncodingRecord* EncodingTable::find_key(const char* key)
{
    for (const CharEncodingRecord& r : k_records) {
        if (std::strcmp(r.converter_name, key) == 0)
            return &r;
    }
    return nullptr;
}

const CharEncodingRecord* EncodingTable::find_id(int id)
{
    for (const CharEncodingRecord& r : k_records) {
        if (r.id == id)
            return &r;
    }
    return nullptr;
}

const CharEncodingRecord& EncodingTable::builtin()
{
    return k_records[k_record_count - 1];
}

const char* canonical_encoding_name(const std::string& name)
{
    // The converter library reads a C string; a name with a nul inside would
    // otherwise be resolved by its prefix.
    if (name.find('\0') != std::string::npos)
        return nullptr;
    static const char* const standards[] = {"IANA", "UTR22", ""};
    for (const char* standard : standards) {
        UErrorCode status = U_ZERO_ERROR;
        const char* canonical = ucnv_getCanonicalName(name.c_str(), standard, &status);
        if (U_FAILURE(status))
            throw_icu_failure(status);
        if (canonical)
            return canonical;
    }
    return nullptr;
}

const CharEncodingRecord& find_encoding(const std::string& name)
{
    if (name.empty())
        return EncodingTable::builtin();
    const char* canonical = canonical_encoding_name(name);
    const CharEncodingRecord* record = canonical ? EncodingTable::find_key(canonical) : nullptr;
    // The empty key of the builtin record can never equal a canonical name,
    // and the keys of rows 10-13 are aliases, never canonical names.
    if (!record || !selectable_by_name(record->id))
        throw exception_invalid_value(msg_unrecognized_encoding(name));
    return *record;
}

const char* encoding_name_of(int id)
{
    if (!selectable_by_name(id))
        return nullptr;
    const CharEncodingRecord* record = EncodingTable::find_id(id);
    return record ? record->converter_name : nullptr;
}

}  // namespace kstd
}  // namespace kest
