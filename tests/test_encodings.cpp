// Encoding names, the encoding table, converters, the converting output
// stream, the code-page splitter of standard fonts, the text encoding in
// effect and file names.
#include "foundation/converter.h"
#include "foundation/encoding_table.h"
#include "foundation/file_handle.h"
#include "foundation/messages.h"
#include "foundation/multi_encoding_splitter.h"
#include "foundation/profile_internal.h"
#include "foundation/system_path.h"
#include "foundation/text_encoding.h"
#include "foundation/unicode_converter_stream.h"

#include <folvane/exception.h>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <boost/exception/get_error_info.hpp>
#include <sys/stat.h>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace kest;
using namespace kest::kstd;

namespace {

typedef std::vector<unsigned char> bytes_t;

bytes_t bytes_of(const std::string& s)
{
    return bytes_t(s.begin(), s.end());
}

std::string hex(const bytes_t& b)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : b) {
        if (!out.empty())
            out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}
std::string hex(const std::string& s)
{
    return hex(bytes_of(s));
}

// Runs f, which must raise a library exception with message id msg_id, and
// returns that exception's text.
std::string expect_failure(const std::function<void()>& f, std::uint32_t msg_id)
{
    try {
        f();
    } catch (const kest::exception& e) {
        EXPECT_EQ(msg_id, static_cast<std::uint32_t>(e.msg_id())) << e.message();
        return e.message();
    }
    ADD_FAILURE() << "no exception, expected message " << std::hex << msg_id;
    return std::string();
}

// An output stream that keeps what it receives; write_fails makes write
// throw an I/O error.
class Sink : public ISeqStreamOutput {
public:
    void write(const void* data, std::uint32_t n) override
    {
        if (write_fails)
            throw exception_io_error(msg_cannot_write_file());
        bytes.append(static_cast<const char*>(data), n);
    }
    std::uint32_t tell() const override { return static_cast<std::uint32_t>(bytes.size()); }
    void flush() override { ++flushes; }

    std::string bytes;
    int flushes = 0;
    bool write_fails = false;
};

}  // namespace

// --- Names and the table -----------------------------------------------------

TEST(EncodingNames, ResolveToTheirRecord)
{
    struct Case {
        std::string name;
        int id;
    };
    const Case cases[] = {
        {"windows-1250", 0},
        {"ibm-5346_P100-1998", 0},
        {"WINDOWS-1252", 2},
        {"latin2", 16},
        {"l2", 16},
        {"utf8", 31},
        {"UTF-8", 31},
        {"Utf_8", 31},
        {"macintosh", 9},
        {"mac", 9},
        {"latin1", 15},
        {"ISO-8859-11", 25},
        {"Adobe-Standard-Encoding", 14},
        {"iso8859_15", 28},
        {"", 36},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CharEncodingRecord& r = find_encoding(c.name);
        EXPECT_EQ(c.id, r.id);
    }
    const CharEncodingRecord& builtin = find_encoding("");
    EXPECT_STREQ("", builtin.converter_name);
    EXPECT_EQ(k_no_windows_charset, builtin.windows_charset);
}

TEST(EncodingNames, UnrecognizedNames)
{
    // cp1250 is an alias only under the WINDOWS and JAVA standards, which
    // are not consulted; KOI8-R is a known converter outside the table;
    // shift_jis resolves to a canonical name that is not a key; a nul byte
    // must not let the prefix resolve.
    const std::string names[] = {"cp1250",
                                 "builtin",
                                 "KOI8-R",
                                 "shift_jis",
                                 "Big5",
                                 "no-such-encoding",
                                 std::string("utf-8\0x", 7)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string text = expect_failure([&] { find_encoding(name); }, 0x20028);
        EXPECT_EQ("Unrecognized encoding '" + name + "'.", text);
    }
    try {
        find_encoding("KOI8-R");
    } catch (const kest::exception& e) {
        EXPECT_EQ(err_invalid_value, e.error_code());
    }
}

TEST(EncodingNames, CanonicalName)
{
    EXPECT_STREQ("UTF-8", canonical_encoding_name("utf8"));
    EXPECT_STREQ("ibm-878_P100-1996", canonical_encoding_name("KOI8-R"));
    EXPECT_STREQ("iso-8859_11-2001", canonical_encoding_name("iso-8859-11"));
    EXPECT_EQ(nullptr, canonical_encoding_name("cp1250"));
    EXPECT_EQ(nullptr, canonical_encoding_name(""));
    // A name longer than the converter library takes fails the lookup.
    std::string text =
        expect_failure([] { canonical_encoding_name(std::string(200, 'x')); }, 0x50004);
    EXPECT_EQ("ICU failed with code 15: U_BUFFER_OVERFLOW_ERROR.", text);
}

namespace {

struct Row {
    int id;
    const char* key;
    const char* preferred;  // null: not selectable by name
    int windows_charset;
    std::int32_t sample;  // a character of the code page
    const char* sample_bytes;
};

// Each row with a character typical of its code page and its encoded bytes.
const Row k_rows[] = {
    {0, "ibm-5346_P100-1998", "windows-1250", 238, 0x141, "\xA3"},
    {1, "ibm-5347_P100-1998", "windows-1251", 204, 0x416, "\xC6"},
    {2, "ibm-5348_P100-1997", "windows-1252", 0, 0x20AC, "\x80"},
    {3, "ibm-5349_P100-1998", "windows-1253", 161, 0x3A9, "\xD9"},
    {4, "ibm-5350_P100-1998", "windows-1254", 162, 0x11F, "\xF0"},
    {5, "ibm-9447_P100-2002", "windows-1255", 177, 0x5D0, "\xE0"},
    {6, "ibm-9448_X100-2005", "windows-1256", 178, 0x639, "\xDA"},
    {7, "ibm-9449_P100-2002", "windows-1257", 186, 0x105, "\xE0"},
    {8, "ibm-5354_P100-1998", "windows-1258", 163, 0x20AB, "\xFE"},
    {9, "macos-0_2-10.2", "macintosh", 77, 0xE9, "\x8E"},
    {10, "shift_jis", nullptr, 128, 0x65E5, "\x93\xFA"},
    {11, "gb2312", nullptr, 134, 0x4E2D, "\xD6\xD0"},
    {12, "ks_c_5601-1987", nullptr, 129, 0xD55C, "\xC7\xD1"},
    {13, "big5", nullptr, 136, 0x4E2D, "\xA4\xA4"},
    {14, "ibm-1276_P100-1995", "Adobe-Standard-Encoding", -1, 0xFB01, "\xAE"},
    {15, "ISO-8859-1", "ISO-8859-1", -1, 0xE9, "\xE9"},
    {16, "ibm-912_P100-1995", "ISO-8859-2", -1, 0x141, "\xA3"},
    {17, "ibm-913_P100-2000", "ISO-8859-3", -1, 0x126, "\xA1"},
    {18, "ibm-914_P100-1995", "ISO-8859-4", -1, 0x138, "\xA2"},
    {19, "ibm-915_P100-1995", "ISO-8859-5", -1, 0x416, "\xB6"},
    {20, "ibm-1089_P100-1995", "ISO-8859-6", -1, 0x639, "\xD9"},
    {21, "ibm-9005_X110-2007", "ISO-8859-7", -1, 0x3A9, "\xD9"},
    {22, "ibm-5012_P100-1999", "ISO-8859-8", -1, 0x5D0, "\xE0"},
    {23, "ibm-920_P100-1995", "ISO-8859-9", -1, 0x11F, "\xF0"},
    {24, "iso-8859_10-1998", "ISO-8859-10", -1, 0x14A, "\xAF"},
    {25, "iso-8859_11-2001", "ISO-8859-11", -1, 0xE01, "\xA1"},
    {26, "ibm-921_P100-1995", "ISO-8859-13", -1, 0x105, "\xE0"},
    {27, "iso-8859_14-1998", "ISO-8859-14", -1, 0x1E02, "\xA1"},
    {28, "ibm-923_P100-1998", "ISO-8859-15", -1, 0x20AC, "\xA4"},
    {31, "UTF-8", "UTF-8", 0, 0x20AC, "\xE2\x82\xAC"},
};

}  // namespace

TEST(EncodingTable, EveryRow)
{
    ASSERT_EQ(sizeof(k_rows) / sizeof(k_rows[0]) + 1, EncodingTable::size());
    for (const Row& row : k_rows) {
        SCOPED_TRACE(row.key);
        const CharEncodingRecord* r = EncodingTable::find_id(row.id);
        ASSERT_NE(nullptr, r);
        EXPECT_STREQ(row.key, r->converter_name);
        EXPECT_EQ(row.windows_charset, r->windows_charset);
        EXPECT_EQ(r, EncodingTable::find_key(row.key));

        if (row.preferred) {
            EXPECT_EQ(row.id, find_encoding(row.key).id);
            EXPECT_EQ(row.id, find_encoding(row.preferred).id);
            EXPECT_STREQ(row.key, encoding_name_of(row.id));
        } else {
            // The East Asian rows exist for their character sets only.
            expect_failure([&] { find_encoding(row.key); }, 0x20028);
            EXPECT_EQ(nullptr, encoding_name_of(row.id));
        }

        // The key opens a converter of this ICU, and the sample character
        // goes both ways through it.
        Converter conv(row.key);
        unsigned char buf[8];
        std::size_t n = conv.encode_codepoint(row.sample, buf, sizeof buf);
        EXPECT_EQ(hex(row.sample_bytes), hex(bytes_t(buf, buf + n)));

        const char* begin = row.sample_bytes;
        const char* end = begin + std::strlen(begin);
        const char* pos = begin;
        EXPECT_EQ(row.sample, conv.next_codepoint(pos, end));
        EXPECT_EQ(end, pos);

        std::vector<char16_t> units;
        to_utf16(row.key, begin, end, units);
        ASSERT_GE(units.size(), 1u);
        EXPECT_EQ(static_cast<char16_t>(row.sample), units[0]);
        bytes_t back;
        from_utf16(row.key, units.data(), units.data() + units.size(), back);
        EXPECT_EQ(hex(row.sample_bytes), hex(back));
    }
}

TEST(EncodingTable, IdsWithoutRecordOrName)
{
    for (int id : {-1, 29, 30, 32, 33, 34, 35, 37, 1000}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(nullptr, EncodingTable::find_id(id));
        EXPECT_EQ(nullptr, encoding_name_of(id));
    }
    EXPECT_EQ(&EncodingTable::builtin(), EncodingTable::find_id(36));
    EXPECT_EQ(nullptr, encoding_name_of(36));
    EXPECT_EQ(nullptr, EncodingTable::find_key("utf-8"));  // keys are exact
}

// --- Converters ----------------------------------------------------------------

TEST(Converter, OpenFailures)
{
    EXPECT_EQ("ICU failed with code 4: U_FILE_ACCESS_ERROR.",
              expect_failure([] { Converter c("no-such-converter"); }, 0x50004));
    // An empty name would give the platform's default converter.
    expect_failure([] { Converter c(""); }, 0x50004);
    expect_failure([] { Converter c(static_cast<const char*>(nullptr)); }, 0x50004);
    int status = 0;
    EXPECT_FALSE(Converter::try_open("no-such-converter", status).has_value());
    EXPECT_GT(status, 0);
    EXPECT_TRUE(Converter::try_open("latin2", status).has_value());
    EXPECT_LE(status, 0);
}

TEST(Converter, DecodesCodePoints)
{
    Converter utf8("utf-8");
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E";  // a é € U+1D11E
    const char* pos = text.data();
    const char* end = pos + text.size();
    std::vector<std::int32_t> got;
    while (pos < end)
        got.push_back(utf8.next_codepoint(pos, end));
    EXPECT_EQ((std::vector<std::int32_t>{0x61, 0xE9, 0x20AC, 0x1D11E}), got);
    // At the end there is nothing to decode.
    expect_failure([&] { utf8.next_codepoint(pos, end); }, 0x50004);
}

namespace {

// One decoding step: the code point, or the failure's description, and the
// position after it.
struct decode_step {
    std::int32_t codepoint;
    std::string failure;
    std::ptrdiff_t position;
    bool operator==(const decode_step& o) const
    {
        return codepoint == o.codepoint && failure == o.failure && position == o.position;
    }
};

// Decodes all of text, one code point at a time, through our converter or
// straight through the converter library (ucnv_getNextUChar on a converter
// of its own); after a failure the converter is reset and decoding goes on
// where the failure left the position.
std::vector<decode_step> decode_all(const std::string& text, bool stop, bool library_only)
{
    Converter ours("utf-8");
    UErrorCode open_status = U_ZERO_ERROR;
    UConverter* raw = ucnv_open("utf-8", &open_status);
    if (stop) {
        ours.stop_on_illegal_input();
        ucnv_setToUCallBack(raw, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                            &open_status);
    }
    std::vector<decode_step> steps;
    const char* pos = text.data();
    const char* end = pos + text.size();
    // One step more than the text has characters: the call at the end fails.
    for (std::size_t guard = 0; guard <= text.size() + 1; ++guard) {
        decode_step st{-1, "", 0};
        if (library_only) {
            UErrorCode status = U_ZERO_ERROR;
            st.codepoint = ucnv_getNextUChar(raw, &pos, end, &status);
            if (U_FAILURE(status)) {
                st.codepoint = -1;
                st.failure = u_errorName(status);
                ucnv_reset(raw);
            }
        } else {
            try {
                st.codepoint = ours.next_codepoint(pos, end);
            } catch (const kest::exception& e) {
                const std::string text = describe_exception(e);
                st.failure = text.substr(text.rfind(' ') + 1);
                st.failure.resize(st.failure.size() - 2);  // the final ".\n"
                ours.reset();
            }
        }
        st.position = pos - text.data();
        steps.push_back(st);
        if (pos >= end && !st.failure.empty())
            break;
    }
    ucnv_close(raw);
    return steps;
}

}  // namespace

TEST(Converter, Utf8DecodesExactlyAsTheConverterLibrary)
{
    // Well-formed sequences at every boundary of the format, and every kind
    // of ill-formed one: overlong forms, surrogates, beyond U+10FFFF, stray
    // and missing continuation bytes, sequences cut off by the end.
    std::vector<std::string> cases = {
        "", "a", "\x7F", "\xC2\x80", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF",
        "\xEE\x80\x80", "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF",
        "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xED\xA0\x80",
        "\xED\xBF\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF", "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80", "\xF8\x88\x80\x80\x80", "\xFE", "\xFF", "\x80", "\xBF",
        "a\x80" "b", "\xC3", "\xE2\x82", "\xF0\x9D\x84", "\xC3" "a", "\xE2\x82" "a",
        "\xF0\x9D\x84" "a", "\xE2\x82\xAC\xE2", "Zw\xC3\xB6" "lf \xCE\x9E \xD0\xA1",
        std::string("a\0b", 3),
    };
    // And byte strings made mostly of lead and continuation bytes.
    unsigned x = 12345;
    const unsigned char pool[] = {0x41, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF,
                                  0xE0, 0xE1, 0xED, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    for (int i = 0; i < 5000; ++i) {
        std::string s;
        x = x * 1103515245u + 12345u;
        const unsigned len = (x >> 16) % 9;
        for (unsigned k = 0; k < len; ++k) {
            x = x * 1103515245u + 12345u;
            s += static_cast<char>(pool[(x >> 16) % sizeof pool]);
        }
        cases.push_back(s);
    }
    for (bool stop : {false, true}) {
        for (const std::string& c : cases) {
            SCOPED_TRACE(testing::PrintToString(c) + (stop ? " stopping" : " substituting"));
            EXPECT_EQ(decode_all(c, stop, true), decode_all(c, stop, false));
        }
    }
}

TEST(Converter, EncodeFailures)
{
    Converter utf8("utf-8");
    unsigned char buf[4];
    // Surrogates and values past U+10FFFF are not characters.
    expect_failure([&] { utf8.encode_codepoint(0xD800, buf, sizeof buf); }, 0x50004);
    expect_failure([&] { utf8.encode_codepoint(0x110000, buf, sizeof buf); }, 0x50004);
    EXPECT_EQ("ICU failed with code 15: U_BUFFER_OVERFLOW_ERROR.",
              expect_failure([&] { utf8.encode_codepoint(0x20AC, buf, 2); }, 0x50004));
    EXPECT_EQ(4u, utf8.encode_codepoint(0x1D11E, buf, sizeof buf));

    // By default an unmappable character becomes the substitution byte; when
    // the converter stops on it, encoding fails with code 10.
    Converter latin1("ISO-8859-1");
    ASSERT_EQ(1u, latin1.encode_codepoint(0x20AC, buf, sizeof buf));
    EXPECT_EQ(0x1A, buf[0]);
    latin1.stop_on_unmappable();
    EXPECT_EQ("ICU failed with code 10: U_INVALID_CHAR_FOUND.",
              expect_failure([&] { latin1.encode_codepoint(0x20AC, buf, sizeof buf); }, 0x50004));
}

TEST(Converter, MovedFromConverterRefusesWork)
{
    Converter a("utf-8");
    Converter b(std::move(a));
    EXPECT_STREQ("UTF-8", b.name());
    expect_failure([&] { a.reset(); }, 0x10001);
}

TEST(Converter, BulkConversionsCrossBufferBoundaries)
{
    // 3000 times "Ł" in windows-1250, far more than one conversion buffer.
    std::string cp1250(3000, '\xA3');
    std::vector<char16_t> units;
    units.push_back(u'x');  // appended to, not replaced
    to_utf16("windows-1250", cp1250.data(), cp1250.data() + cp1250.size(), units);
    ASSERT_EQ(3001u, units.size());
    EXPECT_EQ(u'x', units[0]);
    for (std::size_t i = 1; i < units.size(); ++i)
        ASSERT_EQ(0x141, units[i]) << i;

    // UTF-16 to UTF-8 with a surrogate pair placed across a buffer boundary
    // of the output (1023 one-byte characters, then four bytes).
    std::vector<char16_t> in(1023, u'a');
    in.push_back(0xD834);
    in.push_back(0xDD1E);
    in.insert(in.end(), 2000, u'\u00E9');
    bytes_t out;
    from_utf16("utf-8", in.data(), in.data() + in.size(), out);
    std::string expected = std::string(1023, 'a') + "\xF0\x9D\x84\x9E";
    for (int i = 0; i < 2000; ++i)
        expected += "\xC3\xA9";
    EXPECT_EQ(bytes_of(expected), out);

    // Back again through a converter the caller owns.
    Converter utf8("utf8");
    std::vector<char16_t> again;
    to_utf16(utf8, expected.data(), expected.data() + expected.size(), again);
    EXPECT_EQ(in, again);

    expect_failure(
        [] {
            std::vector<char16_t> u;
            to_utf16("no-such-converter", "a", "a" + 1, u);
        },
        0x50004);
}

// passes_unchanged lets text skip both conversions: it may only say yes
// for text that the full round trip leaves exactly as it is.
TEST(Converter, PassesUnchangedOnlyWhatConvertsToItself)
{
    std::vector<std::string> names;
    for (const Row& row : k_rows)
        names.push_back(row.key);
    for (const char* extra : {"ISO-2022-JP", "UTF-7", "UTF-16BE", "ibm-037", "Shift_JIS"})
        names.push_back(extra);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Converter conv(name.c_str());
        for (int c = 0; c < 256; ++c) {
            const char byte = static_cast<char>(c);
            if (!conv.passes_unchanged(&byte, 1))
                continue;
            ASSERT_LT(c, 0x80);
            std::vector<char16_t> units;
            to_utf16(conv, &byte, &byte + 1, units);
            ASSERT_EQ(std::vector<char16_t>(1, static_cast<char16_t>(c)), units);
            bytes_t back;
            from_utf16(name.c_str(), units.data(), units.data() + 1, back);
            ASSERT_EQ(bytes_t(1, static_cast<unsigned char>(c)), back);
        }
    }
    struct Case {
        const char* encoding;
        std::string text;
        bool unchanged;
    };
    const Case cases[] = {
        {"utf-8", "Account line 0042, status ok", true},
        {"utf-8", std::string("a\0b", 3), true},
        {"utf-8", "caf\xC3\xA9", false},
        {"windows-1252", "x", true},
        {"windows-1252", "", true},
        // Adobe's standard encoding has quotes at 0x27 and 0x60.
        {"ibm-1276_P100-1995", "its", true},
        {"ibm-1276_P100-1995", "it's", false},
        {"ibm-1276_P100-1995", "`a", false},
        // The same in the blocks of sixteen that the check reads at once.
        {"ibm-1276_P100-1995", std::string(40, 'a'), true},
        {"ibm-1276_P100-1995", std::string(20, 'a') + "'" + std::string(19, 'a'), false},
        {"ibm-1276_P100-1995", std::string(15, 'a') + "`" + std::string(16, 'a'), false},
        {"utf-8", std::string(17, 'a') + "\xC3\xA9" + std::string(20, 'a'), false},
        {"utf-8", std::string(31, 'a') + "\x80", false},
        // An ASCII byte can switch the state of these.
        {"ISO-2022-JP", "abc", false},
        {"UTF-7", "abc", false},
        {"UTF-16BE", "abc", false},
        {"ibm-037", "abc", false},  // EBCDIC
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.text);
        Converter conv(c.encoding);
        EXPECT_EQ(c.unchanged, conv.passes_unchanged(c.text.data(), c.text.size()));
    }
    // Two encodings at once: what either changes does not pass.
    Converter utf8("utf-8"), standard("ibm-1276_P100-1995");
    const std::string long_text = std::string(20, 'a') + "'" + std::string(19, 'a');
    EXPECT_TRUE(Converter::passes_unchanged(utf8, standard, "its", 3));
    EXPECT_FALSE(Converter::passes_unchanged(utf8, standard, "it's", 4));
    EXPECT_FALSE(Converter::passes_unchanged(utf8, standard, long_text.data(), long_text.size()));
    EXPECT_FALSE(Converter::passes_unchanged(standard, utf8, long_text.data(), long_text.size()));
    EXPECT_TRUE(Converter::passes_unchanged(utf8, standard, std::string(40, 'a').data(), 40));
    Converter stateful("UTF-7");
    EXPECT_FALSE(Converter::passes_unchanged(utf8, stateful, "abc", 3));
    // A moved converter keeps what it knows.
    Converter a("windows-1252");
    Converter b(std::move(a));
    EXPECT_TRUE(b.passes_unchanged("abc", 3));
    Converter d("ibm-1276_P100-1995");
    d = std::move(b);
    EXPECT_TRUE(d.passes_unchanged("it's", 4));
}

TEST(Converter, BulkConversionFailureLeavesConverterUsable)
{
    Converter utf8("utf-8");
    utf8.stop_on_illegal_input();
    std::vector<char16_t> units;
    const std::string bad = "ab\xFF";
    expect_failure([&] { to_utf16(utf8, bad.data(), bad.data() + bad.size(), units); }, 0x50004);
    units.clear();
    const std::string good = "\xC3\xA9";
    to_utf16(utf8, good.data(), good.data() + good.size(), units);
    EXPECT_EQ(std::vector<char16_t>{0xE9}, units);
}

TEST(LazyConverter, OpensOnceAndOnlyWithAName)
{
    LazyConverter none("");
    EXPECT_EQ(nullptr, none.acquire());

    LazyConverter latin2("latin2");
    Converter* first = latin2.acquire();
    ASSERT_NE(nullptr, first);
    EXPECT_STREQ("ibm-912_P100-1995", first->name());
    EXPECT_EQ(first, latin2.acquire());

    // A failed open is reported on every acquire, not remembered as none.
    LazyConverter bad("no-such-converter");
    expect_failure([&] { bad.acquire(); }, 0x50004);
    expect_failure([&] { bad.acquire(); }, 0x50004);
}

TEST(LazyConverter, AcquireResetsPendingState)
{
    LazyConverter lazy("utf-8");
    Converter* c = lazy.acquire();
    // Leave the first byte of a two-byte character pending.
    std::vector<char16_t> units;
    UChar buffer[4];
    UChar* target = buffer;
    const char* source = "\xC3";
    UErrorCode status = U_ZERO_ERROR;
    ucnv_toUnicode(c->handle(), &target, buffer + 4, &source, source + 1, nullptr, false, &status);
    ASSERT_EQ(buffer, target);
    c = lazy.acquire();
    const char* text = "a";
    const char* pos = text;
    EXPECT_EQ(0x61, c->next_codepoint(pos, text + 1));
}

// --- UnicodeConverterStream ----------------------------------------------------

TEST(UnicodeConverterStream, ByteOrderMarkAndCount)
{
    Sink sink;
    UnicodeConverterStream s("UTF-8", "UTF-16BE", &sink, true);
    EXPECT_EQ(0u, s.tell());
    s.write("", 0);
    EXPECT_EQ("", sink.bytes);  // nothing written, not even the mark
    s.write("Zo\xC3\xAB", 4);
    EXPECT_EQ("FE FF 00 5A 00 6F 00 EB", hex(sink.bytes));
    EXPECT_EQ(6u, s.tell());
    s.write("\xF0\x9D\x84\x9E", 4);  // the mark comes only once
    EXPECT_EQ("FE FF 00 5A 00 6F 00 EB D8 34 DD 1E", hex(sink.bytes));
    EXPECT_EQ(10u, s.tell());
    s.flush();
    EXPECT_EQ(1, sink.flushes);

    // Retargeting starts a new string: a new mark, the count from zero.
    Sink other;
    s.retarget(&other, false);
    EXPECT_EQ(0u, s.tell());
    s.write("\xC5\x81", 2);
    EXPECT_EQ("01 41", hex(other.bytes));
    EXPECT_EQ(2u, s.tell());
    s.retarget(&sink, true);
    sink.bytes.clear();
    s.write("a", 1);
    EXPECT_EQ("FE FF 00 61", hex(sink.bytes));
}

TEST(UnicodeConverterStream, LongTextCrossesBuffers)
{
    std::string text;
    for (int i = 0; i < 3000; ++i)
        text += "\xE2\x82\xAC";  // €
    Sink sink;
    UnicodeConverterStream s("UTF-8", "UTF-16BE", &sink, true);
    s.write(text.data(), static_cast<std::uint32_t>(text.size()));
    ASSERT_EQ(2u + 6000u, sink.bytes.size());
    EXPECT_EQ(6000u, s.tell());
    for (std::size_t i = 2; i < sink.bytes.size(); i += 2) {
        ASSERT_EQ('\x20', sink.bytes[i]) << i;
        ASSERT_EQ('\xAC', sink.bytes[i + 1]) << i;
    }
}

TEST(UnicodeConverterStream, FailingWritesLeaveTheStreamUsable)
{
    struct Case {
        const char* what;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"invalid byte", "a\xFF", "ICU failed with code 12: U_ILLEGAL_CHAR_FOUND."},
        {"lone continuation byte", "\xA9", "ICU failed with code 12: U_ILLEGAL_CHAR_FOUND."},
        // Each write is complete: half a character is a truncated character.
        {"split character", "x\xC3", "ICU failed with code 11: U_TRUNCATED_CHAR_FOUND."},
        {"encoded surrogate", "\xED\xA0\x80", "ICU failed with code 12: U_ILLEGAL_CHAR_FOUND."},
        {"overlong form", "\xC0\xAF", "ICU failed with code 12: U_ILLEGAL_CHAR_FOUND."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sink sink;
        UnicodeConverterStream s("UTF-8", "UTF-16BE", &sink, true);
        std::string text = expect_failure(
            [&] { s.write(c.bytes.data(), static_cast<std::uint32_t>(c.bytes.size())); }, 0x50004);
        EXPECT_EQ(c.message, text);
        EXPECT_EQ(0u, s.tell());
        // The next write converts cleanly and carries the one mark.
        s.write("\xC3\xA9", 2);
        EXPECT_EQ("FE FF 00 E9", hex(sink.bytes));
        EXPECT_EQ(2u, s.tell());
    }
}

TEST(UnicodeConverterStream, StatefulSourceIsResetAfterFailure)
{
    // ISO-2022-JP shifts into two-byte JIS X 0208 with ESC $ B; a failure
    // while shifted must not leave the next write decoding "ab" as one
    // kanji.
    Sink sink;
    UnicodeConverterStream s("ISO-2022-JP", "UTF-16BE", &sink, false);
    expect_failure([&] { s.write("\x1B$B\x30", 4); }, 0x50004);
    s.write("ab", 2);
    EXPECT_EQ("00 61 00 62", hex(sink.bytes));
}

TEST(UnicodeConverterStream, UnmappableTargetCharacterFails)
{
    Sink sink;
    UnicodeConverterStream s("UTF-8", "ISO-8859-1", &sink, false);
    EXPECT_EQ("ICU failed with code 10: U_INVALID_CHAR_FOUND.",
              expect_failure([&] { s.write("\xE2\x82\xAC", 3); }, 0x50004));
    s.write("\xC3\xA9", 2);
    EXPECT_EQ("E9", hex(sink.bytes));
}

TEST(UnicodeConverterStream, OutputFailurePassesThrough)
{
    Sink sink;
    UnicodeConverterStream s("UTF-8", "UTF-16BE", &sink, false);
    sink.write_fails = true;
    expect_failure([&] { s.write("ab", 2); }, 0x101f6);
    sink.write_fails = false;
    s.write("c", 1);
    EXPECT_EQ("00 63", hex(sink.bytes));
}

TEST(UnicodeConverterStream, WithoutOutput)
{
    UnicodeConverterStream s("UTF-8", "UTF-16BE", nullptr, true);
    s.flush();
    s.write("", 0);
    expect_failure([&] { s.write("a", 1); }, 0x10001);
    expect_failure([] { UnicodeConverterStream t("UTF-8", "no-such-converter", nullptr, true); },
                   0x50004);
}

// --- MultiEncodingSplitter ----------------------------------------------------

namespace {

typedef std::vector<std::pair<int, std::string>> runs_t;

// All runs of a text, each as (code page id, hex bytes).
runs_t split(MultiEncodingSplitter& splitter, const std::string& text)
{
    runs_t out;
    MultiEncodingSplitter::RunIterator it = splitter.runs(text.data(), text.data() + text.size());
    bytes_t bytes;
    while (std::optional<int> id = it.next_run(bytes)) {
        EXPECT_FALSE(bytes.empty());
        out.emplace_back(*id, hex(bytes));
    }
    EXPECT_EQ(text.data() + text.size(), it.position());
    return out;
}

}  // namespace

TEST(MultiEncodingSplitter, PreferenceCarriesAcrossTexts)
{
    MultiEncodingSplitter s(MultiEncodingSplitter::standard_candidates());
    EXPECT_EQ((runs_t{{15, "61 E9"}}), split(s, "a\xC3\xA9"));  // aé
    EXPECT_EQ((runs_t{{15, "61"}, {16, "A3 62"}}), split(s,
                                                         "a\xC5\x81"
                                                         "b"));  // aŁb
    // ISO-8859-2 served last and holds c: it is tried first now.
    EXPECT_EQ((runs_t{{16, "63"}}), split(s, "c"));
    EXPECT_EQ(runs_t{}, split(s, ""));
}

TEST(MultiEncodingSplitter, GermanPolishGreek)
{
    MultiEncodingSplitter s(MultiEncodingSplitter::standard_candidates());
    // "Grüße aus Łódź und Αθήνα"
    const std::string text =
        "Gr\xC3\xBC\xC3\x9F"
        "e aus \xC5\x81\xC3\xB3"
        "d\xC5\xBA und "
        "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1";
    EXPECT_EQ((runs_t{{15, hex("Gr\xFC\xDF"
                               "e aus ")},
                      {16, hex("\xA3\xF3"
                               "d\xBC und ")},
                      {21, "C1 E8 DE ED E1"}}),
              split(s, text));
}

TEST(MultiEncodingSplitter, CharacterNoCandidateHolds)
{
    // Looking for 中 opens every candidate, each in front of the others, so
    // ISO-8859-14 (the last one) is first when the dot is placed.
    MultiEncodingSplitter s(MultiEncodingSplitter::standard_candidates());
    EXPECT_EQ((runs_t{{15, "61"}, {27, "2E 62"}}), split(s,
                                                         "a\xE4\xB8\xAD"
                                                         "b"));
    EXPECT_EQ((runs_t{{27, "2E"}}), split(s, "\xE4\xB8\xAD"));
    EXPECT_EQ((runs_t{{27, "2E"}, {27, "2E"}}), split(s, "\xE4\xB8\xAD\xE4\xB8\xAD"));
    // The dot leads the run of the front code page even when another page
    // takes the character after it.
    EXPECT_EQ((runs_t{{27, "2E"}, {21, "C1"}}), split(s, "\xE4\xB8\xAD\xCE\x91"));
}

TEST(MultiEncodingSplitter, RunsDecodeBackToTheText)
{
    const std::string texts[] = {
        "Caf\xC3\xA9 \xE2\x82\xAC 5",                      // Café € 5
        "\xC4\x9F\xC4\xB1 \xC5\x9F \xC4\xA6",              // ğı ş Ħ
        "\xC4\x85\xC4\x97 \xC5\xAB \xC4\xB8",              // ąė ū ĸ
        "\xC5\xB5\xC5\xB7 \xE1\xB8\x82 \xE1\xBA\x80",      // ŵŷ Ḃ Ẁ
        "\xCF\x80\xE2\x88\x9E \xCE\xA9 \xC5\x92\xC3\xBF",  // π∞ Ω Œÿ
    };
    MultiEncodingSplitter s(MultiEncodingSplitter::standard_candidates());
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        std::vector<char16_t> expected;
        to_utf16("utf-8", text.data(), text.data() + text.size(), expected);
        std::vector<char16_t> got;
        MultiEncodingSplitter::RunIterator it = s.runs(text.data(), text.data() + text.size());
        bytes_t bytes;
        while (std::optional<int> id = it.next_run(bytes)) {
            const char* name = encoding_name_of(*id);
            ASSERT_NE(nullptr, name);
            const char* b = reinterpret_cast<const char*>(bytes.data());
            to_utf16(name, b, b + bytes.size(), got);
        }
        EXPECT_EQ(expected, got);
    }
}

TEST(MultiEncodingSplitter, IllFormedUtf8)
{
    MultiEncodingSplitter s(MultiEncodingSplitter::standard_candidates());
    for (const std::string& text : {std::string("ab\xFF"
                                                "c"),
                                    std::string("ab\xC3"), std::string("\xED\xA0\x80")}) {
        SCOPED_TRACE(hex(text));
        MultiEncodingSplitter::RunIterator it = s.runs(text.data(), text.data() + text.size());
        bytes_t bytes;
        expect_failure([&] { it.next_run(bytes); }, 0x50004);
        // The position stays before the bad bytes: no skipping, no loop.
        const char* stuck = it.position();
        EXPECT_LE(stuck, text.data() + 2);
        expect_failure([&] { it.next_run(bytes); }, 0x50004);
        EXPECT_EQ(stuck, it.position());
    }
    // The splitter goes on with the next text.
    EXPECT_EQ((runs_t{{15, "61 E9"}}), split(s, "a\xC3\xA9"));
}

TEST(MultiEncodingSplitter, CandidatesThatCannotOpen)
{
    // Ids without a converter name are dropped; with none left there is no
    // code page to put even a dot in.
    for (std::vector<int> candidates : {std::vector<int>{}, std::vector<int>{999, 36, 10, 30}}) {
        MultiEncodingSplitter s(candidates);
        const std::string text = "a";
        MultiEncodingSplitter::RunIterator it = s.runs(text.data(), text.data() + 1);
        bytes_t bytes;
        expect_failure([&] { it.next_run(bytes); }, 0x10008);
    }
    MultiEncodingSplitter s(std::vector<int>{999, 16});
    EXPECT_EQ((runs_t{{16, "A3"}}), split(s, "\xC5\x81"));
}

TEST(MultiEncodingSplitter, MultiByteCandidate)
{
    MultiEncodingSplitter s(std::vector<int>{15, 31});
    EXPECT_EQ((runs_t{{15, "61"}, {31, "E4 B8 AD"}}), split(s, "a\xE4\xB8\xAD"));
}

// --- Text encoding in effect ----------------------------------------------------

TEST(TextEncoding, OverrideWinsOverProfile)
{
    profile_ptr p = create_profile();
    IProfileInternal& profile = internal(*p);
    ASSERT_EQ(nullptr, text_encoding_override());
    EXPECT_STREQ("", text_encoding(profile));
    p->set("text.encoding", "latin2");
    EXPECT_STREQ("latin2", text_encoding(profile));

    set_text_encoding_override("utf-8");
    EXPECT_STREQ("utf-8", text_encoding_override());
    EXPECT_STREQ("utf-8", text_encoding(profile));
    set_text_encoding_override(nullptr);
    EXPECT_STREQ("latin2", text_encoding(profile));
}

// --- File names ------------------------------------------------------------------

TEST(SystemPath, WellFormedNamesPassUnchanged)
{
    for (const std::string& name :
         {std::string("/tmp/out.pdf"), std::string("Zo\xC3\xAB/\xE6\x97\xA5\xE6\x9C\xAC.pdf"),
          std::string("\xF0\x9D\x84\x9E"), std::string()}) {
        EXPECT_EQ(name, system_path(name));
    }
}

TEST(SystemPath, IllFormedNamesAreRejected)
{
    const std::string names[] = {"bad\xFF.pdf", "cut\xC3",          "\xED\xA0\x80.pdf",
                                 "\xC0\xAF",    "\xF4\x90\x80\x80", "latin1-\xE9.pdf"};
    for (const std::string& name : names) {
        SCOPED_TRACE(hex(name));
        try {
            system_path(name);
            ADD_FAILURE() << "accepted";
        } catch (const kest::exception& e) {
            EXPECT_EQ(0x50004, e.msg_id());
            EXPECT_EQ(err_invalid_input, e.error_code());
            EXPECT_EQ(0u, e.message().find("ICU failed with code 1")) << e.message();
            const std::string* object = boost::get_error_info<errinfo_io_object>(e);
            ASSERT_NE(nullptr, object);
            EXPECT_EQ(name, *object);
        }
    }
    // The system would end the name at a nul byte and open another file.
    expect_failure([] { system_path(std::string("a.pdf\0b", 7)); }, 0x10003);
}

TEST(SystemPath, FileStreamsTakeTheNameBytes)
{
    // A UTF-8 name reaches the file system as those very bytes.
    const std::string name = testsupport::scratch_path("Zo\xC3\xAB-\xE6\x97\xA5.pdf");
    {
        file_handle f(name, open_write_truncate, share_none);
        f.write("x", 1);
        f.close();
    }
    struct stat st;
    ASSERT_EQ(0, ::stat(name.c_str(), &st));
    EXPECT_EQ(1, st.st_size);

    // A Latin-1 name is refused before the system sees it: nothing is made.
    const std::string bad = testsupport::scratch_path("Zo\xEB.pdf");
    expect_failure([&] { file_handle f(bad, open_write_truncate, share_none); }, 0x50004);
    EXPECT_NE(0, ::stat(bad.c_str(), &st));
}
