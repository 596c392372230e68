// Paragraphs of right-to-left and shaped scripts: the direction of each
// paragraph, its alignment at its start, lines in visual order, justified
// lines widened in their spaces only, fallback fonts chosen for a whole
// run of a script, and the text read back in logical order.
#include "support/test_support.h"

#include <folvane/folvane.h>
#include <folvane/table.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

using testsupport::scratch_path;

namespace {

// UTF-8 text without a line break, so any second line comes from wrapping. The first literal ends
// in a space, which keeps the words on either side of the join apart.
const char k_arabic[] =
    "تقرأ العين السطر العربي من اليمين إلى اليسار وتتصل حروف الكلمة الواحدة ببعضها فيأخذ كل "
    "حرف شكله من موضعه في أول الكلمة أو وسطها أو آخرها";
// The tests load fonts by these absolute paths, so the machine running them needs the Noto files
// installed there.
const char k_noto_arabic[] = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char k_noto_sans[] = "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf";

// Keep a fixture alive for as long as a style made from it is in use, because the style points
// into the fonts vector.
struct fixture {
    kest::document_ptr doc;
    std::vector<kest::IFont*> fonts;
};

// The name becomes the PDF's file name, so each test passes a different one, and a test that reads
// its output back must rebuild the same scratch path. Fonts keep the order of the files, which
// makes fonts[0] the first choice in a style.
fixture open(const std::string& name, const std::vector<std::string>& files)
{
    kest::profile_ptr profile = kest::create_profile_from_string(
        "doc.static_file_id = 1\ninfo.creation_date = 0\ntext.encoding = utf-8\n");
    fixture f;
    f.doc = kest::create_file(scratch_path(name + ".pdf").c_str(), profile.get());
    for (const std::string& file : files)
        f.fonts.push_back(f.doc->font_load(("file=" + file + ";size=12;enc=utf-8").c_str()));
    return f;
}

// The style borrows the fixture's font array instead of copying it. Adding a font to the fixture
// afterwards may move the array and leave style.fonts dangling, so load the fonts first.
kest::ParagraphStyle style_of(fixture& f, kest::paragraph_align align)
{
    kest::ParagraphStyle style;
    style.fonts = f.fonts.data();
    style.font_count = static_cast<unsigned>(f.fonts.size());
    style.line_height = 18;
    style.align = align;
    return style;
}

// The starting values lie far outside the page and the wrong way round, so the first piece merged
// in replaces both of them.
struct line_extent {
    double left = 1e9;
    double right = -1e9;
};

// The horizontal extent of each line of placed pieces, by baseline, top
// down.
std::vector<line_extent> extents(kest::IParagraphLayout& layout,
                                 const std::vector<kest::ParagraphPiece>& pieces,
                                 const std::string& text)
{
    // Lines stay in the order their baselines are first met, so the result runs top down as long
    // as the pieces arrive line by line. A vector searched in turn keeps that order, where a map
    // keyed by y would sort the lowest baseline first.
    std::vector<std::pair<double, line_extent>> lines;
    for (const kest::ParagraphPiece& p : pieces) {
        // A piece holds byte offsets, so the text passed here must be the string that was placed.
        // Spaces inside the offsets count towards the width.
        const double w = layout.width(text.data() + p.begin, text.data() + p.end);
        // Baselines are compared exactly: pieces belong to one line when they carry the identical
        // y.
        auto it = std::find_if(lines.begin(), lines.end(),
                               [&](const std::pair<double, line_extent>& l) { return l.first == p.y; });
        if (it == lines.end()) {
            lines.emplace_back(p.y, line_extent());
            // The iterator is taken afresh because emplace_back may have moved the storage.
            it = lines.end() - 1;
        }
        it->second.left = std::min(it->second.left, p.x);
        it->second.right = std::max(it->second.right, p.x + w);
    }
    std::vector<line_extent> out;
    for (const auto& l : lines)
        out.push_back(l.second);
    return out;
}

TEST(ParagraphBidi, RightToLeftParagraphsStartAtTheRight)
{
    fixture f = open("rtl-align", {k_noto_sans, k_noto_arabic});
    const std::string text = k_arabic;
    // The column runs from 100 to 350, the two edges the cases are checked against.
    const double x = 100, width = 250;
    struct align_case {
        kest::paragraph_align align;
        kest::paragraph_direction direction;
        bool at_right;  // where the lines (the last one too) end up
    } cases[] = {
        {kest::align_start, kest::paragraph_auto, true},
        {kest::align_end, kest::paragraph_auto, false},
        {kest::align_left, kest::paragraph_auto, false},
        {kest::align_right, kest::paragraph_auto, true},
        // Set left to right, the same text starts at the left.
        {kest::align_start, kest::paragraph_ltr, false},
    };
    for (const align_case& c : cases) {
        // Packs both enum values into one number, align times ten plus direction, so that a
        // failure tells which case it came from.
        SCOPED_TRACE(static_cast<int>(c.align) * 10 + static_cast<int>(c.direction));
        kest::ParagraphStyle style = style_of(f, c.align);
        style.direction = c.direction;
        auto layout = kest::create_paragraph_layout(*f.doc, style);
        std::vector<kest::ParagraphPiece> pieces;
        const kest::ParagraphFit fit =
            layout->place(x, 700, width, 600, text.data(), text.data() + text.size(), pieces);
        // Text left over would mean that the paragraph's real last line was never checked.
        ASSERT_TRUE(fit.complete);
        ASSERT_GE(fit.lines, 2u);
        for (const line_extent& l : extents(*layout, pieces, text)) {
            // Just the aligned edge is compared, since the other one is ragged and depends on
            // where the words break.
            if (c.at_right)
                EXPECT_NEAR(x + width, l.right, 0.01);
            else
                EXPECT_NEAR(x, l.left, 0.01);
        }
    }
}

TEST(ParagraphBidi, JustifiedRightToLeftLinesFillTheColumnAndTheLastStartsAtTheRight)
{
    fixture f = open("rtl-justified", {k_noto_sans, k_noto_arabic});
    const std::string text = k_arabic;
    auto layout = kest::create_paragraph_layout(*f.doc, style_of(f, kest::align_justified));
    std::vector<kest::ParagraphPiece> pieces;
    layout->place(100, 700, 250, 600, text.data(), text.data() + text.size(), pieces);
    const std::vector<line_extent> lines = extents(*layout, pieces, text);
    ASSERT_GE(lines.size(), 2u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_NEAR(350, lines[i].right, 0.01);
        // Lines before the last must reach both edges, 100 and 350. The last keeps its natural
        // width: it ends at 350 like the others, but its left edge must stay clear of 100, which
        // shows that it was not stretched.
        if (i + 1 < lines.size())
            EXPECT_NEAR(100, lines[i].left, 0.01);
        else
            EXPECT_GT(lines[i].left, 100.5);
    }
    // Only the spaces widen: every piece of a justified line is one word
    // (with the space after it) shown at its own width, never letters
    // pulled apart.
    double last_baseline = 1e9;
    // PDF y grows upwards, so the smallest baseline is that of the last line, which is skipped
    // below because it is not justified.
    for (const kest::ParagraphPiece& p : pieces)
        last_baseline = std::min(last_baseline, p.y);
    for (const kest::ParagraphPiece& p : pieces) {
        if (p.y == last_baseline)
            continue;
        // Once the trailing spaces are gone, a space still inside the piece means that it spans
        // two words, and the gap between them could not have been widened by moving pieces.
        std::string piece = text.substr(p.begin, p.end - p.begin);
        while (!piece.empty() && piece.back() == ' ')
            piece.pop_back();
        EXPECT_EQ(std::string::npos, piece.find(' ')) << piece;
    }
    // Drawn, the words read back in logical order.
    f.doc->page_start(595.3, 841.9);
    // Drawn with the same layout and box that were placed above, so the file shows the lines just
    // measured.
    layout->draw(f.doc->page().canvas(), 100, 700, 250, 600, text.data(),
                 text.data() + text.size());
    f.doc->page_end();
    f.doc->finalize_doc();
    const std::string extracted = testsupport::pdf_text(scratch_path("rtl-justified.pdf"));
    std::istringstream words(text);
    // Each word is looked up by itself, so where the lines break in the extracted text makes no
    // difference.
    for (std::string word; words >> word;)
        EXPECT_NE(std::string::npos, extracted.find(word)) << word;
}

TEST(ParagraphBidi, MixedLinesAreInVisualOrder)
{
    fixture f = open("rtl-mixed", {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"});
    // Stored in logical order, starting with a Hebrew letter. That first strong letter makes the
    // automatic direction right to left, so the first two cases expect the same result. The digits
    // follow Latin letters and take their direction, which keeps "abc 123" together in both
    // directions.
    const std::string text = "אבג abc 123 דהו";
    struct direction_case {
        kest::paragraph_direction direction;
        const char* left_to_right;  // the pieces' texts from the left, spaces dropped
    } cases[] = {
        {kest::paragraph_auto, "דהו|abc 123|אבג"},
        {kest::paragraph_rtl, "דהו|abc 123|אבג"},
        {kest::paragraph_ltr, "אבג|abc 123|דהו"},
    };
    for (const direction_case& c : cases) {
        kest::ParagraphStyle style = style_of(f, kest::align_start);
        style.direction = c.direction;
        auto layout = kest::create_paragraph_layout(*f.doc, style);
        std::vector<kest::ParagraphPiece> pieces;
        layout->place(100, 700, 400, 100, text.data(), text.data() + text.size(), pieces);
        // Sorting by x gives the order seen on the page, whatever order the pieces were returned
        // in. It ignores y, so the text has to fit on one line of the 400 wide column.
        std::sort(pieces.begin(), pieces.end(),
                  [](const kest::ParagraphPiece& a, const kest::ParagraphPiece& b) {
                      return a.x < b.x;
                  });
        std::string order;
        for (const kest::ParagraphPiece& p : pieces) {
            std::string t = text.substr(p.begin, p.end - p.begin);
            while (!t.empty() && t.back() == ' ')
                t.pop_back();
            // The space between two runs may fall at either end of a piece, so both ends are
            // trimmed before comparing.
            while (!t.empty() && t.front() == ' ')
                t.erase(0, 1);
            if (t.empty())
                continue;
            if (!order.empty())
                order += "|";
            order += t;
        }
        EXPECT_EQ(c.left_to_right, order);
    }
}

TEST(ParagraphBidi, AFallbackFontShowsAWholeRunOfItsScript)
{
    // Noto Sans has no Arabic or Devanagari: every letter of each comes
    // from one installed font, the one fontconfig finds for the run.
    fixture f = open("fallback-run", {k_noto_sans});
    const std::string text = std::string(k_arabic) + "\nहिन्दी देवनागरी लिपि में लिखी जाती है";
    auto layout = kest::create_paragraph_layout(*f.doc, style_of(f, kest::align_start));
    std::vector<kest::ParagraphPiece> pieces;
    layout->place(100, 700, 300, 600, text.data(), text.data() + text.size(), pieces);
    kest::IFont* arabic = nullptr;
    kest::IFont* devanagari = nullptr;
    for (const kest::ParagraphPiece& p : pieces) {
        const std::string t = text.substr(p.begin, p.end - p.begin);
        // A piece of spaces has no script of its own, and its lead byte would be counted as
        // Devanagari below.
        if (t.find_first_not_of(' ') == std::string::npos)
            continue;
        // In UTF-8 the lead bytes D8 and D9 cover U+0600 to U+067F, which holds the Arabic letters
        // used here: U+062A is D8 AA. Devanagari letters start with E0, as U+0939 is E0 A4 B9, and
        // so take the other branch.
        const unsigned char lead = static_cast<unsigned char>(t[t.find_first_not_of(' ')]);
        // A reference to the pointer, so the first piece of a script records its font in the outer
        // variable and later pieces of that script are compared with it.
        kest::IFont*& expected = lead == 0xD8 || lead == 0xD9 ? arabic : devanagari;
        if (!expected)
            expected = p.font;
        EXPECT_EQ(expected, p.font) << t;
    }
    // Both must be set, or one script was never met and the comparisons below would prove nothing
    // about it.
    ASSERT_TRUE(arabic && devanagari);
    EXPECT_NE(arabic, f.fonts[0]);
    EXPECT_NE(devanagari, f.fonts[0]);
    EXPECT_NE(arabic, devanagari);
}

// A table's cells are paragraphs: align_start sets Arabic cells at their
// right edge and Latin ones at their left, each shaped and in visual order.
TEST(ParagraphBidi, TableCellsStartWhereTheirTextStarts)
{
    fixture f = open("rtl-table", {k_noto_sans, k_noto_arabic});
    kest::TableColumn column;
    column.kind = kest::column_fixed;
    column.width = 300;
    column.align = kest::align_start;
    kest::TableStyle style;
    // The style, the rows and the cells hold plain pointers to these locals, which therefore have
    // to stay in place until the table is drawn.
    style.columns = &column;
    style.column_count = 1;
    style.text = style_of(f, kest::align_start);
    const std::string arabic = "الفاتورة الشهرية";
    const std::string latin = "Monthly invoice";
    kest::TableCell cells[2];
    cells[0].begin = arabic.data();
    cells[0].end = arabic.data() + arabic.size();
    cells[1].begin = latin.data();
    cells[1].end = latin.data() + latin.size();
    kest::TableRow rows[2];
    rows[0].cells = &cells[0];
    rows[0].cell_count = 1;
    rows[1].cells = &cells[1];
    rows[1].cell_count = 1;
    auto table = kest::create_table_layout(*f.doc, style);
    f.doc->page_start(595.3, 841.9);
    table->draw(f.doc->page().canvas(), 100, 700, 300, 600, nullptr, 0, rows, 2);
    f.doc->page_end();
    // The document must be finalized before pdftotext opens the file.
    f.doc->finalize_doc();
    // Word boxes from pdftotext -bbox: the cell's text runs from 104 to 396.
    const std::string boxes =
        testsupport::run("pdftotext -bbox " + testsupport::quote(scratch_path("rtl-table.pdf")) +
                         " -")
            .out;
    // Finds the word as the whole content of a word element, then steps back to that element's
    // opening tag for its attributes. The results go out through references because a gtest ASSERT
    // needs a function returning void.
    auto word_box = [&](const std::string& word, double& x_min, double& x_max) {
        const std::size_t at = boxes.find(">" + word + "</word>");
        ASSERT_NE(std::string::npos, at) << word << "\n" << boxes;
        const std::size_t tag = boxes.rfind("<word", at);
        const std::string t = boxes.substr(tag, at - tag);
        // The 6 skips the characters of xMin=" (xMax=" is as long), and stod stops at the closing
        // quote.
        x_min = std::stod(t.substr(t.find("xMin=\"") + 6));
        x_max = std::stod(t.substr(t.find("xMax=\"") + 6));
    };
    double a0, a1, l0, l1;
    // (pdftotext -bbox gives a right-to-left word's letters as drawn.)
    word_box("ةروتافلا", a0, a1);
    word_box("Monthly", l0, l1);
    // The column spans 100 to 400 and the text is inset by 4 on each side, giving 396 and 104. A
    // right-to-left word starts at its right end, hence xMax here and xMin for the Latin word.
    EXPECT_NEAR(396, a1, 1.0);  // the first Arabic word at the cell's right
    EXPECT_NEAR(104, l0, 1.0);  // the Latin text at its left
}

TEST(ParagraphBidi, BadStylesAreRefused)
{
    fixture f = open("bad-style", {k_noto_sans});
    kest::ParagraphStyle style = style_of(f, kest::align_start);
    style.direction = static_cast<kest::paragraph_direction>(3);
    EXPECT_THROW(kest::create_paragraph_layout(*f.doc, style), kest::exception);
    // The direction is made valid again, so the second exception can come only from the alignment.
    style.direction = kest::paragraph_rtl;
    style.align = static_cast<kest::paragraph_align>(6);
    EXPECT_THROW(kest::create_paragraph_layout(*f.doc, style), kest::exception);
}

}  // namespace
