// OpenType fonts with CFF outlines, subset by HarfBuzz, and the standard
// fonts embedded as their URW equivalents, read back through poppler,
// mupdf, Ghostscript and fontTools.
#include "foundation/converter.h"
#include "resources/fonts/t1_adobe_standard_face.h"
#include "support/test_support.h"

#include <folvane/folvane.h>
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <regex>
#include <string>
#include <vector>

using namespace kest;
using testsupport::quote;
using testsupport::run;
using testsupport::scratch_path;

// LeakSanitizer looks this function up by its exact name, so it needs C linkage and must stay
// outside the unnamed namespace. The line it returns hides leaks whose stack passes through
// fontconfig's library.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

// Font file names are appended directly, so the trailing slash has to stay.
const char k_urw[] = "/usr/share/fonts/opentype/urw-base35/";
const char k_noto_cjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

typedef std::map<std::string, std::string> options;

// A one-page document in a scratch file; returns its path.
std::string one_page(const std::string& name, const options& opts,
                     const std::function<void(IDocument&, ICanvas&)>& draw)
{
    profile_ptr profile = create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.static_file_id", "1");
    profile->set("text.encoding", "utf-8");
    // The caller's entries are set after the defaults above, so for a key that appears in both,
    // the caller's value is the last one set.
    for (const auto& o : opts)
        profile->set(o.first.c_str(), o.second.c_str());
    // The name alone decides the path. Two documents that are compared with each other need
    // different names, while a loop may reuse one once the earlier file has been read.
    const std::string path = scratch_path(name + ".pdf");
    document_ptr doc = create_file(path.c_str(), profile.get());
    doc->page_start(400, 100);
    // The drawing runs while the page is open. Callers use it to carry facts such as is_embedded()
    // out through captured variables, which are set by the time the path is returned.
    draw(*doc, doc->page().canvas());
    doc->page_end();
    doc->finalize_doc();
    return path;
}

// The page as poppler, mupdf and Ghostscript paint it: the pixels of each,
// by reader. A reader that fails leaves its message instead.
std::map<std::string, std::string> paintings(const std::string& pdf)
{
    std::map<std::string, std::string> out;
    // All three readers paint at 100 dpi. Results are only ever compared within one reader, since
    // antialiasing differs between them.
    const testsupport::raster poppler = testsupport::render_page(pdf, 1, 100);
    out["poppler"].assign(poppler.rgb.begin(), poppler.rgb.end());
    const std::string mu = pdf + ".mu.ppm";
    // The filter drops mutool's remark about ICC support, which would otherwise become part of the
    // result. The pipeline's status is grep's, and that is 1 when no line is left, so the status
    // is not consulted.
    testsupport::run_result r = run("mutool draw -q -r 100 -o " + quote(mu) + " " + quote(pdf) +
                                    " 2>&1 | grep -v 'ICC support'");
    const testsupport::raster m = testsupport::read_ppm(mu);
    // Whatever the tool printed goes in front of the pixels, so a warning for one document and not
    // for the other makes the two results differ even if the images agree.
    out["mupdf"] = r.out + std::string(m.rgb.begin(), m.rgb.end());
    const std::string gs = pdf + ".gs.ppm";
    r = run("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=ppmraw -r100 -sOutputFile=" + quote(gs) +
            " " + quote(pdf) + " 2>&1");
    // Ghostscript puts a comment line into the header.
    std::string bytes = testsupport::read_file(gs);
    const std::size_t comment = bytes.find("\n#");
    // The comment can only follow the magic number, as in "P6\n# text\n556 139", where "\n#" is
    // found at 2. The limit of 8 keeps the same two bytes among the pixels from being taken for
    // it. The erase starts at the '#' and includes the comment's own newline.
    if (comment != std::string::npos && comment < 8)
        bytes.erase(comment + 1, bytes.find('\n', comment + 1) - comment);
    // The image is written back without the comment, so that read_ppm gets a plain header.
    testsupport::write_file(gs, bytes);
    const testsupport::raster g = testsupport::read_ppm(gs);
    out["gs"] = r.out + std::string(g.rgb.begin(), g.rgb.end());
    return out;
}

// Whether some pixel is not white.
bool inked(const std::string& rgb)
{
    // A byte below 128 counts as ink, so a pale tint does not. The cast matters where char is
    // signed: white, 255, would otherwise compare as -1 and every page would look inked.
    for (char c : rgb)
        if (static_cast<unsigned char>(c) < 128)
            return true;
    return false;
}

// pdffonts' "emb sub" columns of each font, "yes yes" and so on.
std::vector<std::string> embedding(const std::string& pdf)
{
    const testsupport::run_result r = run("pdffonts " + quote(pdf) + " 2>&1");
    std::vector<std::string> out;
    // The pattern is tied to the end of the row, where emb, sub and uni are followed by the object
    // and generation numbers. Spaces in font names or types therefore do no harm, and the heading
    // and the dashed rule do not match. A row ending in "yes no yes 8 0" gives "yes no".
    static const std::regex row(" (yes|no) +(yes|no) +(yes|no) +\\d+ +\\d+$");
    std::smatch m;
    std::size_t start = 0;
    while (start < r.out.size()) {
        std::size_t end = r.out.find('\n', start);
        // A last line without a newline still counts; start then moves past the end and the loop
        // stops.
        if (end == std::string::npos)
            end = r.out.size();
        const std::string line = r.out.substr(start, end - start);
        if (std::regex_search(line, m, row))
            out.push_back(m[1].str() + " " + m[2].str());
        start = end + 1;
    }
    return out;
}

// What fontTools says of every embedded CFF program of the file: "" when
// each reads and all its charstrings decompile.
std::string fonttools_problems(const std::string& pdf)
{
    const std::string script = scratch_path("cffcheck.py");
    testsupport::write_file(script, R"(
import re, subprocess, sys, io
from fontTools.cffLib import CFFFontSet
pdf = sys.argv[1]
qdf = subprocess.run(['qpdf', '--qdf', '--object-streams=disable', pdf, '-'],
                     capture_output=True).stdout
found = 0
for m in re.finditer(rb'\n(\d+) 0 obj\n<<(.*?)>>\nstream\n', qdf, re.S):
    d = m.group(2)
    if b'/Type1C' in d or b'/CIDFontType0C' in d:
        ref = re.search(rb'/Length (\d+) 0 R', d).group(1)
        length = int(re.search(rb'\n' + ref + rb' 0 obj\n(\d+)', qdf).group(1))
        data = qdf[m.end():m.end() + length]
        cff = CFFFontSet()
        cff.decompile(io.BytesIO(data), None)
        top = cff[cff.fontNames[0]]
        for name in top.CharStrings.keys():
            top.CharStrings[name].decompile()
        found += 1
        # A subset's CharSet names exactly its glyphs but .notdef.
        for dm in re.finditer(rb'<<([^<>]*/FontFile3 ' + m.group(1) + rb' 0 R[^<>]*)>>', qdf):
            cs = re.search(rb'/CharSet \((.*?)\)', dm.group(1))
            if cs:
                names = set(n.decode() for n in cs.group(1).split(b'/') if n)
                glyphs = set(top.charset) - {'.notdef'}
                if names != glyphs:
                    print('CharSet', sorted(names ^ glyphs))
                    sys.exit(0)
print('' if found else 'no CFF program')
)");
    const testsupport::run_result r =
        run("/usr/bin/python3 " + quote(script) + " " + quote(pdf) + " 2>&1");
    // On success the first line is the verdict: empty when all is well, or the CharSet difference,
    // which also exits with 0. If Python failed, the whole output is returned, including the
    // traceback that 2>&1 brought in.
    return r.status == 0 ? r.out.substr(0, r.out.find('\n')) : r.out;
}

}  // namespace

TEST(CffSubsets, PaintAsTheWholeFontInEveryReader)
{
    const std::string nimbus = std::string("file=") + k_urw + "NimbusSans-Regular.otf;size=18";
    // The texts are UTF-8 written as byte escapes, which keeps them independent of the compiler's
    // source character set.
    const struct {
        const char* what;
        std::string spec;
        const char* text;
    } cases[] = {
        {"Latin", nimbus, "Hello, World: \xc3\xa5\xc3\x9f\xc3\xa7 fi"},
        {"Greek and Cyrillic", nimbus,
         "\xce\x95\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac "
         "\xd0\x9a\xd0\xb8\xd1\x80\xd0\xb8\xd0\xbb\xd0\xbb\xd0\xb8\xd1\x86\xd0\xb0"},
        // CID-keyed CFF in a collection.
        {"CJK", std::string("file=") + k_noto_cjk + ";size=18",
         "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe4\xbd\x93 \xe6\xbc\xa2\xe5\xad\x97"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both documents below run the same drawing and overwrite this variable, so each
        // expectation on it has to follow its own one_page call.
        bool subset = false;
        auto draw = [&](IDocument& d, ICanvas& canvas) {
            IFont* font = d.font_load(c.spec.c_str());
            subset = font->is_subset();
            EXPECT_TRUE(font->is_embedded());
            canvas.text_font(font);
            canvas.text(10, 20, c.text);
        };
        const std::string part = one_page("cff-subset", {}, draw);
        EXPECT_TRUE(subset);
        // The same text from the complete font is the yardstick. If subsetting dropped or
        // misnumbered a glyph, the two paintings would part.
        const std::string whole = one_page("cff-whole", {{"fonts.subset", "0"}}, draw);
        EXPECT_FALSE(subset);
        EXPECT_EQ(testsupport::qpdf_problems(part), "");
        EXPECT_EQ(embedding(part), std::vector<std::string>{"yes yes"});
        EXPECT_EQ(embedding(whole), std::vector<std::string>{"yes no"});
        // Extraction goes through the character maps and not the outlines, so it can fail even
        // when the painting is right.
        EXPECT_NE(testsupport::pdf_text(part).find(c.text), std::string::npos);
        // The whole-font file must be more than four times as large, which shows that unused
        // outlines really left the file and not just that the font is labelled a subset.
        EXPECT_LT(testsupport::read_file(part).size() * 4, testsupport::read_file(whole).size());
        const auto a = paintings(part);
        const auto b = paintings(whole);
        for (const auto& reader : a) {
            SCOPED_TRACE(reader.first);
            // Two blank pages would compare equal, so each painting must show ink before the
            // comparison means anything.
            EXPECT_TRUE(inked(reader.second));
            // The comparison is made inside EXPECT_TRUE so that a failure reports only true or
            // false; EXPECT_EQ would print both images as strings.
            EXPECT_TRUE(reader.second == b.at(reader.first));
        }
        EXPECT_EQ(fonttools_problems(part), "");
    }
}

TEST(CffSubsets, OneLineOfChineseStaysSmall)
{
    const std::string pdf = one_page("cjk-line", {}, [](IDocument& d, ICanvas& c) {
        // The temporary string lives until the end of the full expression, so the pointer from
        // c_str() stays valid throughout the font_load call.
        c.text_font(d.font_load((std::string("file=") + k_noto_cjk + ";size=12").c_str()));
        // Twelve characters of three bytes each. The literal is split inside the seventh one,
        // which is harmless because adjacent literals are joined before use.
        c.text(10, 20,
               "\xe4\xb8\x80\xe8\xa1\x8c\xe4\xb8\xad\xe6\x96\x87\xef\xbc\x9a\xe6\xb5\x8b\xe8\xaf"
               "\x95\xe5\xad\x97\xe4\xbd\x93\xe5\xb5\x8c\xe5\x85\xa5\xe3\x80\x82");
    });
    // The whole collection is 16 MB; the line's glyphs a few kilobytes.
    EXPECT_LT(testsupport::read_file(pdf).size(), 30000u);
}

namespace {

// The fourteen fonts that PDF readers are expected to supply themselves.
const char* const k_standard_fonts[] = {
    "Courier",     "Courier-Bold",     "Courier-Oblique",      "Courier-BoldOblique",
    "Helvetica",   "Helvetica-Bold",   "Helvetica-Oblique",    "Helvetica-BoldOblique",
    "Times-Roman", "Times-Bold",       "Times-Italic",         "Times-BoldItalic",
    "Symbol",      "ZapfDingbats",
};

// Every character of windows-1252 that a standard Latin font has, in UTF-8.
std::string winansi_text()
{
    std::string text;
    // The characters that windows-1252 keeps between 0x80 and 0x9F. Their code points lie
    // elsewhere in Unicode, so they cannot be computed from the code as in the loops below.
    const char* const extra[] = {"\xe2\x82\xac", "\xe2\x80\x9a", "\xc6\x92", "\xe2\x80\x9e",
                                 "\xe2\x80\xa6", "\xe2\x80\xa0", "\xe2\x80\xa1", "\xcb\x86",
                                 "\xe2\x80\xb0", "\xc5\xa0", "\xe2\x80\xb9", "\xc5\x92",
                                 "\xc5\xbd", "\xe2\x80\x98", "\xe2\x80\x99", "\xe2\x80\x9c",
                                 "\xe2\x80\x9d", "\xe2\x80\xa2", "\xe2\x80\x93", "\xe2\x80\x94",
                                 "\xcb\x9c", "\xe2\x84\xa2", "\xc5\xa1", "\xe2\x80\xba",
                                 "\xc5\x93", "\xc5\xbe", "\xc5\xb8"};
    // Starts after the space, so that the lines cut from this text contain none, and stops before
    // the DEL control at 0x7F.
    for (int c = 0x21; c < 0x7F; ++c)
        text += static_cast<char>(c);
    for (const char* e : extra)
        text += e;
    // From 0xA1 on, windows-1252 codes equal the Unicode code points.
    for (int c = 0xA1; c <= 0xFF; ++c) {
        if (c == 0xAD)  // the soft hyphen, which pdftotext drops
            continue;
        // Two bytes are enough up to 0x7FF. For 0xE9, the top bits 3 give 0xC3 and the low six
        // bits 0x29 give 0xA9.
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

}  // namespace

TEST(EmbeddedStandardFonts, EveryStandardFontIsAnEmbeddedUrwSubset)
{
    const std::string text = winansi_text();
    // Part of the characters in each line, so that every line fits.
    const std::size_t chunk = 48;
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = std::min(text.size(), at + chunk);
        // A cut may fall inside a character, so the end moves on over continuation bytes,
        // 10xxxxxx. A full line is thus 48 to 50 bytes and always valid UTF-8.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
            ++end;
        lines.push_back(text.substr(at, end - at));
        at = end;
    }
    for (const char* name : k_standard_fonts) {
        SCOPED_TRACE(name);
        const bool symbolic = std::string(name) == "Symbol" || std::string(name) == "ZapfDingbats";
        for (const char* enc : {"windows-1252", "utf-8"}) {
            // The symbolic fonts are loaded without an enc option, so a second round would only
            // repeat the first.
            if (symbolic && std::string(enc) == "utf-8")
                continue;
            SCOPED_TRACE(enc);
            // Both start with the value the test does not want, so a drawing that never reached
            // the font would fail the expectations.
            bool embedded = false, subset = false;
            const std::string pdf =
                one_page("standard", {{"fonts.embed_standard", "1"}}, [&](IDocument& d, ICanvas& c) {
                    IFont* font = d.font_load(
                        (std::string("standard;name=") + name + ";size=7" +
                         (symbolic ? "" : std::string(";enc=") + enc)).c_str());
                    embedded = font->is_embedded();
                    subset = font->is_subset();
                    c.text_font(font);
                    if (symbolic) {
                        // The codes of the font's own encoding, as bytes.
                        profile_ptr none;
                        std::string codes;
                        // These codes are all ASCII, so the string stays valid under the
                        // text.encoding of UTF-8 that one_page sets.
                        for (int code = 0x21; code < 0x7F; ++code)
                            codes += static_cast<char>(code);
                        c.text(5, 40, codes.c_str());
                        return;
                    }
                    // The text is 353 bytes, which makes eight lines. At steps of 10 they go from
                    // y = 90 down to 20 and fit the page of height 100.
                    double y = 90;
                    for (const std::string& line : lines) {
                        c.text(5, y, line.c_str());
                        y -= 10;
                    }
                });
            EXPECT_TRUE(embedded);
            EXPECT_TRUE(subset);
            EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
            const std::vector<std::string> emb = embedding(pdf);
            // Without this the loop below would pass on an empty list. The number of rows is left
            // open and each one has to be an embedded subset.
            ASSERT_FALSE(emb.empty());
            for (const std::string& e : emb)
                EXPECT_EQ(e, "yes yes");
            EXPECT_EQ(fonttools_problems(pdf), "");
            if (!symbolic) {
                std::string got = testsupport::pdf_text(pdf);
                // Line breaks in the extracted text depend on the layout; with them removed, each
                // drawn line can be searched for as one run of bytes.
                got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
                for (const std::string& line : lines)
                    EXPECT_NE(got.find(line), std::string::npos) << line << "\nin\n" << got;
            }
        }
    }
}

TEST(EmbeddedStandardFonts, OffByDefaultAndNotEmbedded)
{
    // Both start as true, the opposite of what is expected, so the test cannot pass unless the
    // drawing sets them.
    bool embedded = true, subset = true;
    const std::string pdf = one_page("standard-off", {}, [&](IDocument& d, ICanvas& c) {
        IFont* font = d.font_load("standard;name=Helvetica;size=10");
        embedded = font->is_embedded();
        subset = font->is_subset();
        c.text_font(font);
        c.text(10, 20, "Helvetica");
    });
    EXPECT_FALSE(embedded);
    EXPECT_FALSE(subset);
    // Comparing the whole list also demands exactly one font row, so an extra font in the file
    // would be noticed.
    EXPECT_EQ(embedding(pdf), std::vector<std::string>{"no no"});
}

TEST(EmbeddedStandardFonts, LineMatchesTheUrwFontLoadedByFile)
{
    // Widths from the embedded program: the same line in the URW font by
    // file (a composite font) lands on the same pixels, and measures the
    // same.
    const char* latin = "Typesetting: AVATAR, Wolf & \xe2\x82\xac 1234.50 \xc3\xa9t\xc3\xa9";
    // The symbolic fonts show their own codes, which the URW fonts' cmaps
    // map as they are.
    const char* codes = "abgdp qrs 3456 HIJ";
    // The standard column continues the text "name=", so it may carry an encoding after the font's
    // name; the size is appended to both kinds of specification.
    const struct {
        const char* standard;
        const char* file;
        const char* line;
    } pairs[] = {
        {"Helvetica;enc=windows-1252", "NimbusSans-Regular.otf", latin},
        {"Times-BoldItalic;enc=windows-1252", "NimbusRoman-BoldItalic.otf", latin},
        {"Courier;enc=windows-1252", "NimbusMonoPS-Regular.otf", latin},
        {"Symbol", "StandardSymbolsPS.otf", codes},
        {"ZapfDingbats", "D050000L.otf", codes},
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(p.standard);
        const char* line = p.line;
        double standard_width = 0, file_width = 0;
        // The two documents need separate names, because both are written before either is painted
        // and the readers' image files are named after the PDF.
        const std::string a = one_page("std-line", {{"fonts.embed_standard", "1"}},
                                       [&](IDocument& d, ICanvas& c) {
                                           IFont* f = d.font_load(
                                               (std::string("standard;name=") + p.standard +
                                                ";size=16").c_str());
                                           // The width is measured on the font object itself.
                                           // Equal pixels alone would not show a wrong advance
                                           // after the last character.
                                           standard_width = f->advance(line);
                                           c.text_font(f);
                                           c.text(10, 20, line);
                                       });
        const std::string b = one_page("file-line", {}, [&](IDocument& d, ICanvas& c) {
            IFont* f =
                d.font_load((std::string("file=") + k_urw + p.file + ";size=16").c_str());
            file_width = f->advance(line);
            c.text_font(f);
            c.text(10, 20, line);
        });
        // Allows only a few units in the last place, so widths rounded differently on the two
        // paths would fail.
        EXPECT_DOUBLE_EQ(standard_width, file_width);
        const auto pa = paintings(a);
        const auto pb = paintings(b);
        for (const auto& reader : pa) {
            SCOPED_TRACE(reader.first);
            EXPECT_TRUE(inked(reader.second));
            EXPECT_TRUE(reader.second == pb.at(reader.first));
        }
    }
}

TEST(EmbeddedStandardFonts, MissingUrwFontNamesThePackage)
{
    // fontconfig without any font directory, in a child process.
    const std::string conf = scratch_path("empty-fonts.conf");
    // A valid configuration that lists no directories, so fontconfig starts properly and simply
    // finds nothing.
    testsupport::write_file(conf, "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n");
    // The block runs in a child process, which keeps the changed environment variable and the
    // reloaded fontconfig away from the other tests. The child compares the complete message and
    // reports the result as its exit code. It also prints the message to stderr, where a failure
    // will show it; the empty pattern accepts any such output.
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", conf.c_str(), 1);
            FcInitReinitialize();
            profile_ptr profile = create_profile();
            profile->set("fonts.embed_standard", "1");
            document_ptr doc = create_file(scratch_path("missing.pdf").c_str(), profile.get());
            const std::string got = testsupport::failure(
                [&] { doc->font_load("standard;name=Times-Roman;size=10"); });
            std::fputs(got.c_str(), stderr);
            std::fflush(stderr);
            // _Exit: the parent's scratch files stay (no exit handlers).
            std::_Exit(got == "06-20036 The font Nimbus Roman Regular for Times-Roman is not "
                             "installed (Debian package fonts-urw-base35).\n"
                          ? 0
                          : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(EmbeddedStandardFonts, TextOfEveryCodePageTheStandardFontsServeIsExtracted)
{
    // Each code page's characters that Helvetica and Times have, drawn in
    // that code page (text.encoding UTF-8, the font in the code page).
    const char* const code_pages[] = {"iso-8859-2", "iso-8859-4", "iso-8859-13", "iso-8859-15",
                                      "windows-1250", "windows-1257", "macintosh"};
    for (const char* cp : code_pages) {
        SCOPED_TRACE(cp);
        for (const char* name : {"Helvetica", "Times-Roman"}) {
            SCOPED_TRACE(name);
            // The face is asked which characters it has, so the test demands only text that this
            // font can show.
            std::unique_ptr<resources::T1AdobeStandardFace> face =
                resources::T1AdobeStandardFace::create(name);
            kstd::Converter conv(cp);
            // Starts with one empty line because lines.back() below needs an element.
            std::vector<std::string> lines(1);
            for (int code = 0x21; code <= 0xFF; ++code) {
                const char byte = static_cast<char>(code);
                const char* pos = &byte;
                // Every code is converted alone, and the reset keeps anything left by the previous
                // one from affecting it.
                conv.reset();
                const std::int32_t c = conv.next_codepoint(pos, &byte + 1);
                // The soft hyphen, the no-break space and the ligatures fi
                // and fl, which pdftotext changes.
                if (c <= 0 || c == 0xAD || c == 0xA0 || c == 0xFFFD || c == 0xFB01 || c == 0xFB02 ||
                    !face->has_codepoint(static_cast<std::uint32_t>(c)))
                    continue;
                std::string& line = lines.back();
                // UTF-8 by hand, up to three bytes, which covers code points below 0x10000. 0x160
                // becomes C5 A0 and 0x20AC becomes E2 82 AC.
                if (c < 0x80) {
                    line += static_cast<char>(c);
                } else if (c < 0x800) {
                    line += static_cast<char>(0xC0 | (c >> 6));
                    line += static_cast<char>(0x80 | (c & 0x3F));
                } else {
                    line += static_cast<char>(0xE0 | (c >> 12));
                    line += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
                    line += static_cast<char>(0x80 | (c & 0x3F));
                }
                // Checked after a complete character was added, so a line is closed at 81 to 83
                // bytes and never inside a character.
                if (line.size() > 80)
                    lines.emplace_back();
            }
            const std::string pdf =
                one_page("code-page", {{"fonts.embed_standard", "1"}}, [&](IDocument& d, ICanvas& c) {
                    // The lines are UTF-8 while the font works in the code page, so each character
                    // is converted back on its way to the font. That is the path under test.
                    c.text_font(d.font_load(
                        (std::string("standard;name=") + name + ";size=6;enc=" + cp).c_str()));
                    double y = 90;
                    for (const std::string& line : lines) {
                        c.text(5, y, line.c_str());
                        y -= 9;
                    }
                });
            // One row is expected for every code page, so the font must not be split or
            // accompanied by a second one.
            EXPECT_EQ(embedding(pdf), std::vector<std::string>{"yes yes"});
            std::string got = testsupport::pdf_text(pdf);
            got.erase(std::remove(got.begin(), got.end(), '\n'), got.end());
            for (const std::string& line : lines)
                EXPECT_NE(got.find(line), std::string::npos) << line << "\nin\n" << got;
        }
    }
}

TEST(CffSubsets, CidKeyedFontWhoseCidsAreNotItsGlyphIndicesShowsItsCids)
{
    // hb-subset renumbers the glyphs of a Noto Sans CJK face and keeps their
    // CIDs: glyph 1 is CID 9544, and so on. The content, the W array and
    // the ToUnicode map must speak CIDs, or readers draw other glyphs.
    const char* text = "\xe4\xb8\xad\xe6\x96\x87\xe5\xad\x97\xe4\xbd\x93";
    const std::string font = scratch_path("cid-renumbered.otf");
    const testsupport::run_result made = run(std::string("hb-subset --font-file=") + k_noto_cjk +
                                             " --text=" + quote(text) + " -o " + quote(font) +
                                             " 2>&1");
    // Everything below needs this font file, so the test stops here with the tool's output if it
    // was not made.
    ASSERT_EQ(made.status, 0) << made.out;
    // A copy that names another character collection, which the CIDFont's
    // CIDSystemInfo must repeat.
    const std::string japan1 = scratch_path("cid-japan1.otf");
    const testsupport::run_result ros = run(
        "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
        "f = TTFont(sys.argv[1]); f['CFF '].cff.topDictIndex[0].ROS = ('Adobe', 'Japan1', 6); "
        "f.save(sys.argv[2])\" " + quote(font) + " " + quote(japan1) + " 2>&1");
    ASSERT_EQ(ros.status, 0) << ros.out;
    // Builds a drawing for a given font specification. The returned lambda holds its own copy of
    // spec, so it does not depend on how long the argument lives.
    auto draw_in = [&](const std::string& spec) {
        return [spec, text](IDocument& d, ICanvas& c) {
            c.text_font(d.font_load(spec.c_str()));
            c.text(10, 40, text);
        };
    };
    // The untouched collection drawn at the same size and place is the reference; its glyph
    // indices are not those of the renumbered font, but the picture must be the same.
    const std::string reference =
        one_page("cid-reference", {}, draw_in(std::string("file=") + k_noto_cjk + ";size=24"));
    const auto expected = paintings(reference);
    // With subsetting on, the glyphs are renumbered once more; with it off, the font goes in as it
    // is. The CIDs shown have to be the same in both cases.
    for (const char* subset : {"1", "0"}) {
        SCOPED_TRACE(std::string("fonts.subset ") + subset);
        const std::string pdf = one_page("cid-renumbered", {{"fonts.subset", subset}},
                                         draw_in("file=" + font + ";size=24"));
        EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
        EXPECT_NE(testsupport::pdf_text(pdf).find(text), std::string::npos);
        // 9544 is 0x2548, so the content has to open a hex string with it; a glyph index would
        // give <0001.
        EXPECT_NE(testsupport::qdf_text(pdf).find("<2548"), std::string::npos);  // CID 9544, first
        // The other collection: the same CIDs, its name in CIDSystemInfo.
        const std::string other = one_page("cid-japan1", {{"fonts.subset", subset}},
                                           draw_in("file=" + japan1 + ";size=24"));
        const std::string qdf = testsupport::qdf_text(other);
        EXPECT_NE(qdf.find("/Ordering (Japan1)"), std::string::npos);
        // The supplement number set in the copy has to come through as well, not just the name.
        EXPECT_NE(qdf.find("/Supplement 6"), std::string::npos);
        EXPECT_NE(testsupport::pdf_text(other).find(text), std::string::npos);
        EXPECT_EQ(testsupport::qpdf_problems(other), "");
        const auto got = paintings(pdf);
        for (const auto& reader : got) {
            SCOPED_TRACE(reader.first);
            EXPECT_TRUE(inked(reader.second));
            // If a glyph index were written where a CID belongs, a reader would pick another
            // character or none, and its pixels would differ from the reference.
            EXPECT_TRUE(reader.second == expected.at(reader.first));
        }
    }
}

TEST(FontEmbedding, WhatIFontReportsIsWhatTheFileHolds)
{
    const std::string dejavu = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=12";
    const std::string nimbus = std::string("file=") + k_urw + "NimbusSans-Regular.otf;size=12";
    // Each row pairs a font and its options with one answer, which both IFont and the finished
    // file have to give.
    const struct {
        std::string spec;
        options opts;
        const char* pdffonts;  // emb and sub, as pdffonts says
    } cases[] = {
        {dejavu, {}, "yes yes"},
        {dejavu, {{"fonts.subset", "0"}}, "yes no"},
        // A composite TrueType font is embedded whatever fonts.embedded says.
        {dejavu, {{"fonts.embedded", "0"}}, "yes yes"},
        // Simple TrueType fonts are embedded whole.
        {dejavu + ";enc=windows-1252", {{"fonts.force_cid", "0"}}, "yes no"},
        {dejavu + ";enc=windows-1252", {{"fonts.force_cid", "0"}, {"fonts.embedded", "0"}},
         "no no"},
        {nimbus, {}, "yes yes"},
        {nimbus, {{"fonts.embedded", "0"}}, "no no"},
        {"standard;name=Helvetica;size=12", {}, "no no"},
        {"standard;name=Helvetica;size=12", {{"fonts.embed_standard", "1"}}, "yes yes"},
        {"standard;name=Helvetica;size=12", {{"fonts.embed_standard", "1"}, {"fonts.subset", "0"}},
         "yes no"},
        {"standard;name=Times-Roman;size=12;enc=utf-8", {{"fonts.embed_standard", "1"}},
         "yes yes"},
    };
    for (const auto& c : cases) {
        // Several rows share a specification, so the first option's key is added to tell them
        // apart in a failure. The map is sorted, so that is the alphabetically first key.
        SCOPED_TRACE(c.spec + (c.opts.empty() ? "" : " " + c.opts.begin()->first));
        std::string reported;
        const std::string pdf = one_page("embedding", c.opts, [&](IDocument& d, ICanvas& canvas) {
            IFont* f = d.font_load(c.spec.c_str());
            // Built in the same "emb sub" form that embedding() returns, so one expected string
            // serves both checks.
            reported = std::string(f->is_embedded() ? "yes" : "no") + " " +
                       (f->is_subset() ? "yes" : "no");
            canvas.text_font(f);
            canvas.text(10, 20, "Embedding");
        });
        EXPECT_EQ(reported, c.pdffonts);
        // IFont answers while the document is still being drawn and pdffonts reads the finished
        // file, so a decision changed at the end would show up here.
        EXPECT_EQ(embedding(pdf), std::vector<std::string>{c.pdffonts});
        EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
    }
}
