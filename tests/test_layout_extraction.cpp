// Tables read back by four readers (poppler, mupdf, pdf.js and PDFBox):
// every cell's text comes back whole, in row order, its compounds as
// written, the header on every page.
#include "support/ledger_table.h"
#include "support/test_support.h"
#include "support/text_readers.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> words_of(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string w; in >> w;)
        out.push_back(w);
    return out;
}

std::string joined(const std::vector<std::string>& words)
{
    std::string out;
    for (const std::string& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

// A reader's text without the lines that are its own notes (mutool's
// "warning: ..."), as words.
std::vector<std::string> read_words(const std::string& text)
{
    std::string kept;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, 8, "warning:") != 0)
            kept += line + "\n";
    return words_of(kept);
}

TEST(LayoutExtraction, TableCellsComeBackWholeAndInRowOrder)
{
    const char* const descriptions[] = {
        "Widget for mid-March", "A long-term, state-of-the-art and/or well-known design that wraps",
        nullptr, "Écrou Ø12 Größe Ωμέγα", "on-site"};
    const int n = 60;
    std::vector<std::string> texts;
    texts.reserve(n * 3);
    for (int i = 0; i < n; ++i) {
        texts.push_back("R" + std::to_string(1000 + i));
        texts.push_back(descriptions[i % 5] ? descriptions[i % 5] : "");
        texts.push_back(std::to_string(i * 7) + "." + std::to_string(i % 10) + "5");
    }
    std::vector<kest::TableCell> cells(n * 3);
    std::vector<kest::TableRow> rows(n);
    for (int i = 0; i < n * 3; ++i) {
        if (i % 3 == 1 && !descriptions[(i / 3) % 5])
            continue;  // an empty cell
        cells[i].begin = texts[i].data();
        cells[i].end = texts[i].data() + texts[i].size();
    }
    for (int i = 0; i < n; ++i)
        rows[i] = kest::TableRow{&cells[i * 3], 3};
    const std::string head[] = {"Code", "Description", "Amount"};
    kest::TableCell header_cells[3];
    for (int c = 0; c < 3; ++c) {
        header_cells[c].begin = head[c].data();
        header_cells[c].end = head[c].data() + head[c].size();
    }
    const kest::TableRow header{header_cells, 3};

    // The words each page should give: the header, then its rows' cells.
    std::vector<std::string> expected;
    const std::string pdf = testsupport::scratch_path("table-readers.pdf");
    int pages = 0;
    {
        kest::profile_ptr profile = kest::create_profile_from_string(
            "doc.static_file_id = 1\ninfo.creation_date = 0\ntext.encoding = utf-8\n"
            "text.kerning = 1\n");
        kest::document_ptr doc = kest::create_file(pdf.c_str(), profile.get());
        // The body in a composite font, the header in a simple one.
        kest::IFont* body = doc->font_load("name=DejaVu Sans;size=10;enc=utf-8");
        kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=10;enc=utf-8");
        testsupport::LedgerTable ledger(body, bold, 80, 0.9);
        kest::TableStyle& style = ledger.style;
        auto table = kest::create_table_layout(*doc, style);
        int at = 0;
        while (at < n) {
            doc->page_start(400, 500);
            const kest::TableFit fit = table->draw(doc->page().canvas(), 20, 480, 260, 460,
                                                   &header, 1, rows.data() + at, n - at);
            doc->page_end();
            ASSERT_GT(fit.rows, 0u);
            for (const std::string& h : head)
                expected.push_back(h);
            for (int r = at; r < at + static_cast<int>(fit.rows); ++r)
                for (int c = 0; c < 3; ++c)
                    for (const std::string& w : words_of(texts[r * 3 + c]))
                        expected.push_back(w);
            at += static_cast<int>(fit.rows);
            ++pages;
        }
        doc->finalize_doc();
    }
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    ASSERT_GT(pages, 1);
    // Poppler joins a line that ends with a hyphen to the next and drops
    // the hyphen, taking it for a word cut by hyphenation (the narrow
    // description column breaks "state-of-the-art" after "the-"): its
    // words are compared without the hyphens and the spaces. The other
    // readers keep the lines as they are, and a line that ends with a
    // hyphen joins the next unbroken.
    const std::vector<testsupport::reader_text> readers = testsupport::texts_by_readers(pdf);
    for (const auto& r : readers) {
        std::vector<std::string> got;
        for (const std::string& w : read_words(r.text)) {
            if (!got.empty() && !got.back().empty() &&
                (got.back().back() == '-' || got.back().back() == '/'))
                got.back() += w;
            else
                got.push_back(w);
        }
        if (r.keeps_line_end_hyphens) {
            EXPECT_EQ(joined(got), joined(expected)) << r.name;
        } else {
            std::string a = joined(got), b = joined(expected);
            a.erase(std::remove(a.begin(), a.end(), '-'), a.end());
            b.erase(std::remove(b.begin(), b.end(), '-'), b.end());
            // What poppler joined at a hyphen lost the space there too.
            a.erase(std::remove(a.begin(), a.end(), ' '), a.end());
            b.erase(std::remove(b.begin(), b.end(), ' '), b.end());
            EXPECT_EQ(a, b) << r.name;
        }
    }
}

}  // namespace
