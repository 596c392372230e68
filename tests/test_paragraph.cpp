// Paragraph layout, read back through poppler (and mutool, pdf.js and
// PDFBox where the text's spaces and hyphens matter): lines stay inside the
// column, justified lines end at its right edge, the text comes back whole
// and in order across page breaks, lines break only where Unicode allows,
// and characters missing from a font come from the next font of the list.
#include "foundation/warnings.h"
#include "pdf/layout/hyphenator.h"
#include "support/test_support.h"
#include "support/text_readers.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>
#include <unicode/ubrk.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <regex>
#include <set>

#include <sys/mman.h>
#include <unistd.h>

using testsupport::failure;
using testsupport::quote;
using testsupport::read_file;
using testsupport::run;
using testsupport::scratch_path;

namespace {

// In points: the column runs from 97.65 to 497.65. Edge checks allow 0.5 either way, since the
// positions are read back from the PDF and not taken from the layout.
const double k_left = 97.65, k_column = 400;

// Coordinates as pdftotext -bbox-layout writes them: y is measured down from the top of the page,
// so a smaller y_min is higher up. The layout calls in the tests count y upwards from the bottom
// instead.
struct word_box {
    double x_min, y_min, x_max, y_max;
    std::string text;
};
// Pages count from 1 in the order they come. The x range is the union of the words' boxes, and the
// words run from left to right.
struct line_box {
    int page;
    double x_min, x_max;
    std::vector<word_box> words;
};

// The value is found by a pattern built from the name, such as xMin="97.65". A tag without the
// attribute throws, which fails the running test instead of handing back a made-up position.
double attribute(const std::string& tag, const char* name)
{
    const std::regex r(std::string(name) + "=\"([-0-9.]+)\"");
    std::smatch m;
    if (!std::regex_search(tag, m, r))
        throw std::runtime_error("no attribute");
    return std::stod(m[1]);
}

std::string unescape(std::string s)
{
    // The ampersand comes last: "&amp;lt;" holds no "&lt;" when that entity is looked for, so it
    // ends as the text "&lt;" and not as "<".
    const std::pair<const char*, const char*> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& e : entities)
        for (std::size_t at = s.find(e.first); at != std::string::npos; at = s.find(e.first, at))
            s.replace(at, std::strlen(e.first), e.second);
    return s;
}

// The lines of every page: the words pdftotext -bbox-layout finds, grouped
// by their baseline rather than by poppler's own lines, which split a
// widely spaced line into columns.
std::vector<line_box> layout_lines(const std::string& pdf)
{
    // The listing goes beside the PDF under the same name plus .html, so calls for different PDFs
    // do not overwrite each other.
    const std::string html = pdf + ".html";
    EXPECT_EQ(run("pdftotext -bbox-layout " + quote(pdf) + " " + quote(html)).status, 0);
    const std::string xml = read_file(html);
    // The box gathers the words of a line, while y_min and y_max stay those of the word that
    // opened it. Taller or lower words that join later do not widen the band the next words are
    // tested against.
    struct open_line {
        line_box box;
        double y_min, y_max;
    };
    std::vector<open_line> found;
    int page = 0;
    // Page tags and words are matched in one pass, so a word belongs to the page tag last seen.
    // Group 1 is the text of the word; a literal < cannot occur in it because the listing escapes
    // it.
    const std::regex token("<page [^>]*>|<word [^>]*>([^<]*)</word>");
    for (std::sregex_iterator it(xml.begin(), xml.end(), token), end; it != end; ++it) {
        const std::string tag = it->str();
        if (tag.compare(0, 5, "<page") == 0) {
            ++page;
            continue;
        }
        const word_box w{attribute(tag, "xMin"), attribute(tag, "yMin"), attribute(tag, "xMax"),
                         attribute(tag, "yMax"), unescape((*it)[1])};
        // Words of one line, even in fonts of other heights, overlap the
        // middle of each other's boxes.
        const double middle = (w.y_min + w.y_max) / 2;
        open_line* line = nullptr;
        // The open lines are searched on the current page only, since lines on different pages
        // share the same heights.
        for (open_line& l : found)
            if (l.box.page == page && middle > l.y_min && middle < l.y_max)
                line = &l;
        if (!line) {
            found.push_back(open_line{line_box{page, w.x_min, w.x_max, {}}, w.y_min, w.y_max});
            // This pointer into the vector is used only until the end of this round. A later
            // push_back may move the elements, so it must not be kept.
            line = &found.back();
        }
        line->box.x_min = std::min(line->box.x_min, w.x_min);
        line->box.x_max = std::max(line->box.x_max, w.x_max);
        line->box.words.push_back(w);
    }
    // Lines are found in the order of pdftotext's blocks, which need not be reading order. Sorting
    // by page and then by top edge restores it, and the tests that compare the text in sequence
    // depend on that.
    std::sort(found.begin(), found.end(), [](const open_line& a, const open_line& b) {
        return a.box.page != b.box.page ? a.box.page < b.box.page : a.y_min < b.y_min;
    });
    std::vector<line_box> lines;
    for (open_line& l : found) {
        // The words of one line may have come from separate poppler columns, so they too are put
        // in order by their left edge.
        std::sort(l.box.words.begin(), l.box.words.end(),
                  [](const word_box& a, const word_box& b) { return a.x_min < b.x_min; });
        lines.push_back(l.box);
    }
    return lines;
}

// Works byte by byte on UTF-8, because the bytes of a multi-byte character are all above 0x7F and
// cannot be mistaken for a blank. Form feeds and no-break spaces are kept.
std::string without_spaces(const std::string& s)
{
    std::string out;
    for (char c : s)
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            out += c;
    return out;
}

std::string example_text()
{
    return read_file(std::string(FOLVANE_SOURCE_DIR) + "/examples/paragraphs.txt");
}

kest::document_ptr utf8_document(const std::string& path, const char* extra = "")
{
    // The fixed file id and creation date keep these two from changing between runs. The extra
    // settings are appended after the defaults, so a caller can give text.encoding again and have
    // the later line count.
    kest::profile_ptr profile = kest::create_profile_from_string(
        (std::string("doc.static_file_id = 1\ninfo.creation_date = 0\n"
                     "text.encoding = utf-8\ntext.kerning = 1\n") +
         extra)
            .c_str());
    return kest::create_file(path.c_str(), profile.get());
}

// The example's pages: text set justified page after page, continuing
// where the previous page stopped; returns the text that was set.
std::string write_pages(const std::string& path, int pages, kest::paragraph_align align)
{
    const std::string text = example_text();
    kest::document_ptr doc = utf8_document(path);
    kest::IFont* body = doc->font_load("name=DejaVu Sans;size=11;enc=utf-8");
    kest::ParagraphStyle style;
    // The style holds a pointer to the caller's array of fonts, here the one local variable, with
    // a count beside it.
    style.fonts = &body;
    style.font_count = 1;
    style.line_height = 15;
    style.align = align;
    auto layout = kest::create_paragraph_layout(*doc, style);
    std::string set;
    std::size_t at = 0;
    for (int page = 0; page < pages; ++page) {
        doc->page_start(595.3, 841.9);
        // The box hangs down from its top edge: from y 760, 680 high, it ends at y 80. The text
        // handed over is all that is left, and the layout decides how much of it fits.
        kest::ParagraphFit fit = layout->draw(doc->page().canvas(), k_left, 760, k_column, 680,
                                              text.data() + at, text.data() + text.size());
        EXPECT_GT(fit.lines, 0u);
        // The small allowance covers rounding in the sum of the line heights.
        EXPECT_LE(fit.height, 680 + 1e-6);
        set += text.substr(at, fit.consumed);
        // A text that ends before the pages do starts again from its first byte, so the number of
        // pages does not depend on its length. The returned string then holds the text more than
        // once, just as the pages do.
        at = fit.complete ? 0 : at + fit.consumed;
        doc->page_end();
    }
    doc->finalize_doc();
    return set;
}

// Compares two independent views: the bytes the layout says it consumed and the words poppler
// finds on the pages. Spaces are left out of the comparison, because a space at a line break is
// consumed but not seen on the page.
TEST(Paragraph, JustifiedPagesKeepTheColumnAndTheText)
{
    const std::string pdf = scratch_path("justified.pdf");
    const std::string set = write_pages(pdf, 4, kest::align_justified);
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    const std::vector<line_box> lines = layout_lines(pdf);
    ASSERT_GT(lines.size(), 90u);

    // The byte after each non-space byte of the text that was set.
    std::vector<std::size_t> after;
    // For the text "ab c" this gives 1, 2 and 4. If the lines read so far hold n bytes without
    // spaces, after[n - 1] is the offset in the source where the last of those lines stopped.
    for (std::size_t k = 0; k < set.size(); ++k)
        if (!std::isspace(static_cast<unsigned char>(set[k])))
            after.push_back(k + 1);
    std::string extracted;
    int justified = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const line_box& l = lines[i];
        for (const word_box& w : l.words) {
            EXPECT_GE(w.x_min, k_left - 0.5) << w.text;
            EXPECT_LE(w.x_max, k_left + k_column + 0.5) << w.text;
            extracted += w.text;
        }
        const std::size_t n = without_spaces(extracted).size();
        // Must stop the test here: more extracted bytes than were set would index past the end of
        // the table below.
        ASSERT_LE(n, after.size());
        // A line ends its paragraph where the text has a line feed next.
        std::size_t k = after[n - 1];
        // Spaces between the last word and the line feed do not count, so "end. \n" still ends its
        // paragraph.
        while (k < set.size() && set[k] == ' ')
            ++k;
        const bool ends_paragraph = k >= set.size() || set[k] == '\n';
        // The last line on a page is left out of the right-edge check when it stops inside a
        // paragraph.
        const bool last_of_page = i + 1 == lines.size() || lines[i + 1].page != l.page;
        // Only a line with at least two words has a gap to widen; a single word cannot be brought
        // to the right edge.
        if (!ends_paragraph && !last_of_page && l.words.size() > 1) {
            EXPECT_NEAR(l.x_max, k_left + k_column, 0.5) << l.words.back().text;
            ++justified;
        } else if (ends_paragraph) {
            EXPECT_NEAR(l.x_min, k_left, 0.5);
        }
    }
    // Makes sure that the right-edge check ran on a good number of lines. Without it, wrong
    // bookkeeping above could skip them all and still pass.
    EXPECT_GT(justified, 60);
    // Nothing lost or repeated across lines and pages.
    EXPECT_EQ(without_spaces(extracted), without_spaces(set));
}

// Lines of pdftotext or mutool's text, one per line of the page.
std::vector<std::string> text_lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        // The last line counts even when no line feed follows it.
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        // Blanks and form feeds are cut from the end only. A line that held nothing else becomes
        // empty and is dropped, so blank lines and page ends do not appear in the result.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\f'))
            line.pop_back();
        if (!line.empty() && line != "\f")
            out.push_back(line);
        at = end + 1;
    }
    return out;
}

// The same text is set with a simple and with a composite font, because justification widens the
// spaces differently in each. The content stream, the readers' text and the word boxes are then
// checked in turn.
TEST(Paragraph, JustifiedLinesKeepTheirSpacesAndTheirCompounds)
{
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += "Our long-term plan for mid-March is a state-of-the-art and/or well-known "
                "design, reviewed twice a year by the on-site team. ";
    text += "\n";
    const struct {
        const char* font;
        // Simple fonts widen their spaces with word spacing, composite
        // fonts with the text's adjustments.
        bool word_spacing;
    } cases[] = {{"standard;name=Helvetica;size=10;enc=utf-8", true},
                 {"name=DejaVu Sans;size=10;enc=utf-8", false}};
    for (const auto& c : cases) {
        const std::string pdf = scratch_path(std::string("compounds-") +
                                             (c.word_spacing ? "tw" : "tj") + ".pdf");
        // Kept outside the block, because the count is compared with the content stream once the
        // document is closed.
        unsigned lines = 0;
        {
            kest::document_ptr doc = utf8_document(pdf);
            kest::IFont* font = doc->font_load(c.font);
            kest::ParagraphStyle style;
            style.fonts = &font;
            style.font_count = 1;
            style.align = kest::align_justified;
            auto layout = kest::create_paragraph_layout(*doc, style);
            doc->page_start(595.3, 841.9);
            const kest::ParagraphFit fit = layout->draw(doc->page().canvas(), k_left, 800, 170,
                                                        780, text.data(), text.data() + text.size());
            EXPECT_TRUE(fit.complete);
            lines = fit.lines;
            // Text after the box is not widened.
            doc->page().canvas().text(k_left, 30, "after the box");
            doc->page_end();
            doc->finalize_doc();
        }
        ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
        // One text object per line (and the one after the box).
        const std::string content = testsupport::qdf_text(pdf);
        // The letters BT count as the operator only after a space or line feed, so the same two
        // letters inside another token add nothing.
        std::size_t objects = 0;
        for (std::size_t at = content.find("BT"); at != std::string::npos;
             at = content.find("BT", at + 2))
            if (at > 0 && (content[at - 1] == ' ' || content[at - 1] == '\n'))
                ++objects;
        EXPECT_EQ(objects, lines + 1) << c.font;
        // In PDF, word spacing acts on the single-byte code 32 only. It has no effect on the
        // two-byte codes of a composite font, so the operator must appear for the simple font and
        // be absent for the other.
        EXPECT_EQ(content.find(" Tw") != std::string::npos, c.word_spacing) << c.font;
        EXPECT_NE(content.find("0 Tw"), c.word_spacing ? std::string::npos : 0) << c.font;

        // Every reader gets the compounds as written and the words with
        // one space between them, line by line.
        std::string words;  // the source words, one space apart
        // Line feeds go and runs of spaces shrink to one. The text ends in a space and a line
        // feed, so this string ends in exactly one space.
        for (char ch : text)
            if (ch != '\n' && !(ch == ' ' && !words.empty() && words.back() == ' '))
                words += ch;
        // poppler joins a line that ends with a hyphen to the next and drops
        // the hyphen: its text is compared without the hyphens.
        const std::vector<testsupport::reader_text> readers = testsupport::texts_by_readers(pdf);
        for (const auto& r : readers) {
            const std::vector<std::string> got = text_lines(r.text);
            std::string joined;
            for (const std::string& l : got) {
                // The line set after the box and lines starting with "warning:" are not part of
                // the paragraph.
                if (l == "after the box" || l.compare(0, 8, "warning:") == 0)
                    continue;
                // A space after a hyphen or slash inside a line would mean that the extra width of
                // justification was placed there and read back as a word gap.
                EXPECT_EQ(l.find("- "), std::string::npos) << r.name << ", " << c.font << ": " << l;
                EXPECT_EQ(l.find("/ "), std::string::npos) << r.name << ", " << c.font << ": " << l;
                EXPECT_EQ(l.find("  "), std::string::npos) << r.name << ", " << c.font << ": " << l;
                // A line ending with a hyphen joins the next without a space.
                joined += joined.empty() || joined.back() == '-' || joined.back() == '/' ? l
                                                                                        : " " + l;
            }
            // The added space matches the one that ends the source words, which text_lines has
            // trimmed from the last line.
            if (r.keeps_line_end_hyphens) {
                EXPECT_EQ(joined + " ", words) << r.name << ", " << c.font;
            } else {
                // The reader removes hyphens only at line ends, and which ones those are is not
                // known here. Taking all hyphens out of both sides makes them comparable; the
                // spaces go too, because a joined line end may have lost or kept one.
                std::string plain = words;
                plain.erase(std::remove(plain.begin(), plain.end(), '-'), plain.end());
                joined.erase(std::remove(joined.begin(), joined.end(), '-'), joined.end());
                EXPECT_EQ(without_spaces(joined), without_spaces(plain))
                    << r.name << ", " << c.font;
            }
        }
        // pdf.js's glyphs: no hyphen is followed by more than its advance
        // (the extra space of a justified line goes after spaces only).
        EXPECT_EQ(testsupport::pdfjs_hyphen_gaps(pdf), "") << c.font;
        // The hyphens are as wide as the font makes them: poppler keeps each
        // compound as one word; justified lines end at the column's edge.
        const std::vector<line_box> boxes = layout_lines(pdf);
        int justified = 0;
        // Stops two lines early: the last box is the text after the paragraph and the one before
        // it is the paragraph's unstretched last line.
        for (std::size_t i = 0; i + 2 < boxes.size(); ++i) {
            const line_box& l = boxes[i];
            // The last word of a line is left out, since a compound may be broken after its hyphen
            // there. Anywhere else, a word ending in a hyphen means that poppler saw a gap inside
            // the compound.
            for (std::size_t w = 0; w + 1 < l.words.size(); ++w)
                EXPECT_NE(l.words[w].text.back(), '-') << c.font << ": " << l.words[w].text;
            if (l.words.size() > 1) {
                EXPECT_NEAR(l.x_max, k_left + 170, 0.5) << c.font << ": " << l.words.back().text;
                ++justified;
            }
        }
        EXPECT_GT(justified, 20) << c.font;
    }
}

// U+00AD as its two UTF-8 bytes. Being a macro for a literal, it joins the string literals next to
// it, which a constant could not do.
#define SHY "\xc2\xad"

// A justified column of German compounds, with or without hyphenation,
// drawn into name; the layout is left in layout for more calls.
std::string german_column(const std::string& name, const char* language, const std::string& text,
                          std::unique_ptr<kest::IParagraphLayout>* keep = nullptr,
                          kest::document_ptr* doc_kept = nullptr, double width = 240)
{
    const std::string pdf = scratch_path(name);
    kest::document_ptr doc = utf8_document(pdf);
    kest::IFont* font = doc->font_load("name=DejaVu Sans;size=10;enc=utf-8");
    kest::ParagraphStyle style;
    style.fonts = &font;
    style.font_count = 1;
    style.align = kest::align_justified;
    // A null language sets the column without a hyphenation dictionary.
    style.hyphenation_language = language;
    auto layout = kest::create_paragraph_layout(*doc, style);
    doc->page_start(595.3, 841.9);
    const kest::ParagraphFit fit = layout->draw(doc->page().canvas(), k_left, 800, width, 780,
                                                text.data(), text.data() + text.size());
    EXPECT_TRUE(fit.complete);
    doc->page_end();
    // keep and doc_kept are given together or not at all, as the second is written without a test
    // of its own. The document then stays open, and the caller has to finalize it before the PDF
    // is read.
    if (keep) {
        *keep = std::move(layout);
        *doc_kept = doc;
    } else {
        doc->finalize_doc();
    }
    return pdf;
}

// The lines of a justified column as place() gives them: its pieces (one
// per gap) by baseline.
std::vector<std::vector<kest::ParagraphPiece>> placed_lines(kest::IParagraphLayout& layout,
                                                            const std::string& text, double width)
{
    std::vector<kest::ParagraphPiece> pieces;
    // Nothing is drawn here: place gives back the pieces with their positions, each with its byte
    // range in text. Left edge 0 makes x the distance from the column's edge.
    layout.place(0, 800, width, 780, text.data(), text.data() + text.size(), pieces);
    std::vector<std::vector<kest::ParagraphPiece>> lines;
    for (const kest::ParagraphPiece& p : pieces) {
        // Pieces of one line carry exactly the same y, so a plain comparison separates the lines.
        // The inner back() has something to return, because a new line gets its first piece at
        // once.
        if (lines.empty() || lines.back().back().y != p.y)
            lines.emplace_back();
        lines.back().push_back(p);
    }
    return lines;
}

// Sets the same text without and with the German dictionary and counts the lines with wide gaps.
// With the dictionary, a wide gap is accepted only if no hyphenation point of the next word would
// have fitted.
TEST(Paragraph, HyphenationKeepsGermanLinesTight)
{
    std::string text;
    for (int i = 0; i < 4; ++i)
        text += "Die Straßenbahnhaltestellenüberdachungen der Landeshauptstadt und die "
                "Donaudampfschifffahrtsgesellschaft verhandeln über Rechtsschutzversicherungen "
                "und Arbeitsunfähigkeitsbescheinigungen. ";
    text += "\n";
    // Must equal the default width of german_column, since the lines are placed again here to be
    // measured.
    const double width = 240;
    // Index 0 counts the run without hyphenation, index 1 the run with it.
    int loose[2] = {0, 0};
    std::string hyphenated_pdf;
    for (int with = 0; with < 2; ++with) {
        std::unique_ptr<kest::IParagraphLayout> layout;
        kest::document_ptr doc;
        const std::string pdf = german_column(with ? "de-hyphenated.pdf" : "de-plain.pdf",
                                              with ? "de" : nullptr, text, &layout, &doc);
        if (with)
            hyphenated_pdf = pdf;
        const double space = layout->width(" ", " " + 1);
        const double hyphen = layout->width("-", "-" + 1);
        kest::pdf::Hyphenator hyphenator("de");
        const auto lines = placed_lines(*layout, text, width);
        ASSERT_GT(lines.size(), 10u);
        // The last line is skipped: it is not stretched, and there is no next line whose first
        // word could be tried.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
            const auto& l = lines[i];
            if (l.size() < 2)
                continue;
            // The width the line would have unstretched: its pieces, a normal space in each gap,
            // and the hyphen when the line breaks inside a word.
            double natural = (l.size() - 1) * space + (l.back().hyphen ? hyphen : 0);
            for (const kest::ParagraphPiece& p : l)
                natural += layout->width(text.data() + p.begin, text.data() + p.end);
            // What is missing from the column is shared equally among the gaps. Four pieces with a
            // natural width of 225 in a column of 240 have three gaps, and each grows by 5.
            const double gap = space + (width - natural) / static_cast<double>(l.size() - 1);
            if (gap <= 2.5 * space)
                continue;
            ++loose[with];
            if (!with)
                continue;
            // Loose only where the next word has no hyphenation point that
            // the line could have held.
            const kest::ParagraphPiece& next = lines[i + 1].front();
            std::string word = text.substr(next.begin, next.end - next.begin);
            // The word is looked up without the full stop or comma behind it, which is not part of
            // what the dictionary knows.
            while (!word.empty() && std::ispunct(static_cast<unsigned char>(word.back())))
                word.pop_back();
            std::vector<std::uint32_t> letters;
            // The hyphenator counts letters, the text counts bytes, and starts leads from one to
            // the other. In "Straße" the ß takes two bytes, so letter 5, the e, starts at byte 6.
            std::vector<std::size_t> starts;
            for (std::size_t k = 0; k < word.size();) {
                starts.push_back(k);
                UChar32 c;
                // The macro moves k past the whole character, so the loop has no step of its own.
                U8_NEXT(reinterpret_cast<const std::uint8_t*>(word.data()), k, word.size(), c);
                letters.push_back(static_cast<std::uint32_t>(c));
            }
            std::vector<std::size_t> points;
            hyphenator.points(letters.data(), letters.size(), points);
            // Each point is tried as if the line had gone on: one more normal space, the word up
            // to the point, and a hyphen. If that fitted the column, the line was left loose
            // although a break was at hand.
            for (std::size_t k : points)
                EXPECT_GT(natural + space + layout->width(word.data(), word.data() + starts[k]) +
                              hyphen,
                          width + 1e-6)
                    << "line " << i << " could take " << word.substr(0, starts[k]);
        }
        // german_column left the document open for the measurements above. It is closed here,
        // before the hyphenated file is read below.
        doc->finalize_doc();
    }
    EXPECT_LT(loose[1], loose[0]);
    // The plain run must really have loose lines, or the comparison with the hyphenated run would
    // say little.
    EXPECT_GT(loose[0], 3);

    // A line broken inside a word ends with the soft hyphen: mutool gives it
    // as U+00AD at the end of the line, poppler joins the word again.
    std::string joined;
    int breaks = 0;
    for (const std::string& l : text_lines(
             testsupport::run("mutool draw -q -F txt -o - " + quote(hyphenated_pdf) + " 2>/dev/null")
                 .out)) {
        if (l.compare(0, 8, "warning:") == 0)
            continue;
        // The soft hyphen is two bytes long, so a position of size minus 2 means that it ends the
        // line.
        const std::size_t soft = l.find(SHY);
        if (soft != std::string::npos) {
            EXPECT_EQ(soft, l.size() - 2) << l;
        }
        // A line ending in a soft hyphen continues the same word: the mark is taken off and the
        // next line follows without a space. Other line ends stand for a space between words.
        if (joined.size() >= 2 && joined.compare(joined.size() - 2, 2, SHY) == 0) {
            joined.resize(joined.size() - 2);
            joined += l;
            ++breaks;
        } else {
            joined += (joined.empty() ? "" : " ") + l;
        }
    }
    EXPECT_GT(breaks, 4);
    // text_lines trimmed the space that ends the last line, and the line feed was cut with it, so
    // both are added back before the comparison.
    EXPECT_EQ(joined + " \n", text);
    // poppler keeps the soft hyphen at the end of the line: without it
    // and the line feed, the words come back whole.
    std::string poppler_text = testsupport::pdf_text(hyphenated_pdf);
    // Three bytes are removed at each place: two for the soft hyphen and one for the line feed
    // after it.
    for (std::size_t at = poppler_text.find(SHY "\n"); at != std::string::npos;
         at = poppler_text.find(SHY "\n", at))
        poppler_text.erase(at, 3);
    for (const char* word : {"Straßenbahnhaltestellenüberdachungen", "Rechtsschutzversicherungen",
                             "Arbeitsunfähigkeitsbescheinigungen", "Landeshauptstadt"})
    {
        // The text repeats its sentence four times, so each of these words must be found whole
        // four times.
        int found = 0;
        for (std::size_t at = poppler_text.find(word); at != std::string::npos;
             at = poppler_text.find(word, at + 1))
            ++found;
        EXPECT_EQ(found, 4) << word << "\n" << poppler_text;
    }
}

// Sets each text twice, line by line and with total fit, and compares the sum of squared stretch.
// Total fit must come out lower without using more lines.
TEST(Paragraph, TotalFitStretchesLessThanGreedyFilling)
{
    // The example's English and German paragraphs, and a paragraph of long
    // words, in a narrow column, with and without hyphenation.
    const std::string example = example_text();
    // The example is cut at the first words of its German and Polish parts, so these must stay in
    // the file and in this order.
    const std::string english = example.substr(0, example.find("Ein Absatz"));
    const std::string german = example.substr(example.find("Ein Absatz"),
                                              example.find("Każdy") - example.find("Ein Absatz"));
    const struct {
        const std::string text;
        const char* language;
        double width;
    } cases[] = {{english, nullptr, 200}, {english, "en-US", 200}, {german, "de", 180},
                 {german, nullptr, 260}, {english + english, "en-US", 320}};
    for (const auto& c : cases) {
        double stretch[2] = {0, 0};
        std::size_t lines[2] = {0, 0};
        // Index 0 holds the results of greedy filling, index 1 those of total fit.
        for (int total = 0; total < 2; ++total) {
            kest::document_ptr doc = utf8_document(scratch_path("total-fit.pdf"));
            kest::IFont* font = doc->font_load("name=DejaVu Sans;size=10;enc=utf-8");
            kest::ParagraphStyle style;
            style.fonts = &font;
            style.font_count = 1;
            style.align = kest::align_justified;
            style.hyphenation_language = c.language;
            style.line_breaking =
                total ? kest::line_breaking_total_fit : kest::line_breaking_greedy;
            auto layout = kest::create_paragraph_layout(*doc, style);
            const double space = layout->width(" ", " " + 1);
            const double hyphen = layout->width("\xc2\xad", "\xc2\xad" + 2);
            const auto placed = placed_lines(*layout, c.text, c.width);
            lines[total] = placed.size();
            for (std::size_t i = 0; i < placed.size(); ++i) {
                const auto& l = placed[i];
                // A paragraph's last line is not stretched.
                const kest::ParagraphPiece& end = l.back();
                // Only spaces between the piece's end and a line feed or the end of the text mark
                // the last line of a paragraph, which is left out of the sum.
                std::size_t after = end.end;
                while (after < c.text.size() && c.text[after] == ' ')
                    ++after;
                if (after >= c.text.size() || c.text[after] == '\n')
                    continue;
                double natural = (l.size() - 1) * space + (end.hyphen ? hyphen : 0);
                for (const kest::ParagraphPiece& p : l)
                    natural += layout->width(c.text.data() + p.begin, c.text.data() + p.end);
                if (l.size() > 1) {
                    // Squaring makes one very loose line cost more than several slightly loose
                    // ones: extras of 3 and 5 give 34, while 4 and 4 give 32. A gap narrower than
                    // normal counts in the same way as a wider one.
                    const double extra = (c.width - natural) / static_cast<double>(l.size() - 1);
                    stretch[total] += extra * extra;
                } else {
                    // A line of one piece has no gap to share the rest, so the whole leftover
                    // width counts.
                    stretch[total] += (c.width - natural) * (c.width - natural);
                }
            }
            // The text comes back whole and in order.
            std::string joined;
            for (const auto& l : placed)
                for (const kest::ParagraphPiece& p : l)
                    joined += c.text.substr(p.begin, p.end - p.begin);
            EXPECT_EQ(without_spaces(joined), without_spaces(c.text)) << total;
            // place has put nothing on a page, so the document is given an empty one before it is
            // closed.
            doc->page_start(10, 10);
            doc->page_end();
            doc->finalize_doc();
        }
        const std::string what = std::string(c.language ? c.language : "plain") + " at " +
                                 std::to_string(c.width);
        // Spreading the stretch must not be bought with extra lines.
        EXPECT_LE(lines[1], lines[0]) << what;
        EXPECT_LT(stretch[1], stretch[0]) << what;
    }
}

TEST(Paragraph, SoftHyphensShowOnlyWhereALineBreaks)
{
    // U+00AD inside the words: hidden inside a line, a hyphen at its end,
    // with or without a hyphenation dictionary.
    std::string text;
    // Each round holds eight soft hyphens, four in each long word, so the whole text has 48 of
    // them, or 96 bytes.
    for (int i = 0; i < 6; ++i)
        text += "Ei" SHY "sen" SHY "bahn" SHY "brü" SHY "cke und Kraft" SHY "fahr" SHY "zeug" SHY
                "haft" SHY "pflicht ";
    // The cast gives both elements the same type, without which the list has no type the loop
    // could deduce.
    for (const char* language : {static_cast<const char*>(nullptr), "de-DE"}) {
        const std::string pdf = german_column("soft.pdf", language, text, nullptr, nullptr, 150);
        const std::vector<std::string> lines =
            text_lines(testsupport::run("mutool draw -q -F txt -o - " + quote(pdf) +
                                        " 2>/dev/null")
                           .out);
        int hyphenated = 0;
        std::string joined;
        for (const std::string& l : lines) {
            if (l.compare(0, 8, "warning:") == 0)
                continue;
            const std::size_t soft = l.find("\xc2\xad");
            if (soft != std::string::npos) {
                EXPECT_EQ(soft, l.size() - 2) << l;
                ++hyphenated;
            }
            // Lines are joined without a space, because spaces are removed from both sides before
            // they are compared.
            joined += l;
        }
        EXPECT_GT(hyphenated, 3);
        // Only the soft hyphens where lines break are shown.
        std::string expected;
        for (char ch : text)
            if (ch != ' ')
                expected += ch;
        std::string got;
        for (char ch : joined)
            if (ch != ' ')
                got += ch;
        // Without soft hyphens, the source and the page must agree byte for byte, so neither a
        // letter nor a visible hyphen may have been added or lost.
        std::string bare = expected;
        for (std::size_t at = bare.find("\xc2\xad"); at != std::string::npos; at = bare.find("\xc2\xad", at))
            bare.erase(at, 2);
        std::string got_bare = got;
        for (std::size_t at = got_bare.find("\xc2\xad"); at != std::string::npos;
             at = got_bare.find("\xc2\xad", at))
            got_bare.erase(at, 2);
        EXPECT_EQ(got_bare, bare);
        // Both sides are twice the number of soft hyphens. The page must show fewer than the 48 in
        // the source, as those inside a line stay hidden.
        EXPECT_LT(got.size() - got_bare.size(), expected.size() - bare.size());
    }
}

// Checks how language names are matched to dictionaries and what the error says. It depends on the
// machine: the languages with an empty failure need their dictionaries installed, and those for
// en-GB and nl must be absent.
TEST(Paragraph, MissingHyphenationDictionariesNameTheirPackage)
{
    kest::document_ptr doc = utf8_document(scratch_path("no-dictionary.pdf"));
    kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
    const struct {
        const char* language;
        const char* failure;  // empty: the dictionary is there
    } cases[] = {
        {"en-US", ""},
        {"en", ""},
        {"de_AT", ""},
        {"fr", ""},
        {"pl", ""},
        {"ru-RU", ""},
        {"en-GB",
         "05-30040 No hyphenation dictionary for language 'en-GB' in /usr/share/hyphen: install "
         "the package hyphen-en-gb.\n"},
        {"nl", "05-30040 No hyphenation dictionary for language 'nl' in /usr/share/hyphen: install "
               "the package hyphen-nl.\n"},
        {"../../etc/passwd",
         "05-30040 No hyphenation dictionary for language '../../etc/passwd' in "
         "/usr/share/hyphen: install the package hyphen-../../etc/passwd.\n"},
    };
    for (const auto& c : cases) {
        kest::ParagraphStyle style;
        style.fonts = &font;
        style.font_count = 1;
        style.hyphenation_language = c.language;
        // failure gives the text of the error the call raised, or an empty string if it raised
        // none, so one comparison serves both kinds of case.
        EXPECT_EQ(failure([&] { kest::create_paragraph_layout(*doc, style); }), c.failure)
            << c.language;
    }
}

// Uses a different number for each spacing and padding value, so that a wrong position shows which
// of them was misplaced. Positions are taken from place, not read back from a PDF.
TEST(Paragraph, SpacingIndentAndPaddingPlaceTheLines)
{
    const std::string text =
        "one two three four five six seven eight nine ten eleven twelve\n"
        "thirteen fourteen fifteen sixteen seventeen eighteen nineteen twenty";
    kest::document_ptr doc = utf8_document(scratch_path("spacing.pdf"));
    kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
    kest::ParagraphStyle style;
    style.fonts = &font;
    style.font_count = 1;
    style.line_height = 12;
    style.align = kest::align_justified;
    style.paragraph_spacing = 7;
    style.first_line_indent = 15;
    style.padding_top = 4;
    style.padding_right = 6;
    style.padding_bottom = 8;
    style.padding_left = 10;
    auto layout = kest::create_paragraph_layout(*doc, style);
    std::vector<kest::ParagraphPiece> pieces;
    // The box spans x 100 to 250. With padding of 10 and 6 the text has 110 to 244, and the first
    // line of a paragraph starts at 125.
    const double x = 100, top = 700, width = 150;
    const kest::ParagraphFit fit =
        layout->place(x, top, width, 500, text.data(), text.data() + text.size(), pieces);
    ASSERT_TRUE(fit.complete);
    // Baselines by line, and the left end of each line.
    std::vector<double> baselines, lefts;
    for (const kest::ParagraphPiece& p : pieces) {
        // The first piece with a new y opens a line, and its x is the left end of that line.
        if (baselines.empty() || p.y != baselines.back()) {
            baselines.push_back(p.y);
            lefts.push_back(p.x);
        }
        EXPECT_LE(p.x + layout->width(text.data() + p.begin, text.data() + p.end),
                  x + width - 6 + 1e-6);
    }
    // Has to hold before the vectors are indexed below, and shows that lines are counted in the
    // same way by the fit and by the pieces.
    ASSERT_EQ(baselines.size(), fit.lines);
    // The first piece that begins after the line feed opens the second paragraph. Its baseline
    // marks the one line that must have the spacing and the indent.
    const std::size_t second = static_cast<std::size_t>(
        std::find_if(pieces.begin(), pieces.end(),
                     [&](const kest::ParagraphPiece& p) { return p.begin > text.find('\n'); }) -
        pieces.begin());
    const double second_baseline = pieces[second].y;
    EXPECT_NEAR(baselines[0], top - 4 - font->ascender(), 1e-9);
    for (std::size_t i = 1; i < baselines.size(); ++i) {
        // y falls from line to line, so the earlier baseline minus the later one is positive: 12
        // inside a paragraph and 19 where the second one starts.
        const double step = baselines[i - 1] - baselines[i];
        EXPECT_NEAR(step, baselines[i] == second_baseline ? 12 + 7 : 12, 1e-9) << i;
        EXPECT_NEAR(lefts[i], baselines[i] == second_baseline ? x + 10 + 15 : x + 10, 1e-9) << i;
    }
    EXPECT_NEAR(lefts[0], x + 10 + 15, 1e-9);
    // The height covers all from the box's top to below the last line: down to the last baseline,
    // then the descent and the bottom padding. The descender is negative, so subtracting it adds
    // to the height.
    EXPECT_NEAR(fit.height, top - baselines.back() - font->descender() + 8, 1e-9);

    // A box that goes on where the last stopped inside a paragraph starts
    // with no indent and no spacing; fit and draw share that rule.
    const kest::ParagraphFit head =
        layout->place(x, top, width, 4 + font->ascender() - font->descender() + 12 + 8,
                      text.data(), text.data() + text.size(), pieces);
    ASSERT_EQ(head.lines, 2u);
    // The same vector is passed again, and the checks on its front hold only because place
    // replaces what it held: the first call's front piece stood at 125, not at 110.
    const kest::ParagraphFit rest = layout->place(x, top, width, 500, text.data() + head.consumed,
                                                  text.data() + text.size(), pieces);
    EXPECT_TRUE(rest.complete);
    EXPECT_NEAR(pieces.front().x, x + 10, 1e-9);
    EXPECT_NEAR(pieces.front().y, top - 4 - font->ascender(), 1e-9);

    // Room left for no text: refused.
    style.padding_left = 100;
    style.padding_right = 50;
    auto none = kest::create_paragraph_layout(*doc, style);
    EXPECT_EQ(failure([&] { none->fit(150, 100, text.data(), text.data() + text.size()); }),
              "05-10003 Invalid argument.\n");
    // A negative padding is wrong for any box, so creating the layout already fails.
    style.padding_left = -1;
    EXPECT_EQ(failure([&] { kest::create_paragraph_layout(*doc, style); }),
              "05-10003 Invalid argument.\n");
    // Back to a valid padding, so that the indent is the only bad value left in the style.
    style.padding_left = 0;
    style.first_line_indent = std::nan("");
    EXPECT_EQ(failure([&] { kest::create_paragraph_layout(*doc, style); }),
              "05-10003 Invalid argument.\n");
}

TEST(Paragraph, AlignmentsPlaceLinesInTheColumn)
{
    struct {
        kest::paragraph_align align;
        // Where a line's edge must lie: 0 left, 1 right, 2 centre.
        int edge;
    } cases[] = {{kest::align_left, 0}, {kest::align_right, 1}, {kest::align_center, 2}};
    for (const auto& c : cases) {
        const std::string pdf = scratch_path("align" + std::to_string(c.edge) + ".pdf");
        write_pages(pdf, 1, c.align);
        // Each line is checked, also the last of a paragraph, since without justification those
        // are placed like the others.
        for (const line_box& l : layout_lines(pdf)) {
            if (c.edge == 0)
                EXPECT_NEAR(l.x_min, k_left, 0.5);
            else if (c.edge == 1)
                EXPECT_NEAR(l.x_max, k_left + k_column, 0.5);
            else
                EXPECT_NEAR((l.x_min + l.x_max) / 2, k_left + k_column / 2, 0.5);
            EXPECT_LE(l.x_max, k_left + k_column + 0.5);
            EXPECT_GE(l.x_min, k_left - 0.5);
        }
    }
}

// Line breaks (by byte offset into text) that UAX #14 allows.
std::set<std::size_t> break_opportunities(const std::string& text)
{
    // Offsets are in bytes, because ICU reads the UTF-8 through a UText and reports its native
    // indexes. The set includes 0 and the size of the text, as the iterator's first and last
    // boundaries.
    std::set<std::size_t> out;
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
    UBreakIterator* bi = ubrk_open(UBRK_LINE, "", nullptr, 0, &status);
    ubrk_setUText(bi, ut, &status);
    for (int32_t b = ubrk_first(bi); b != UBRK_DONE; b = ubrk_next(bi))
        out.insert(static_cast<std::size_t>(b));
    // The iterator goes first, because it still refers to the text opened below it.
    ubrk_close(bi);
    utext_close(ut);
    return out;
}

// Walks the lines poppler found along the source text, so that each line's end becomes a byte
// offset that can be looked up among the breaks ICU allows.
TEST(Paragraph, LinesBreakWhereUnicodeAllows)
{
    // Chinese and Japanese break between characters but never before a
    // closing mark; a long address breaks only inside, between characters,
    // when nothing else fits.
    const std::string text =
        "中文和日文的文字之间没有空格，每两个汉字之间都可以换行。日本語の文章も同じように、ほとん"
        "どの文字の間で改行できますが、句読点「、」や「。」は行の先頭に来てはいけません。\n"
        "See https://example.org/a/very/long/address/that/does/not/fit/in/one/line/of/this/"
        "narrow/column/at/all for more.";
    const std::string pdf = scratch_path("breaks.pdf");
    {
        kest::document_ptr doc = utf8_document(pdf);
        // Order matters: the layout takes a character from the first font that has it, so the
        // second one serves the Chinese and Japanese characters DejaVu Sans lacks.
        kest::IFont* fonts[] = {doc->font_load("name=DejaVu Sans;size=10;enc=utf-8"),
                                doc->font_load("file=/usr/share/fonts/truetype/droid/"
                                               "DroidSansFallbackFull.ttf;size=10;enc=utf-8")};
        kest::ParagraphStyle style;
        style.fonts = fonts;
        style.font_count = 2;
        // With the search for installed fonts off, only the two fonts listed take part, and the
        // result does not change with other fonts on the machine.
        style.find_installed_fonts = false;
        auto layout = kest::create_paragraph_layout(*doc, style);
        doc->page_start(595.3, 841.9);
        kest::ParagraphFit fit = layout->draw(doc->page().canvas(), k_left, 760, 150, 600,
                                              text.data(), text.data() + text.size());
        EXPECT_TRUE(fit.complete);
        EXPECT_EQ(fit.consumed, text.size());
        doc->page_end();
        doc->finalize_doc();
    }
    const std::set<std::size_t> allowed = break_opportunities(text);
    std::size_t at = 0;  // where the next line must start in text
    const std::vector<line_box> lines = layout_lines(pdf);
    ASSERT_GT(lines.size(), 6u);
    for (const line_box& l : lines) {
        std::string content;
        for (const word_box& w : l.words) {
            content += w.text;
            EXPECT_LE(w.x_max, k_left + 150 + 0.5) << w.text;
        }
        // Spaces and line feeds between two lines are not drawn, so the source position moves past
        // them before the line is compared.
        while (at < text.size() && (text[at] == ' ' || text[at] == '\n'))
            ++at;
        // The line's characters follow in the source, spaces aside.
        std::size_t k = at;
        // Source spaces are passed over, while other bytes must match one by one. The loop leaves
        // k just behind the last byte of the line, which is where the line was broken.
        for (std::size_t n = 0; n < content.size(); ++k) {
            ASSERT_LT(k, text.size());
            if (text[k] == ' ')
                continue;
            ASSERT_EQ(text[k], content[n]) << content;
            ++n;
        }
        // True for a line that starts with the address or between its start and the words after
        // it. Such a line may break between any two characters, so the lookup below is skipped.
        const bool inside_address =
            text.compare(at, 8, "https://") == 0 ||
            (at > 0 && text.find("https://") < at && text.find(" for more") > at);
        if (!inside_address) {
            EXPECT_TRUE(allowed.count(k) || k == text.size() || text[k] == '\n')
                << "break after: " << content;
        }
        // Both marks are three bytes in UTF-8; a result of 0 would mean that the line starts with
        // one.
        EXPECT_NE(content.compare(0, 3, "、"), 0);
        EXPECT_NE(content.compare(0, 3, "。"), 0);
        at = k;
    }
    // The whole source was met on the page, with nothing missing after the last line.
    EXPECT_EQ(at, text.size());
}

// Text whose bytes past the first accessible ones cannot be read: a box
// that looked at what follows the lines it sets (to check the encoding,
// to find the paragraph's end, to find the end of a word) would fault.
class guarded_text {
public:
    // Both parts are rounded up to whole pages, because access can be withdrawn only page by page.
    // They lie in one mapping, with the unreadable part directly behind the readable one.
    guarded_text(const std::string& readable, std::size_t unreadable)
        : size_(round_up(readable.size()) + round_up(unreadable))
    {
        void* p = mmap(nullptr, size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            throw std::runtime_error("mmap");
        base_ = static_cast<char*>(p);
        // The readable bytes end exactly where the unreadable ones begin.
        begin_ = base_ + round_up(readable.size()) - readable.size();
        std::memcpy(begin_, readable.data(), readable.size());
        // Has to be done before the protection is set, as writing to these pages faults
        // afterwards.
        std::memset(base_ + round_up(readable.size()), 'x', round_up(unreadable));
        mprotect(base_ + round_up(readable.size()), round_up(unreadable), PROT_NONE);
    }
    // The object owns the mapping and gives it back whole, so pointers from begin and end are good
    // only while it lives.
    ~guarded_text() { munmap(base_, size_); }
    const char* begin() const { return begin_; }
    // Lies behind the unreadable part, not behind the readable text. The layout is told of a text
    // that goes on for megabytes and has to stop by itself.
    const char* end() const { return base_ + size_; }

private:
    static std::size_t round_up(std::size_t n)
    {
        const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
        // Rounds up to a multiple of the page size: with 4096, 5000 becomes 8192, while 4096 and 0
        // stay as they are.
        return (n + page - 1) / page * page;
    }
    std::size_t size_;
    char* base_;
    char* begin_;
};

// Reading too far shows as a crash, not as a failed comparison. The cases differ in where a search
// could run on: a paragraph without end, a word without end, characters without spaces, and
// ordinary paragraphs.
TEST(Paragraph, ABoxLooksAtWhatItSetsNotAtWhatFollows)
{
    std::string words, cjk;
    while (words.size() < 256 * 1024)
        words += "Lorem ipsum dolor sit amet, state-of-the-art consectetur adipiscing. ";
    while (cjk.size() < 256 * 1024)
        cjk += "中文和日文的文字之间没有空格，每两个汉字之间都可以换行。";
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"one paragraph of words", words},
        {"one word", std::string(256 * 1024, 'w')},
        {"characters without spaces", cjk},
        {"paragraphs", testsupport::read_file(std::string(FOLVANE_SOURCE_DIR) +
                                              "/examples/paragraphs.txt") +
                           words},
    };
    kest::document_ptr doc = utf8_document(scratch_path("guarded.pdf"));
    kest::IFont* fonts[] = {doc->font_load("name=DejaVu Sans;size=10;enc=utf-8"),
                            doc->font_load("file=/usr/share/fonts/truetype/droid/"
                                           "DroidSansFallbackFull.ttf;size=10;enc=utf-8")};
    kest::ParagraphStyle style;
    style.fonts = fonts;
    style.font_count = 2;
    style.line_height = 12;
    style.align = kest::align_justified;
    style.find_installed_fonts = false;
    auto layout = kest::create_paragraph_layout(*doc, style);
    doc->page_start(595.3, 841.9);
    for (const auto& c : cases) {
        // Followed by 16 MB the layout must not touch.
        const guarded_text text(c.text, 16 << 20);
        std::size_t at = 0;
        // Five boxes follow one another through the text, so starts inside a paragraph or a word
        // are tried as well as its beginning.
        for (int box = 0; box < 5; ++box) {
            const kest::ParagraphFit fit = layout->draw(doc->page().canvas(), 50, 800, 400, 700,
                                                        text.begin() + at, text.end());
            // 58 lines take 57 steps of 12, or 684, plus the ascent and descent of one line, and
            // stay within 700. One more line would need 696 plus these and does not fit.
            EXPECT_EQ(fit.lines, 58u) << c.name;
            EXPECT_FALSE(fit.complete) << c.name;
            at += fit.consumed;
        }
        EXPECT_GT(at, 0u) << c.name;
        // The five boxes together must stay in the first quarter of the readable text. This keeps
        // them well away from the protected pages when the layout looks only at what it sets.
        EXPECT_LT(at, c.text.size() / 4) << c.name;
    }
    doc->page_end();
    doc->finalize_doc();
}

// Lines of a paragraph much longer than the part of it a line is looked
// for in break where the whole paragraph allows, and take all of it.
TEST(Paragraph, LongParagraphsBreakAsTheWholeTextAllows)
{
    std::string text = example_text();
    // Without line feeds the whole example is a single paragraph, so any line end found below is
    // the layout's own choice.
    std::replace(text.begin(), text.end(), '\n', ' ');
    text = text + text + text + text;  // 15 KB in one paragraph
    kest::document_ptr doc = utf8_document(scratch_path("long-paragraph.pdf"));
    kest::IFont* fonts[] = {doc->font_load("name=DejaVu Sans;size=10;enc=utf-8"),
                            doc->font_load("file=/usr/share/fonts/truetype/droid/"
                                           "DroidSansFallbackFull.ttf;size=10;enc=utf-8")};
    kest::ParagraphStyle style;
    style.fonts = fonts;
    style.font_count = 2;
    style.find_installed_fonts = false;
    auto layout = kest::create_paragraph_layout(*doc, style);
    const std::set<std::size_t> allowed = break_opportunities(text);
    // The widths range from a few words to very long lines, so the stretch of text needed to find
    // one line's end differs greatly.
    for (double width : {150.0, 400.0, 5000.0}) {
        std::vector<kest::ParagraphPiece> pieces;
        const kest::ParagraphFit fit =
            layout->place(0, 100000, width, 100000, text.data(), text.data() + text.size(), pieces);
        EXPECT_TRUE(fit.complete) << width;
        ASSERT_FALSE(pieces.empty());
        std::size_t line_start = 0, lines = 1;
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            if (pieces[i].y == pieces[i - 1].y)
                continue;
            ++lines;
            const std::size_t previous = line_start;
            line_start = pieces[i].begin;
            // Or inside a word wider than the column, which takes the
            // whole line before.
            EXPECT_TRUE(allowed.count(line_start) || *allowed.upper_bound(previous) > line_start)
                << width << ": " << text.substr(line_start, 20);
        }
        EXPECT_EQ(lines, fit.lines) << width;
        // The space that ends a line belongs to no piece, so the last piece may stop one byte
        // short of the text.
        EXPECT_EQ(pieces.back().end, text.size() - (text.back() == ' ' ? 1 : 0)) << width;
    }
}

// Keeps the messages the library sends, for a test to look at later. It must stay alive for as
// long as it is set as the sink.
struct CollectingSink : kest::kstd::IMessageSink {
    void message(int id, int, const char* text) override
    {
        // Guards the two lists together, so that an id and its text keep the same index even if
        // messages come from several threads.
        std::lock_guard<std::mutex> lock(mutex);
        ids.push_back(id);
        // The text is copied into a string, so the pointer is not needed after the call.
        texts.push_back(text);
    }
    std::mutex mutex;
    std::vector<int> ids;
    std::vector<std::string> texts;
};

// Draws one line that no single font of the list covers, then checks the width, the text, the
// fonts in the file and the rendered pixels. Extracted text alone would not show a glyph drawn as
// an empty box.
TEST(Paragraph, FallbackFontsShowWhatTheFirstLacks)
{
    const std::string line = "Price Ωμέγα 中文 10";
    const std::string pdf = scratch_path("fallback.pdf");
    double width = 0;
    {
        kest::document_ptr doc = utf8_document(pdf);
        kest::IFont* fonts[] = {doc->font_load("standard;name=Helvetica;size=20;enc=utf-8"),
                                doc->font_load("name=DejaVu Sans;size=20;enc=utf-8"),
                                doc->font_load("file=/usr/share/fonts/truetype/droid/"
                                               "DroidSansFallbackFull.ttf;size=20;enc=utf-8")};
        kest::ParagraphStyle style;
        style.fonts = fonts;
        style.font_count = 3;
        style.find_installed_fonts = false;
        auto layout = kest::create_paragraph_layout(*doc, style);
        doc->page_start(400, 100);
        width = layout->line(doc->page().canvas(), 20, 40, line.data(), line.data() + line.size());
        // line returns the width it has drawn, and it must equal what width measures beforehand,
        // also where the font changes within the line.
        EXPECT_DOUBLE_EQ(width, layout->width(line.data(), line.data() + line.size()));
        doc->page_end();
        doc->finalize_doc();
    }
    EXPECT_GT(width, 100);
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    EXPECT_EQ(testsupport::pdf_text(pdf), line + "\n\n\f");
    const std::string fonts = run("pdffonts " + quote(pdf)).out;
    EXPECT_NE(fonts.find("Helvetica"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DejaVuSans"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("DroidSansFallback"), std::string::npos) << fonts;

    // Glyphs, not empty boxes: dark pixels inside each word's box in
    // poppler's and in mupdf's rendering.
    const std::vector<line_box> lines = layout_lines(pdf);
    ASSERT_EQ(lines.size(), 1u);
    const std::string mupdf = pdf + ".mu.ppm";
    // At 72 dpi one pixel is one point. The words' boxes, also measured from the top left corner,
    // can then be used directly as pixel positions.
    ASSERT_EQ(run("mutool draw -q -r 72 -o " + quote(mupdf) + " " + quote(pdf) + " 1").status, 0);
    const testsupport::raster rasters[] = {testsupport::render_page(pdf, 1),
                                           testsupport::read_ppm(mupdf)};
    for (const testsupport::raster& r : rasters) {
        for (const word_box& w : lines[0].words) {
            int dark = 0;
            for (int y = static_cast<int>(w.y_min); y < static_cast<int>(w.y_max); ++y)
                for (int x = static_cast<int>(w.x_min); x < static_cast<int>(w.x_max); ++x)
                    if ((r.pixel(x, y) & 0xff) < 100)
                        ++dark;
            EXPECT_GT(dark, 10) << w.text;
        }
    }
}

// Only Helvetica is given, and the switch for installed fonts keeps its default. The Chinese
// characters must come from a font found on the machine, and that must be reported.
TEST(Paragraph, InstalledFontsAreFoundAndReported)
{
    CollectingSink sink;
    // The sink set before is remembered and put back further down.
    kest::kstd::IMessageSink* previous = kest::kstd::set_message_sink(&sink);
    const std::string text = "Helvetica has no 中文";
    const std::string pdf = scratch_path("installed.pdf");
    {
        kest::document_ptr doc = utf8_document(pdf);
        kest::IFont* font = doc->font_load("standard;name=Helvetica;size=12;enc=utf-8");
        kest::ParagraphStyle style;
        style.fonts = &font;
        style.font_count = 1;
        auto layout = kest::create_paragraph_layout(*doc, style);
        doc->page_start(400, 100);
        layout->draw(doc->page().canvas(), 10, 90, 380, 80, text.data(), text.data() + text.size());
        doc->page_end();
        doc->finalize_doc();
    }
    // Restored after the document is closed, so messages from finalizing are collected too, and
    // before the first check that could leave the test early while the local sink is still set.
    kest::kstd::set_message_sink(previous);
    EXPECT_EQ(testsupport::pdf_text(pdf), text + "\n\n\f");
    // One message for the font, although two characters were missing.
    ASSERT_EQ(std::count(sink.ids.begin(), sink.ids.end(), kest::kstd::warn_installed_font), 1);
    const std::string fonts = run("pdffonts " + quote(pdf)).out;
    // The font that was found is written as a composite TrueType font, while Helvetica is a simple
    // one.
    EXPECT_NE(fonts.find("CID TrueType"), std::string::npos) << fonts;
}

TEST(Paragraph, BadArgumentsFailTheCall)
{
    const std::string pdf = scratch_path("bad.pdf");
    kest::document_ptr doc = utf8_document(pdf);
    kest::IFont* utf8 = doc->font_load("standard;name=Helvetica;size=12;enc=utf-8");
    kest::IFont* cp1252 = doc->font_load("standard;name=Helvetica;size=12;enc=windows-1252");
    kest::IFont* null_font = nullptr;
    // The style keeps the pointer to the caller's font variable, so that variable has to outlive
    // the call the style is passed to.
    auto style_of = [](kest::IFont** f, unsigned n) {
        kest::ParagraphStyle s;
        s.fonts = f;
        s.font_count = n;
        return s;
    };
    // A count of zero is reported like a missing font, even though the pointer itself is valid.
    EXPECT_EQ(failure([&] { kest::create_paragraph_layout(*doc, style_of(&utf8, 0)); }),
              "05-10004 Null pointer.\n");
    EXPECT_EQ(failure([&] { kest::create_paragraph_layout(*doc, style_of(&null_font, 1)); }),
              "05-10004 Null pointer.\n");
    // The document's encoding is right here, but the font was loaded for windows-1252.
    EXPECT_EQ(failure([&] { kest::create_paragraph_layout(*doc, style_of(&cp1252, 1)); }),
              "05-10003 Invalid argument.\n");

    auto layout = kest::create_paragraph_layout(*doc, style_of(&utf8, 1));
    doc->page_start(400, 400);
    kest::ICanvas& c = doc->page().canvas();
    const std::string text = "text";
    // 0xC3 opens a two-byte character, but 0x28, an opening bracket, cannot continue it.
    const std::string bad_utf8 = "ok \xc3\x28 no";
    const double nan = std::nan("");
    // The numbers after the canvas are x, top, width and height. The three calls try a width of
    // zero, a height that is not a number and an x that is not a number.
    EXPECT_EQ(failure([&] { layout->draw(c, 0, 100, 0, 100, text.data(), text.data() + 4); }),
              "05-10003 Invalid argument.\n");
    EXPECT_EQ(failure([&] { layout->draw(c, 0, 100, 100, nan, text.data(), text.data() + 4); }),
              "05-10003 Invalid argument.\n");
    EXPECT_EQ(failure([&] { layout->draw(c, nan, 100, 100, 100, text.data(), text.data() + 4); }),
              "05-10003 Invalid argument.\n");
    // The encoding is already checked when measuring, with no canvas involved. Only the number of
    // the error is looked for, not its wording.
    const std::string bad =
        failure([&] { layout->fit(100, 100, bad_utf8.data(), bad_utf8.data() + bad_utf8.size()); });
    EXPECT_NE(bad.find("50004"), std::string::npos) << bad;
    // The failed calls drew nothing and the document is still usable.
    layout->draw(c, 10, 390, 380, 380, text.data(), text.data() + text.size());
    doc->page_end();
    doc->finalize_doc();
    EXPECT_EQ(testsupport::qpdf_problems(pdf), "");
    EXPECT_EQ(testsupport::pdf_text(pdf), "text\n\n\f");

    // The opposite case to the windows-1252 font: the font is UTF-8, but the document's own
    // encoding is not. The second setting replaces the utf-8 that utf8_document writes first.
    kest::document_ptr latin =
        utf8_document(scratch_path("latin.pdf"), "text.encoding = windows-1252\n");
    kest::IFont* f = latin->font_load("standard;name=Helvetica;size=12;enc=utf-8");
    EXPECT_EQ(failure([&] { kest::create_paragraph_layout(*latin, style_of(&f, 1)); }),
              "01-10001 Invalid operation.\n");
}

// Feeds one text through a chain of equal boxes, each starting at the byte where the one before
// stopped, and uses only fit, so nothing is drawn.
TEST(Paragraph, BoxesContinueWhereTheyStopped)
{
    const std::string text = "one two three four five six seven eight nine ten eleven twelve";
    kest::document_ptr doc = utf8_document(scratch_path("boxes.pdf"));
    kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
    kest::ParagraphStyle style;
    style.fonts = &font;
    style.font_count = 1;
    style.line_height = 12;
    auto layout = kest::create_paragraph_layout(*doc, style);
    // Two lines fit a box 2 line heights high, not three.
    const double height = font->ascender() + 12 - font->descender();
    std::size_t at = 0;
    std::string joined;
    int boxes = 0;
    while (at < text.size()) {
        kest::ParagraphFit fit =
            layout->fit(60, height, text.data() + at, text.data() + text.size());
        // Has to end the test on failure: a box that takes nothing would leave the position
        // unchanged, and the loop would not end.
        ASSERT_GT(fit.consumed, 0u);
        EXPECT_LE(fit.lines, 2u);
        joined += text.substr(at, fit.consumed);
        at += fit.consumed;
        ++boxes;
    }
    // Equal with the spaces included, so a space at a line break counts as consumed by the box
    // that ends there.
    EXPECT_EQ(joined, text);
    EXPECT_GT(boxes, 2);
    // A box lower than one line takes nothing.
    kest::ParagraphFit none = layout->fit(60, 5, text.data(), text.data() + text.size());
    // Taking nothing is a normal result, not an error. A caller sees it by consumed being 0 while
    // complete is false.
    EXPECT_EQ(none.consumed, 0u);
    EXPECT_FALSE(none.complete);
}

TEST(Paragraph, CapAndXHeight)
{
    kest::document_ptr doc = utf8_document(scratch_path("metrics.pdf"));
    struct {
        const char* spec;
        // In points: the font's own units times the size, divided by the units per em. An AFM
        // value of 718 in 1000 gives 7.18 at 10 points, and 1493 in 2048 gives about 7.29.
        double cap, x;
    } cases[] = {
        // The AFM's CapHeight and XHeight at 10 points.
        {"standard;name=Helvetica;size=10", 7.18, 5.23},
        {"standard;name=Times-Roman;size=10", 6.62, 4.50},
        // DejaVu Sans's OS/2 sCapHeight 1493 and sxHeight 1120 of 2048 units.
        {"name=DejaVu Sans;size=10;enc=utf-8", 1493 * 10 / 2048.0, 1120 * 10 / 2048.0},
    };
    for (const auto& c : cases) {
        kest::IFont* f = doc->font_load(c.spec);
        EXPECT_NEAR(f->cap_height(), c.cap, 1e-9) << c.spec;
        EXPECT_NEAR(f->x_height(), c.x, 1e-9) << c.spec;
    }
}

}  // namespace
