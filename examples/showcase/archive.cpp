/*
 * Switches a profile to PDF/A-2b and draws the page on archiving and attached files.
 * pdfa_copy_settings also raises a flag that the color and image pages read while drawing, so it
 * has to run before them. archive_page does not look at that flag; its caller passes the choice as
 * an argument.
 */
#include "showcase.h"

#include <cstring>

namespace showcase {

// Nothing here sets it back to false, so once raised it also holds for documents drawn later in
// the same process.
bool pdfa_copy = false;

// The PDF/A copy: PDF/A-2b, the document's version kept.
void pdfa_copy_settings(kest::IProfile& profile)
{
    profile.set("doc.pdfa", "2b");
    pdfa_copy = true;
}

void archive_page(kest::IDocument& doc, bool pdfa)
{
    doc.page_start(page_width, page_height);
    kest::ICanvas& c = doc.page().canvas();
    page_title(doc, c, 780, "Archives and e-invoices: PDF/A, attached files, Factur-X");
    kest::IFont* body = font_file(doc, dejavu_sans, 11);
    const std::string text =
        "One profile option, doc.pdfa, makes this document a PDF/A file: \"1b\", \"2b\", \"2u\", "
        "\"3b\" or \"3u\". The library then writes the XMP metadata that repeats the document "
        "information, the output intent (the built-in sRGB profile or the ICC profile file of "
        "doc.output_intent), every font embedded (the 14 standard fonts as their URW "
        "equivalents), and refuses at the call what the part forbids: encryption, "
        "transparency in PDF/A-1, gamma correction, device colors the output intent does "
        "not allow, attached files before PDF/A-3. make demo writes showcase-pdfa.pdf, this "
        "document as PDF/A-2b, and invoice-facturx.pdf, a PDF/A-3b invoice that carries its "
        "EN 16931 CII XML for e-invoicing software (examples/invoice_facturx.cpp).";
    // The returned y carries the layout on: the second paragraph and the box move down as the text
    // above grows.
    double y = paragraph(c, body, 50, 740, 495, 16, text);
    y -= 10;
    const std::string attached =
        pdfa ? "PDF/A-2 takes no attached files, so this copy has none; the other one carries "
               "the report's figures as report.csv (attach_file), listed in the reader's "
               "attachments panel."
             : "This document carries the report's figures as report.csv (attach_file): "
               "readers list it in their attachments panel and save it byte for byte.";
    y = paragraph(c, body, 50, y, 495, 16, attached);
    // PDF/A-2 refuses the attach_file call itself, so pdfa must match the profile the document was
    // created with.
    if (!pdfa) {
        const char csv[] = "quarter,revenue,costs\nQ1,412.5,301.2\nQ2,455.0,322.8\n"
                           "Q3,498.1,340.0\nQ4,530.9,352.4\n";
        // strlen leaves the terminating zero out of the attached file.
        doc.attach_file("report.csv", csv, std::strlen(csv),
                        "mime=text/csv; description=The report's figures; relationship=Data");
    }
    // An archive box.
    c.color_space("f", kest::cs_rgb);
    c.color("f", 0.85, 0.75, 0.55);
    c.rectangle(230, y - 160, 140, 100);
    c.path_paint("f");
    c.color("f", 0.7, 0.6, 0.4);
    // The lid spans y - 70 to y - 45 and the body ends at y - 60, so the lid, painted later,
    // covers its top 10 points.
    c.rectangle(220, y - 70, 160, 25);
    c.path_paint("f");
    page_footer(doc, c, "Archives and e-invoices");
    doc.page_end();
}

}  // namespace showcase
