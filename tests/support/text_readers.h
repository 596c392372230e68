// The text of a file as the readers beside poppler and mupdf read it:
// pdf.js (tools/pdfjs, which tools/install-deps.sh --tests fills) and
// PDFBox's PDFTextStripper (Debian's libpdfbox2-java). Each starts a
// process of its own (node, a JVM) per call.
#ifndef FOLVANE_TEST_TEXT_READERS_H
#define FOLVANE_TEST_TEXT_READERS_H

#include <string>
#include <vector>

namespace testsupport {

// pdf.js's text of every page (getTextContent): a line feed where it ends
// a line, a form feed after each page; or why it could not be read.
std::string pdfjs_text(const std::string& pdf);

// The hyphens that pdf.js's glyphs show with more room after them than
// their own advance (a text adjustment or character spacing), one line
// "<page> <text around it>" each: empty when there are none.
std::string pdfjs_hyphen_gaps(const std::string& pdf);

// PDFBox's text of every page (its ExtractText tool, PDFTextStripper in
// its default order), opened with password when one is given; or why it
// could not be read.
std::string pdfbox_text(const std::string& pdf, const std::string& password = "");

// A file's text as one reader gives it.
struct reader_text {
    const char* name;
    std::string text;
    // Whether the reader gives a line that ends with a hyphen as it is:
    // poppler joins it to the next and drops the hyphen, taking it for a
    // word cut by hyphenation; mutool, pdf.js and PDFBox keep it.
    bool keeps_line_end_hyphens;
};

// The text of the file by poppler (pdftotext), mutool, pdf.js and PDFBox.
std::vector<reader_text> texts_by_readers(const std::string& pdf);

}  // namespace testsupport

#endif
