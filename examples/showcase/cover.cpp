/*
 * Draws the opening page from top to bottom: a gradient band with translucent rings and the title,
 * then a list of topics, a closing note and the footer. The changes of clip and opacity sit
 * between a state save and a restore, so the text that follows is drawn unclipped and opaque.
 * Heights are fixed except inside the list, where the value returned by paragraph() decides where
 * the next entry goes.
 */
#include "showcase.h"

#include <folvane/version.h>

namespace showcase {

// The cover: a band of gradient with the title, then what the document
// holds.
void cover_page(kest::IDocument& doc)
{
    const double w = page_width, h = page_height;
    doc.page_start(w, h);
    kest::ICanvas& c = doc.page().canvas();

    // The band: an axial shading from deep blue to teal, painted through a
    // clip of the band's rectangle.
    const double band = 520;
    c.state_save();
    c.rectangle(0, band, w, h - band);
    c.path_paint("w");
    const int fn = doc.function_2_load("c0=0.05,0.12,0.35; c1=0.0,0.55,0.6");
    // The axis runs down from the page's top edge to the band's lower edge, so c0, the deep blue,
    // lies at the top and c1 at the bottom. It uses the same two heights as the clip rectangle, so
    // a change of band moves both.
    const std::string coords =
        "axial; coords=0," + std::to_string(h) + ",0," + std::to_string(band);
    c.shading_apply(doc.shading_pattern_load(coords.c_str(), kest::cs_rgb, fn));
    c.state_restore();

    // Translucent rings over the band.
    c.state_save();
    c.color_space("fs", kest::cs_rgb);
    c.color("s", 1, 1, 1);
    c.alpha("s", 0.25);
    // Radii go from 30 to 162 and line widths from 1 to 7. The outermost ring reaches down to 690
    // - 162 = 528, so even with half its stroke it stays above the band's edge at 520.
    for (int i = 0; i < 7; ++i) {
        c.line_width(1 + i);
        c.circle(470, 690, 30 + i * 22);
        c.path_paint("s");
    }
    c.state_restore();

    c.color_space("f", kest::cs_rgb);
    c.color("f", 1, 1, 1);
    c.text_font(font(doc, "Helvetica-Bold", 56));
    c.text(50, 730, "Folvane");
    c.text_font(font(doc, "Helvetica", 17));
    c.text(50, 698, "PDF documents from a program’s drawing calls");
    c.text_font(font(doc, "Helvetica", 11));
    c.text(50, 560, "Showcase, version " FOLVANE_VERSION_STRING);

    c.color("f", 0.10, 0.20, 0.40);
    c.text_font(font(doc, "Helvetica-Bold", 15));
    c.text(50, 470, "In this document");
    const char* const contents[][2] = {
        {"A report",
         "a table of forty figures, a bar chart, a line chart with a gradient, notes "
         "in Latin, Greek, Cyrillic and Chinese script"},
        {"Vector graphics", "shapes, alpha, arcs, clipping, line styles, transformations, curves"},
        {"Color",
         "device, CIE-based, ICC-based and indexed color spaces; gradients, shadings "
         "and tiling patterns"},
        {"Images", "PNG and JPEG files, masks, transparency and gamma correction"},
        {"Fonts and text",
         "the standard fonts, embedded TrueType subsets, kerning, rendering "
         "modes and the text state"},
        {"Paragraphs", "wrapping, alignment, fallback fonts, text that flows from box to box"},
        {"Navigation and encryption",
         "the contents page's links, the outline, and an encrypted copy of this document"},
    };
    kest::IFont* bold = font(doc, "Helvetica-Bold", 11);
    kest::IFont* body = font(doc, "Helvetica", 11);
    double y = 440;
    for (const auto& item : contents) {
        c.color("f", 0.0, 0.45, 0.5);
        c.rectangle(50, y - 1, 6, 6);
        c.path_paint("f");
        c.color("f", 0, 0, 0);
        c.text_font(bold);
        c.text(66, y, item[0]);
        // paragraph() returns the baseline one leading below its last line. A one-line entry
        // titled at 440 has its text at 425 and gets 411 back, so the next title goes to 404; a
        // second line of text would push that down by another 14.
        y = paragraph(c, body, 66, y - 15, w - 66 - 60, 14, item[1]) - 7;
    }

    kest::IFont* serif = font_file(doc, dejavu_serif, 10.5);
    c.color("f", 0.2, 0.2, 0.2);
    paragraph(c, serif, 50, 150, w - 100, 15,
              "Every page of this document was drawn by a short C++ program "
              "(examples/showcase) through the library’s public interface. The text is "
              "real text: search it, select it and copy it in any reader. Fonts are "
              "embedded as subsets of the glyphs used, and every content stream is "
              "compressed while it is written.");
    page_footer(doc, c, "Folvane showcase");
    doc.page_end();
}

}  // namespace showcase
