// Shaped text: every line of a corpus in Noto fonts drawn as HarfBuzz's
// own hb-shape shapes it (glyphs and positions read back from the content),
// extracted by pdftotext in the order it was passed in, rendered by poppler
// as hb-view renders it; the bidi cases that matter in documents; the
// shaping modes and their errors.
#include "resources/fonts/font_file_record.h"
#include "resources/fonts/ft_library.h"
#include "resources/fonts/text_shaper.h"
#include "resources/fonts/typeface_impl.h"
#include "support/test_support.h"

#include <folvane/folvane.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace kest;
using testsupport::quote;
using testsupport::run;
using testsupport::scratch_path;

namespace {

const std::string k_fonts = "/usr/share/fonts/truetype/";
const double k_size = 20;

struct corpus_line {
    std::string font;
    std::string mode;
    std::string text;
};

std::vector<corpus_line> read_corpus()
{
    std::ifstream in(FOLVANE_TESTDATA_DIR "/shaping/corpus.txt");
    std::vector<corpus_line> lines;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::size_t a = line.find('\t');
        const std::size_t b = line.find('\t', a + 1);
        lines.push_back({line.substr(0, a), line.substr(a + 1, b - a - 1), line.substr(b + 1)});
    }
    return lines;
}

// One line of text at (20, 50) in a font file, on a page of its own; the
// whole font is embedded, so that the content shows the face's own glyph
// indices.
std::string write_line(const std::string& name, const std::string& font_file,
                       const std::string& mode, const std::string& text,
                       const char* direction = "auto", double* advance = nullptr)
{
    profile_ptr profile = create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.static_file_id", "1");
    profile->set("doc.compressed", "0");
    profile->set("fonts.subset", "0");
    profile->set("text.encoding", "utf-8");
    profile->set("text.shaping", mode.c_str());
    const std::string path = scratch_path(name + ".pdf");
    document_ptr doc = create_file(path.c_str(), profile.get());
    doc->page_start(700, 100);
    ICanvas& canvas = doc->page().canvas();
    IFont* font = doc->font_load(("file=" + font_file + ";size=20;enc=utf-8").c_str());
    canvas.text_font(font);
    canvas.text_direction(direction);
    canvas.text(20, 50, text.c_str());
    if (advance)
        *advance = font->advance(text.c_str());
    doc->page_end();
    doc->finalize_doc();
    return path;
}

struct placed {
    unsigned gid;
    double x;  // thousandths of an em from the start of the text
    double y;
};

// The widths of the CIDFont's W array (glyph -> thousandths of an em).
std::map<unsigned, double> w_array(const std::string& pdf)
{
    std::map<unsigned, double> widths;
    for (const auto& o : testsupport::pdf_objects(testsupport::read_file(pdf))) {
        const std::size_t at = o.second.find("/W[");
        if (at == std::string::npos)
            continue;
        std::size_t p = at + 3;
        const std::string& s = o.second;
        while (p < s.size() && s[p] != ']') {
            char* end;
            unsigned g = static_cast<unsigned>(std::strtoul(s.c_str() + p, &end, 10));
            p = static_cast<std::size_t>(end - s.c_str());
            if (s[p] != '[')
                break;
            ++p;
            while (s[p] != ']') {
                widths[g++] = std::strtod(s.c_str() + p, &end);
                p = static_cast<std::size_t>(end - s.c_str());
                while (s[p] == ' ')
                    ++p;
            }
            ++p;
        }
    }
    return widths;
}

// The glyphs of the page's text, read from its content: hex strings of
// glyph indices, TJ adjustments, Ts rises (back into thousandths of an em).
std::vector<placed> glyphs_in_content(const std::string& pdf)
{
    const std::map<unsigned, double> widths = w_array(pdf);
    std::string content;
    for (const auto& o : testsupport::pdf_objects(testsupport::read_file(pdf)))
        if (o.second.find(" Tf") != std::string::npos && o.second.find("BT") != std::string::npos)
            content = o.second;
    std::vector<placed> out;
    double x = 0, rise = 0;
    double last_number = 0;
    bool in_array = false;
    int dict = 0;
    for (std::size_t p = 0; p < content.size();) {
        const char c = content[p];
        if (content.compare(p, 2, "<<") == 0) {
            ++dict;
            p += 2;
        } else if (content.compare(p, 2, ">>") == 0) {
            --dict;
            p += 2;
        } else if (c == '<') {
            const std::size_t e = content.find('>', p);
            if (dict == 0)
                for (std::size_t i = p + 1; i + 4 <= e; i += 4) {
                    const unsigned g =
                        static_cast<unsigned>(std::stoul(content.substr(i, 4), nullptr, 16));
                    out.push_back({g, x, rise});
                    auto w = widths.find(g);
                    x += w == widths.end() ? 0 : w->second;
                }
            p = e + 1;
        } else if (c == '-' || c == '.' || (c >= '0' && c <= '9')) {
            char* end;
            last_number = std::strtod(content.c_str() + p, &end);
            p = static_cast<std::size_t>(end - content.c_str());
            // A number inside a TJ array moves the next glyph back.
            if (in_array && dict == 0)
                x -= last_number;
        } else if (c == '[') {
            in_array = true;
            ++p;
        } else if (c == ']') {
            in_array = false;
            ++p;
        } else if (content.compare(p, 3, "Ts ") == 0 || content.compare(p, 3, "Ts\n") == 0) {
            rise = last_number * 1000 / k_size;
            p += 2;
        } else {
            ++p;
        }
    }
    return out;
}

// hb-shape's glyphs at 1000 units per em, placed as HarfBuzz places them.
std::vector<placed> hb_shape(const std::string& font, const std::string& text)
{
    const std::string text_file = scratch_path("hb-text.txt");
    testsupport::write_file(text_file, text);
    testsupport::run_result r =
        run("LC_ALL=C hb-shape --font-size=1000 --no-glyph-names --output-format=json " +
            quote(font) + " --text-file=" + quote(text_file));
    std::vector<placed> out;
    std::regex item("\\{\"g\":(\\d+),\"cl\":\\d+,\"dx\":(-?\\d+),\"dy\":(-?\\d+),\"ax\":(-?\\d+)");
    double pen = 0;
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), item), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.push_back({static_cast<unsigned>(std::stoul(m[1])), pen + std::stod(m[2]),
                       std::stod(m[3])});
        pen += std::stod(m[4]);
    }
    return out;
}

// pdftotext's text without the embedding controls it puts around
// right-to-left runs (U+202A to U+202E) and without the page's end.
std::string extracted(const std::string& pdf)
{
    std::string t = testsupport::pdf_text(pdf);
    for (const char* mark : {"\u202a", "\u202b", "\u202c", "\u202d", "\u202e"})
        for (std::size_t p; (p = t.find(mark)) != std::string::npos;)
            t.erase(p, 3);
    while (!t.empty() && (t.back() == '\n' || t.back() == '\f' || t.back() == ' '))
        t.pop_back();
    return t;
}

TEST(Shaping, CorpusLinesAreHarfBuzzsGlyphsAtHarfBuzzsPositions)
{
    const std::vector<corpus_line> corpus = read_corpus();
    ASSERT_GE(corpus.size(), 10u);
    int n = 0;
    for (const corpus_line& line : corpus) {
        SCOPED_TRACE(line.font + ": " + line.text);
        const std::string font = k_fonts + line.font;
        const std::string pdf = write_line("corpus" + std::to_string(n++), font, line.mode, line.text);
        EXPECT_EQ("", testsupport::qpdf_problems(pdf));
        const std::vector<placed> drawn = glyphs_in_content(pdf);
        const std::vector<placed> expected = hb_shape(font, line.text);
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(expected.size(), drawn.size());
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(expected[i].gid, drawn[i].gid);
            // The fonts have 1000 units per em: HarfBuzz's positions are
            // whole thousandths, written exactly.
            EXPECT_NEAR(expected[i].x, drawn[i].x, 0.01);
            EXPECT_NEAR(expected[i].y, drawn[i].y, 0.01);
        }
        EXPECT_EQ(line.text, extracted(pdf));
    }
}

// The line rendered by poppler against hb-view's rendering of the same
// text: the ink of both, cropped to its bounds, is as large and differs in
// few pixels (anti-aliasing and hinting differ: some 9 to 13 per cent of
// the box for shaped lines, 29 to 35 for the same lines unshaped).
TEST(Shaping, CorpusLinesRenderAsHbViewRendersThem)
{
    const std::vector<corpus_line> corpus = read_corpus();
    std::string script = R"(
import sys
from PIL import Image, ImageChops
def ink(path):
    im = Image.open(path).convert('L').point(lambda v: 255 if v < 128 else 0)
    return im.crop(im.getbbox())
a, b = ink(sys.argv[1]), ink(sys.argv[2])
if abs(a.size[0] - b.size[0]) > 2 or abs(a.size[1] - b.size[1]) > 2:
    print('size', a.size, b.size); sys.exit(1)
b = b.resize(a.size)
diff = ImageChops.difference(a, b)
wrong = sum(1 for v in diff.getdata() if v)
share = wrong / float(a.size[0] * a.size[1])
print('%.4f' % share)
sys.exit(0 if share < 0.18 else 1)
)";
    const std::string checker = scratch_path("ink.py");
    testsupport::write_file(checker, script);
    int n = 0;
    for (const corpus_line& line : corpus) {
        SCOPED_TRACE(line.font + ": " + line.text);
        const std::string font = k_fonts + line.font;
        const std::string id = std::to_string(n++);
        const std::string pdf = write_line("render" + id, font, line.mode, line.text);
        const std::string text_file = scratch_path("view" + id + ".txt");
        testsupport::write_file(text_file, line.text);
        // 20 points at 144 dpi: 40 pixels per em, as hb-view's font size.
        const std::string hb_png = scratch_path("hb" + id + ".png");
        ASSERT_EQ(0, run("hb-view --font-size=40 --margin=10 -O png -o " + quote(hb_png) + " " +
                         quote(font) + " --text-file=" + quote(text_file))
                         .status);
        const std::string base = scratch_path("pdf" + id);
        ASSERT_EQ(0, run("pdftoppm -r 144 -png -singlefile " + quote(pdf) + " " + quote(base)).status);
        testsupport::run_result r =
            run("/usr/bin/python3 " + quote(checker) + " " + quote(base + ".png") + " " + quote(hb_png));
        EXPECT_EQ(0, r.status) << r.out;
    }
}

// The visual order of a text: the first character of each cluster, glyph
// by glyph from the left.
std::string visual(const std::string& font_file, const std::string& text,
                   resources::text_direction direction)
{
    resources::TypefaceImpl face(resources::make_ft_library(),
                                 resources::FontFileRecord::from_path(font_file));
    resources::TextShaper shaper(face);
    std::u32string cps;
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t v = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len; ++k)
            v = (v << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        cps.push_back(v);
        i += static_cast<std::size_t>(len);
    }
    resources::ShapedText shaped;
    shaper.shape(reinterpret_cast<const std::uint32_t*>(cps.data()), cps.size(), direction,
                 shaped);
    std::u32string order;
    for (std::size_t i = 0; i < shaped.glyphs.size(); ++i)
        if (i == 0 || shaped.glyphs[i].cluster != shaped.glyphs[i - 1].cluster)
            order.push_back(cps[shaped.glyphs[i].cluster]);
    std::string utf8;
    for (char32_t c : order) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

TEST(Shaping, BidiCasesOfDocuments)
{
    const std::string dejavu = k_fonts + "dejavu/DejaVuSans.ttf";
    using resources::direction_auto;
    using resources::direction_rtl;
    struct bidi_case {
        const char* logical;
        resources::text_direction direction;
        const char* visual;
    } cases[] = {
        // Hebrew inside Latin, Latin inside Hebrew.
        {"abc אבג", direction_auto, "abc גבא"},
        {"אבג abc", direction_auto, "abc גבא"},
        // The caller's direction over the text's first strong character.
        {"abc אבג", direction_rtl, "גבא abc"},
        // Numbers keep their order in right-to-left text; a text that
        // starts with a number takes its direction from the first letter.
        {"אבג 123 דהו", direction_auto, "והד 123 גבא"},
        {"123 אבג", direction_auto, "גבא 123"},
        {"עדד ۱۲۳ כתב", direction_auto, "בתכ ۱۲۳ דדע"},
        {"מחיר: 12.50 ש\"ח", direction_auto, "ח\"ש 12.50 :ריחמ"},
        // Brackets pair (UAX #9 N0): the closing bracket stands left.
        {"אבג (abc) דהו", direction_auto, "והד )abc( גבא"},
        // Neutral characters at the edges take the paragraph's direction.
        {"אבג.", direction_auto, ".גבא"},
        {"abc.", direction_rtl, ".abc"},
        {"!אבג abc", direction_auto, "abc גבא!"},
        // Explicit marks: RLM makes a paragraph right to left; LRM keeps
        // a trailing neutral with the Latin word.
        {"\u200fabc אבג", direction_auto, "גבא abc\u200f"},
        {"אבג abc!\u200e", direction_auto, "abc!\u200e גבא"},
    };
    int n = 0;
    for (const bidi_case& c : cases) {
        SCOPED_TRACE(c.logical);
        EXPECT_EQ(c.visual, visual(dejavu, c.logical, c.direction));
        // Extracted in logical order, word by word: the order of the words
        // of a line that mixes directions is poppler's own guess of the
        // line's direction, and it moves spaces and punctuation next to
        // numbers and Latin words, by rules of its own whatever the file
        // holds.
        const std::string pdf = write_line("bidi" + std::to_string(n++), dejavu, "auto", c.logical,
                                           c.direction == direction_rtl ? "rtl" : "auto");
        std::string logical = c.logical;
        std::string text = extracted(pdf);
        for (std::string* t : {&logical, &text})
            for (const char* mark : {"\u200e", "\u200f"})
                for (std::size_t p; (p = t->find(mark)) != std::string::npos;)
                    t->erase(p, 3);
        // Punctuation too is placed by poppler's guess: the words alone.
        for (char& ch : logical)
            if (static_cast<unsigned char>(ch) < 0x80 && !std::isalnum(static_cast<unsigned char>(ch)))
                ch = ' ';
        std::istringstream words(logical);
        for (std::string word; words >> word;)
            EXPECT_NE(std::string::npos, text.find(word)) << word << " in " << text;
    }
}

// Measured as drawn: the width of a shaped line is HarfBuzz's advance, and
// the text ends there.
TEST(Shaping, AdvanceIsTheShapedWidth)
{
    const std::string font = k_fonts + "noto/NotoSansArabic-Regular.ttf";
    const std::string text = "لا إله إلا الله";
    double advance = 0;
    const std::string pdf = write_line("advance", font, "auto", text, "auto", &advance);
    testsupport::run_result r =
        run("hb-shape --font-size=1000 --no-glyph-names --output-format=json " + quote(font) +
            " " + quote(text));
    double total = 0;
    std::regex ax("\"ax\":(-?\\d+)");
    for (std::sregex_iterator it(r.out.begin(), r.out.end(), ax), end; it != end; ++it)
        total += std::stod((*it)[1]);
    EXPECT_NEAR(total * k_size / 1000, advance, 1e-6);
    // The unshaped sum of the characters' widths is another figure: the
    // lam-alef ligatures are narrower than their letters.
    const std::string off = write_line("advance-off", font, "off", text, "auto", &total);
    EXPECT_GT(std::fabs(total - advance), 1.0);
}

// "auto" shapes only what needs it: Latin, Greek, Cyrillic and CJK text
// comes out byte for byte as with shaping off.
TEST(Shaping, AutoKeepsTheBytesOfUnshapedScripts)
{
    const std::string font = k_fonts + "dejavu/DejaVuSans.ttf";
    const std::string text = "Office affluent, Ελληνικά, Кириллица";
    const std::string a = testsupport::read_file(write_line("auto-latin", font, "auto", text));
    const std::string b = testsupport::read_file(write_line("off-latin", font, "off", text));
    EXPECT_EQ(a, b);
    const std::string all = testsupport::read_file(write_line("all-latin", font, "all", text));
    EXPECT_NE(a, all);
    const std::string cjk = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";
    EXPECT_EQ(testsupport::read_file(write_line("auto-cjk", cjk, "auto", "中文 日本語 한국어")),
              testsupport::read_file(write_line("off-cjk", cjk, "off", "中文 日本語 한국어")));
    // Off: Arabic as the character map gives it, letter by letter.
    const std::string arabic = k_fonts + "noto/NotoSansArabic-Regular.ttf";
    const std::string shaped = write_line("auto-ar", arabic, "auto", "سلام");
    const std::string unshaped = write_line("off-ar", arabic, "off", "سلام");
    EXPECT_EQ(3u, glyphs_in_content(shaped).size());
    EXPECT_EQ(4u, glyphs_in_content(unshaped).size());
}

// The caller's offsets in shaped text go before the leftmost glyph of the
// character at their position, on top of HarfBuzz's positions.
TEST(Shaping, CallerOffsetsMoveTheGlyphsOfTheirCharacter)
{
    const std::string font = k_fonts + "noto/NotoSans-Regular.ttf";
    const std::string text = "office hall";
    const std::vector<placed> expected = hb_shape(font, text);
    struct offset_case {
        int position;            // a character
        std::size_t first_moved;  // the first glyph (from the left) it moves
    } cases[] = {
        {4, 2},  // "c", after the ligature of "ffi"
        {2, 1},  // inside "ffi": before the ligature
        {11, expected.size()},  // the end: nothing after it
    };
    int n = 0;
    for (const offset_case& c : cases) {
        SCOPED_TRACE(c.position);
        profile_ptr profile = create_profile();
        profile->set("doc.compressed", "0");
        profile->set("fonts.subset", "0");
        profile->set("text.encoding", "utf-8");
        profile->set("text.shaping", "all");
        const std::string path = scratch_path("offsets" + std::to_string(n++) + ".pdf");
        document_ptr doc = create_file(path.c_str(), profile.get());
        doc->page_start(400, 100);
        doc->page().canvas().text_font(doc->font_load(("file=" + font + ";size=20").c_str()));
        const double value = -500;
        doc->page().canvas().text(20, 50, text.c_str(), &value, 1, &c.position, 1);
        doc->page_end();
        doc->finalize_doc();
        const std::vector<placed> drawn = glyphs_in_content(path);
        ASSERT_EQ(expected.size(), drawn.size());
        EXPECT_EQ(expected[1].gid, drawn[1].gid);  // the ligature
        for (std::size_t i = 0; i < drawn.size(); ++i)
            EXPECT_NEAR(expected[i].x + (i >= c.first_moved ? 500 : 0), drawn[i].x, 0.01) << i;
    }
}

TEST(Shaping, TheFontsOptionOverridesTheDocuments)
{
    profile_ptr profile = create_profile();
    profile->set("text.encoding", "utf-8");
    profile->set("text.shaping", "off");
    profile->set("doc.compressed", "0");
    profile->set("fonts.subset", "0");
    const std::string path = scratch_path("override.pdf");
    document_ptr doc = create_file(path.c_str(), profile.get());
    doc->page_start(400, 100);
    const std::string arabic = k_fonts + "noto/NotoSansArabic-Regular.ttf";
    IFont* off = doc->font_load(("file=" + arabic + ";size=20;enc=utf-8").c_str());
    IFont* on = doc->font_load(("file=" + arabic + ";size=20;enc=utf-8;shaping=auto").c_str());
    EXPECT_NE(off, on);
    EXPECT_NE(off->advance("سلام"), on->advance("سلام"));
    doc->page().canvas().text_font(on);
    doc->page().canvas().text(20, 50, "سلام");
    doc->page_end();
    doc->finalize_doc();
    EXPECT_EQ("سلام", extracted(path));
}

TEST(Shaping, BadValuesAreRefusedWhereTheyAreGiven)
{
    profile_ptr profile = create_profile();
    profile->set("text.shaping", "sometimes");
    EXPECT_EQ("05-50008 Unknown value 'sometimes' for profile option 'text.shaping'.\n",
              testsupport::failure(
                  [&] { create_file(scratch_path("bad.pdf").c_str(), profile.get()); }));
    profile->set("text.shaping", "all");
    document_ptr doc = create_file(scratch_path("bad2.pdf").c_str(), profile.get());
    const std::string arabic = k_fonts + "noto/NotoSansArabic-Regular.ttf";
    try {
        doc->font_load(("file=" + arabic + ";size=20;shaping=most").c_str());
        ADD_FAILURE() << "a font option shaping=most was taken";
    } catch (const exception& e) {
        EXPECT_EQ(err_invalid_value, e.error_code());
    }
    doc->page_start(100, 100);
    ICanvas& canvas = doc->page().canvas();
    for (const char* d : {"up", "", "RTL"}) {
        try {
            canvas.text_direction(d);
            ADD_FAILURE() << d;
        } catch (const exception& e) {
            EXPECT_EQ(err_invalid_value, e.error_code());
        }
    }
    EXPECT_THROW(canvas.text_direction(nullptr), exception);
    doc->page_end();
    doc->finalize_doc();
}

}  // namespace
