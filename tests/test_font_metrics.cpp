// Fonts: scaled metrics, advance with and without kerning, multi-encoding
// fonts over UTF-8, and the Differences encodings of simple fonts.
#include "foundation/config_impl.h"
#include "foundation/converter.h"
#include "foundation/encoding_table.h"
#include "foundation/exec_context.h"
#include "foundation/memory_stream_output.h"
#include "pdf/objects/obj_fmt.h"
#include "pdf/text/enc_diff_dict.h"
#include "resources/fonts/type_man_impl.h"

#include <folvane/exception.h>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace kest;
using namespace kest::resources;

namespace {

const std::string k_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::unique_ptr<ExecContextImpl> context(const char* kerning = "0")
{
    profile_internal_ptr profile = kstd::create_config();
    profile->set("text.kerning", kerning);
    return std::unique_ptr<ExecContextImpl>(new ExecContextImpl(profile));
}

const double k_eps = 1e-9;

}  // namespace

TEST(FontMetrics, HelveticaAdvanceAndKerning)
{
    TypeManImpl tm;
    auto plain = context("0");
    auto kerned = context("1");
    IFontEx* off = tm.font_load("standard;name=Helvetica;size=12", *plain);
    EXPECT_NEAR(off->advance("AV"), 16.008, k_eps);  // (667 + 667) x 0.012
    EXPECT_NEAR(off->ascender(), 8.616, k_eps);
    EXPECT_NEAR(off->descender(), -2.484, k_eps);
    EXPECT_NEAR(off->kerning_chars('A', 'V'), -0.84, k_eps);

    // The kerning flag belongs to the context the font was made with.
    TypeManImpl tm2;
    IFontEx* on = tm2.font_load("standard;name=Helvetica;size=12", *kerned);
    EXPECT_NEAR(on->advance("AV"), 15.168, k_eps);  // (667 + 667 - 70) x 0.012
    EXPECT_NEAR(on->advance("VA"), (667 + 667 - 80) * 0.012, k_eps);
    EXPECT_NEAR(on->advance("AVA"), (3 * 667 - 70 - 80) * 0.012, k_eps);
    EXPECT_EQ(on->advance(""), 0);
    EXPECT_EQ(on->advance(static_cast<const char*>(nullptr)), 0);
    // The length form measures nul bytes too (as code 0, the missing width).
    EXPECT_NEAR(off->advance("A\0V", 3), (667 + 278 + 667) * 0.012, k_eps);
    EXPECT_NEAR(off->advance("A\0V"), 667 * 0.012, k_eps);

    // A font in a code page measures its characters by code point: byte
    // 0xA3 of ISO-8859-2 is the L with stroke.
    IFontEx* latin2 = tm.font_load("standard;name=Helvetica;size=10;enc=ISO-8859-2", *plain);
    EXPECT_NEAR(latin2->advance("\xA3"), 5.56, k_eps);
    // In the Adobe standard encoding byte 0x27 is quoteright.
    EXPECT_NEAR(off->advance("'"), 222 * 0.012, k_eps);
}

TEST(FontMetrics, KerningIsFixedWhenTheFontIsMade)
{
    profile_internal_ptr profile = kstd::create_config();
    ExecContextImpl ctx(profile);  // holds a copy of the profile
    profile->set("text.kerning", "1");
    TypeManImpl tm;
    EXPECT_NEAR(tm.font_load("standard;name=Helvetica;size=12", ctx)->advance("AV"), 16.008, k_eps);
}

TEST(FontMetrics, StandardMetrics)
{
    TypeManImpl tm;
    auto ctx = context();
    IFontEx* times = tm.font_load("standard;name=Times-Roman;size=10", *ctx);
    EXPECT_NEAR(times->bbox_ymax(), 8.98, k_eps);
    EXPECT_NEAR(times->bbox_xmin(), -1.68, k_eps);
    EXPECT_NEAR(times->height(), 12, k_eps);
    EXPECT_EQ(times->size(), 10);
    EXPECT_STREQ(times->family_name(), "Times");
    EXPECT_STREQ(times->style_name(), "");
    try {
        times->glyph_width(3);
        ADD_FAILURE();
    } catch (const exception& e) {
        EXPECT_EQ(e.error_code(), err_invalid_operation);
        EXPECT_EQ(e.message(), "Invalid operation.");
    }

    // Symbol in its own encoding: byte 0xA5 is code 165 (infinity), not a
    // negative char.
    IFontEx* symbol = tm.font_load("standard;name=Symbol;size=10", *ctx);
    EXPECT_NEAR(symbol->advance("\xA5"), 7.13, k_eps);
    EXPECT_NEAR(symbol->advance("\x22\xA5"), 14.26, k_eps);

    IFontEx* italic = tm.font_load("standard;name=Helvetica-BoldOblique;size=10", *ctx);
    EXPECT_TRUE(italic->is_bold());
    EXPECT_TRUE(italic->is_italic());
}

// Each of the 14 standard fonts measures a text as the sum of its AFM widths.
TEST(FontMetrics, AllStandardFonts)
{
    struct row {
        const char* name;
        int hello;  // H e l l o in 1/1000 em
    };
    const row rows[] = {
        {"Courier", 3000},
        {"Courier-Bold", 3000},
        {"Courier-Oblique", 3000},
        {"Courier-BoldOblique", 3000},
        {"Helvetica", 722 + 556 + 222 + 222 + 556},
        {"Helvetica-Bold", 722 + 556 + 278 + 278 + 611},
        {"Helvetica-Oblique", 722 + 556 + 222 + 222 + 556},
        {"Helvetica-BoldOblique", 722 + 556 + 278 + 278 + 611},
        {"Times-Roman", 722 + 444 + 278 + 278 + 500},
        {"Times-Bold", 778 + 444 + 278 + 278 + 500},
        {"Times-Italic", 722 + 444 + 278 + 278 + 500},
        {"Times-BoldItalic", 778 + 444 + 278 + 278 + 500},
    };
    TypeManImpl tm;
    auto ctx = context();
    for (const row& r : rows) {
        const std::string spec = std::string("standard;name=") + r.name + ";size=10";
        EXPECT_NEAR(tm.font_load(spec.c_str(), *ctx)->advance("Hello"), r.hello / 100.0, k_eps)
            << r.name;
    }
    // The symbolic faces by code: Symbol 'a' (alpha) 631, ZapfDingbats '!' 974.
    EXPECT_NEAR(tm.font_load("standard;name=Symbol;size=10", *ctx)->advance("a"), 6.31, k_eps);
    EXPECT_NEAR(tm.font_load("standard;name=ZapfDingbats;size=10", *ctx)->advance("!"), 9.74,
                k_eps);
}

TEST(FontMetrics, TrueTypeFont)
{
    TypeManImpl tm;
    auto plain = context("0");
    const std::string spec = "file=" + k_sans + ";size=12";
    IFontEx* f = tm.font_load(spec.c_str(), *plain);
    const double scale = 12.0 / 2048;
    EXPECT_NEAR(f->advance("Hello"), 5191 * scale, k_eps);
    EXPECT_NEAR(f->advance("AV"), 2 * 1401 * scale, k_eps);
    EXPECT_NEAR(f->glyph_width(36), 1401 * scale, k_eps);
    EXPECT_EQ(f->glyph_width(60000), 0);
    EXPECT_NEAR(f->kerning_glyphs(36, 57), -131 * scale, k_eps);
    EXPECT_NEAR(f->kerning_chars('A', 'V'), -131 * scale, k_eps);
    EXPECT_EQ(f->kerning_chars('A', 'B'), 0);
    EXPECT_NEAR(f->ascender(), 1901 * scale, k_eps);
    EXPECT_NEAR(f->descender(), -483 * scale, k_eps);
    EXPECT_NEAR(f->bbox_xmax(), 3673 * scale, k_eps);
    EXPECT_STREQ(f->style_name(), "Book");
    // windows-1252: byte 0x80 is the euro sign.
    EXPECT_NEAR(f->advance("\x80"), 1303 * scale, k_eps);
    EXPECT_TRUE(f->has_glyphs("Hello", 5));

    TypeManImpl tm2;
    auto kerned = context("1");
    IFontEx* k = tm2.font_load(spec.c_str(), *kerned);
    EXPECT_NEAR(k->advance("AV"), (2 * 1401 - 131) * scale, k_eps);

    // UTF-8 text in a font file: measured by code point.
    IFontEx* u = tm.font_load((spec + ";enc=utf-8").c_str(), *plain);
    EXPECT_FALSE(u->is_multi_encoding());
    EXPECT_NEAR(u->advance("\xE2\x82\xAC"), 1303 * scale, k_eps);
    EXPECT_TRUE(u->has_glyphs("\xE2\x82\xAC", 3));
    EXPECT_FALSE(u->has_glyphs("a\xF4\x8F\xBF\xBD", 5));  // U+10FFFD: no glyph

    // Plain fonts have one encoding.
    EXPECT_EQ(f->splitter(), nullptr);
    EXPECT_THROW(f->font_for_encoding(16), exception_internal_error);
}

TEST(FontMetrics, MultiEncodingFont)
{
    TypeManImpl tm;
    auto ctx = context();
    IFontEx* multi = tm.font_load("standard;name=Helvetica;size=12;enc=utf-8", *ctx);
    ASSERT_TRUE(multi->is_multi_encoding());
    ASSERT_NE(multi->splitter(), nullptr);
    EXPECT_EQ(multi->size(), 12);
    EXPECT_NEAR(multi->ascender(), 8.616, k_eps);
    EXPECT_STREQ(multi->family_name(), "Helvetica");
    // a in ISO-8859-1, then L with stroke and b in ISO-8859-2.
    IFontEx* latin1 = multi->font_for_encoding(kstd::enc_iso_8859_1);
    IFontEx* latin2 = multi->font_for_encoding(kstd::enc_iso_8859_2);
    EXPECT_EQ(latin1->encoding_id(), kstd::enc_iso_8859_1);
    EXPECT_EQ(latin2->encoding_id(), kstd::enc_iso_8859_2);
    EXPECT_EQ(multi->font_for_encoding(kstd::enc_iso_8859_2), latin2);
    // The code-page fonts are the type manager's own.
    EXPECT_EQ(tm.font_load("standard;name=Helvetica;size=12;enc=ISO-8859-2", *ctx), latin2);
    const double expected = latin1->advance("a") + latin2->advance("\xA3\x62");
    EXPECT_NEAR(multi->advance("a\xC5\x81\x62"), expected, k_eps);
    EXPECT_NEAR(expected, 3 * 556 * 0.012, k_eps);

    try {
        multi->glyph_width(1);
        ADD_FAILURE();
    } catch (const exception& e) {
        EXPECT_EQ(e.error_code(), err_invalid_operation);
    }
    EXPECT_THROW(multi->typeface(), exception_internal_error);
    EXPECT_THROW(multi->encoding_id(), exception_internal_error);
    // Lengths are UTF-8 bytes; the face has Latin glyphs, no CJK ones.
    EXPECT_NEAR(multi->advance("a\xC5\x81\x62 tail", 4), expected, k_eps);
    EXPECT_TRUE(multi->has_glyphs("a\xC5\x81\x62", 4));
    EXPECT_FALSE(multi->has_glyphs("a\xE4\xB8\xAD", 4));
    EXPECT_THROW(multi->kerning_chars('A', 'V'), exception_internal_error);

    // Ill-formed UTF-8 is refused by the splitter.
    try {
        multi->advance("a\xC3");
        ADD_FAILURE();
    } catch (const exception& e) {
        EXPECT_EQ(e.error_code(), err_invalid_input);
        EXPECT_EQ(e.message().rfind("ICU failed with code ", 0), 0u) << e.message();
    }
}

TEST(FontMetrics, MultiEncodingKernsWithinRuns)
{
    TypeManImpl tm;
    auto ctx = context("1");
    IFontEx* multi = tm.font_load("standard;name=Helvetica;size=10;enc=utf-8", *ctx);
    EXPECT_NEAR(multi->advance("AV"), (667 + 667 - 70) * 0.01, k_eps);
}

namespace {

// The Differences texts of windows-1250 and windows-1258, one run a line.
const char* const k_windows_1250 =
    "129 /.notdef\n131 /.notdef\n136 /.notdef\n140 /Sacute /Tcaron\n143 /Zacute /.notdef\n"
    "152 /.notdef\n156 /sacute /tcaron\n159 /zacute\n161 /caron /breve /Lslash\n165 /Aogonek\n"
    "170 /Scedilla\n175 /Zdot\n178 /ogonek /lslash\n185 /aogonek /scedilla\n"
    "188 /Lcaron /hungarumlaut /lcaron /zdot /Racute\n195 /Abreve\n197 /Lacute /Cacute\n"
    "200 /Ccaron\n202 /Eogonek\n204 /Ecaron\n207 /Dcaron /Dcroat /Nacute /Ncaron\n"
    "213 /Odblacute\n216 /Rcaron /Uring\n219 /Uhungarumlaut\n222 /Tcedilla\n224 /racute\n"
    "227 /abreve\n229 /lacute /cacute\n232 /ccaron\n234 /eogonek\n236 /ecaron\n"
    "239 /dcaron /dcroat /nacute /ncaron\n245 /ohungarumlaut\n248 /rcaron /uring\n"
    "251 /udblacute\n254 /tcedilla /dotaccent";
const char* const k_windows_1258 =
    "129 /.notdef\n138 /.notdef\n141 /.notdef /.notdef /.notdef /.notdef\n154 /.notdef\n"
    "157 /.notdef /.notdef\n195 /Abreve\n204 /gravecomb\n208 /Dcroat\n210 /hookabovecomb\n"
    "213 /Ohorn\n221 /Uhorn /tildecomb\n227 /abreve\n236 /acutecmb\n240 /dcroat\n"
    "242 /dotbelowcomb\n245 /ohorn\n253 /uhorn /dong";

// The codes a Differences text lists, with their names.
std::vector<std::pair<int, std::string>> listed(const std::string& text)
{
    std::vector<std::pair<int, std::string>> out;
    std::istringstream lines(text);
    std::string line;
    int code = -1;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        int names = 0;
        while (words >> word) {
            if (word[0] == '/') {
                out.push_back({code++, word.substr(1)});
                ++names;
            } else {
                EXPECT_EQ(names, 0) << line;
                code = std::stoi(word);
            }
        }
        EXPECT_GE(names, 1) << line;
        EXPECT_LE(names, 8) << line;
    }
    return out;
}

}  // namespace

TEST(Differences, KnownTexts)
{
    EXPECT_STREQ(differences_text(kstd::enc_windows_1250), k_windows_1250);
    EXPECT_STREQ(differences_text(kstd::enc_windows_1258), k_windows_1258);
    EXPECT_STREQ(differences_text(kstd::enc_windows_1252), "WinAnsiEncoding");
    for (int id : {10, 11, 12, 13, 14, 30, 31, 36, -1, 1000})
        EXPECT_THROW(differences_text(id), exception_internal_error) << id;
    // The ISO-8859 code pages have no characters at 128-159.
    for (int id = 15; id <= 29; ++id) {
        const std::string text = differences_text(id);
        std::string notdefs = "128";
        for (int line = 0; line < 4; ++line) {
            for (int i = 0; i < 8; ++i)
                notdefs += (i || line == 0 ? " " : "") + std::string("/.notdef");
            notdefs += "\n";
        }
        EXPECT_EQ(text.compare(0, notdefs.size() - 1, notdefs, 0, notdefs.size() - 1), 0) << id;
    }
}

// Every Differences text against the converter library: a code is listed
// exactly when the code page's character at it differs from windows-1252's,
// and runs are well formed.
TEST(Differences, AgreeWithTheCodePages)
{
    kstd::Converter ansi("windows-1252");
    for (int id :
         {0, 1, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(has_differences(id));
        const std::string text = differences_text(id);
        EXPECT_NE(text.back(), '\n');
        std::set<int> codes;
        int previous = 127;
        for (const auto& entry : listed(text)) {
            EXPECT_GT(entry.first, previous);
            EXPECT_LE(entry.first, 255);
            previous = entry.first;
            codes.insert(entry.first);
        }
        kstd::Converter page(kstd::encoding_name_of(id));
        for (int code = 128; code < 256; ++code) {
            const char byte = static_cast<char>(code);
            std::vector<char16_t> a, b;
            kstd::to_utf16(ansi, &byte, &byte + 1, a);
            kstd::to_utf16(page, &byte, &byte + 1, b);
            // windows-1252's holes and the C1 controls are no characters.
            auto is_char = [](const std::vector<char16_t>& u) {
                return u.size() == 1 && !(u[0] >= 0x80 && u[0] <= 0x9F) && u[0] != 0xFFFD &&
                       u[0] != 0x1A;
            };
            const bool same = is_char(a) && is_char(b) && a == b;
            EXPECT_EQ(codes.count(code), same ? 0u : 1u) << code;
        }
    }
    EXPECT_TRUE(has_differences(29));  // ISO-8859-16, which has no converter here
    EXPECT_FALSE(has_differences(2));
}

TEST(Differences, EncodingDictionary)
{
    boost::shared_ptr<kstd::MemoryStreamOutput> out(new kstd::MemoryStreamOutput);
    pdf::ObjFmt fmt(*out);
    EncDiffDict::write_dictionary(fmt, kstd::enc_windows_1258);
    const std::string bytes(reinterpret_cast<const char*>(out->data()), out->size());
    EXPECT_EQ(bytes,
              std::string("<</BaseEncoding/WinAnsiEncoding/Differences[") + k_windows_1258 + "]>>");
    EXPECT_THROW(EncDiffDict::write_dictionary(fmt, kstd::enc_windows_1252),
                 exception_internal_error);
}
