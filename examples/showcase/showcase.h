// The showcase: one document that shows what the library can do, a file
// for each group of pages. Every capability added to the library adds its
// pages here: a function in a file of its own, called from main.cpp.
#ifndef FOLVANE_EXAMPLES_SHOWCASE_H
#define FOLVANE_EXAMPLES_SHOWCASE_H

#include <folvane/folvane.h>

#include <string>
#include <vector>

namespace showcase {

const double pi = 3.14159265358979323846;
// A4, in points.
const double page_width = 595.3;
const double page_height = 841.9;

// Set for the PDF/A copy (--pdfa): pages leave out what PDF/A refuses
// (DeviceCMYK under its sRGB output intent, attached files in PDF/A-2).
extern bool pdfa_copy;

// Fonts the pages use.
extern const char* const dejavu_sans;
extern const char* const dejavu_serif;
extern const char* const cjk_font;

// Layout helpers (layout.cpp). Text arguments are UTF-8: the fonts are
// loaded with enc=utf-8.
// A standard font by name, or a font file, at size.
kest::IFont* font(kest::IDocument& doc, const char* name, double size);
kest::IFont* font_file(kest::IDocument& doc, const char* path, double size);
// A page's title with a rule under it, baseline at y.
void page_title(kest::IDocument& doc, kest::ICanvas& c, double y, const char* title);
// A small grey label of what a sample shows.
void caption(kest::IDocument& doc, kest::ICanvas& c, double x, double y, const char* text);
// Text ending at right, or centred on middle.
void text_right(kest::ICanvas& c, kest::IFont* f, double right, double y, const char* text);
void text_centered(kest::ICanvas& c, kest::IFont* f, double middle, double y, const char* text);
// Text wrapped into lines of at most width, the first baseline at y, lines
// leading apart; returns the baseline after the last line.
double paragraph(kest::ICanvas& c, kest::IFont* f, double x, double y, double width,
                 double leading, const std::string& text);
// The running foot of a page: left text and the page number.
void page_footer(kest::IDocument& doc, kest::ICanvas& c, const char* left);

// The PDF/A-2b copy's profile settings, and a page on PDF/A, attached
// files (the document attaches one unless pdfa) and Factur-X (archive.cpp).
void pdfa_copy_settings(kest::IProfile& profile);
void archive_page(kest::IDocument& doc, bool pdfa);

// The cover: title, what the document holds, a gradient band.
void cover_page(kest::IDocument& doc);

// A three-page report: a table of figures, a bar and a line chart, notes
// in four scripts.
void report_pages(kest::IDocument& doc);

// A page of vector art: shapes and alpha, arcs, clipping, line styles,
// transformations, curves.
void vector_art_page(kest::IDocument& doc);

// A page of color spaces, gradients, shadings and patterns.
void color_page(kest::IDocument& doc);

// The standard fonts; scripts, kerning and the text state.
void text_pages(kest::IDocument& doc);

// Navigation: a contents page whose lines link to the chapters, links to
// the web, and the outline of chapters (bold, colored) and their sections.
class Contents {
public:
    // Writes the contents page, a line for each chapter.
    Contents(kest::IDocument& doc, const std::vector<std::string>& chapters);
    // The next page starts the chapter title: its outline entry, and the
    // target of its contents line. Ends the chapter before.
    void chapter(const char* title);
    // An outline entry below the chapter for the page started next, or for
    // the chapter's page-th page (from 0).
    void section(const char* title, int page = -1);
    // Back to the top level of the outline.
    void end_chapter();

private:
    kest::IDocument& doc_;
    std::vector<std::string> titles_;
    std::vector<int> ids_;
    int first_page_ = 0;
    bool in_chapter_ = false;
};

// Paragraphs in four alignments, fallback fonts, text over two boxes.
void paragraphs_page(kest::IDocument& doc);

// A text in a script, with the script's name (scripts.cpp).
struct script_sample {
    const char* name;
    const char* text;
};
extern const script_sample right_to_left_samples[4];
extern const script_sample shaped_samples[6];
// Two pages of paragraphs in the scripts that are shaped: right to left
// (Arabic, Persian, Urdu, Hebrew) and Indic and South-East Asian (Hindi,
// Bengali, Tamil, Thai, Khmer, Myanmar).
void scripts_pages(kest::IDocument& doc);

// What the encrypted copy of the showcase is; and its settings (AES-128,
// user password "folvane"), applied by showcase --encrypt.
void encryption_page(kest::IDocument& doc);
void encrypted_copy_settings(kest::IProfile& profile);

// PNG and JPEG images, masks and gamma correction.
void images_page(kest::IDocument& doc);

// A face of a TrueType collection, kerning in a code page, a Lab color.
// OpenType-CFF fonts subset by HarfBuzz, and the standard fonts embedded
// as their URW equivalents (fonts.embed_standard).
void opentype_page(kest::IDocument& doc);
void font_collection_page(kest::IDocument& doc);

}  // namespace showcase

#endif
