/*
 * Runs a PDF through outside text extractors, one shell command per reader, and returns what each
 * printed as a string. For pdf.js and PDFBox a failed run comes back through the same string, as a
 * message followed by the output, so a test that compares texts shows the cause. The last function
 * gathers those two with poppler's and mutool's text, running the readers one after another.
 */
#include "support/text_readers.h"

#include "support/test_support.h"

#include <fstream>

namespace testsupport {

namespace {

const char k_pdfbox_classpath[] =
    "/usr/share/java/pdfbox2-tools.jar:/usr/share/java/pdfbox2.jar:"
    "/usr/share/java/fontbox2.jar:/usr/share/java/commons-logging.jar";

// mode goes into the command line unquoted, so it must be one plain word, such as "hyphen-gaps".
std::string pdfjs(const std::string& pdf, const char* mode)
{
    const std::string dir = std::string(FOLVANE_SOURCE_DIR) + "/tools/pdfjs";
    if (!std::ifstream(dir + "/node_modules/pdfjs-dist/package.json"))
        return "pdf.js is missing: run tools/install-deps.sh --tests\n";
    const run_result r =
        run("node " + quote(std::string(FOLVANE_SOURCE_DIR) + "/tests/tools/pdfjs_text.mjs") +
            " " + quote(dir) + " " + quote(pdf) + " " + mode + " 2>&1");
    return r.status == 0 ? r.out : "pdf.js failed:\n" + r.out;
}

}  // namespace

std::string pdfjs_text(const std::string& pdf)
{
    return pdfjs(pdf, "text");
}

std::string pdfjs_hyphen_gaps(const std::string& pdf)
{
    return pdfjs(pdf, "hyphen-gaps");
}

std::string pdfbox_text(const std::string& pdf, const std::string& password)
{
    // The trailing space keeps the option apart from the file name; with no password the option is
    // left out altogether.
    const std::string pw = password.empty() ? "" : "-password " + quote(password) + " ";
    // PDFBox reports on stderr the fonts it substitutes for the standard
    // ones it does not embed; only the text is wanted (run adds stderr to
    // what the group prints).
    const run_result r = run(std::string("{ java -cp ") + k_pdfbox_classpath +
                              " org.apache.pdfbox.tools.ExtractText -console -encoding UTF-8 " + pw +
                             quote(pdf) + " 2>/dev/null; }");
    return r.status == 0 ? r.out : "PDFBox failed (" + std::to_string(r.status) + "):\n" + r.out;
}

std::vector<reader_text> texts_by_readers(const std::string& pdf)
{
    return {{"poppler", pdf_text(pdf), false},
            {"mutool", run("{ mutool draw -q -F txt -o - " + quote(pdf) + " 2>/dev/null; }").out,
             true},
            {"pdf.js", pdfjs_text(pdf), true},
            {"PDFBox", pdfbox_text(pdf), true}};
}

}  // namespace testsupport
