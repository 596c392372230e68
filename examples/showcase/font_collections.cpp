#include "showcase.h"

namespace showcase {

void font_collection_page(kest::IDocument& doc)
{
    doc.page_start(595.3, 841.9);
    kest::ICanvas& c = doc.page().canvas();
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=18"));
    c.text(50, 780, "Faces of font collections, kerning in code pages");

    // A face of a TrueType collection (.ttc), embedded as a subset of its
    // own.
    c.text_font(
        doc.font_load("file=/usr/share/fonts/truetype/wqy/wqy-microhei.ttc;size=16;enc=utf-8"));
    c.text(50, 730,
           "TrueType collection: \xe6\x96\x87\xe6\xb3\x89\xe9\xa9\xbf\xe5\xbe\xae\xe7\xb1\xb3"
           "\xe9\xbb\x91");
    c.text(50, 704,
           "\xe4\xb8\xad\xe6\x96\x87\xe6\x96\x87\xe6\x9c\xac\xe5\x8f\xaf\xe4\xbb\xa5\xe6\x90\x9c"
           "\xe7\xb4\xa2\xe5\x92\x8c\xe5\xa4\x8d\xe5\x88\xb6\xe3\x80\x82");

    // Kerning pairs of characters that windows-1250 puts where Latin-1 has
    // others (0x8D is T caron): measured and drawn alike.
    kest::IFont* latin2 = doc.font_load("standard;name=Helvetica;size=28;enc=windows-1250");
    c.text_font(latin2);
    const char* kerned =
        "Kerned in windows-1250: A\x8d"
        "A \xc0V";
    c.text(50, 610, kerned);
    // A rule as long as the measured text: it ends where the text ends.
    const double width = latin2->advance(kerned);
    c.line_width(0.5);
    c.move_to(50, 602);
    c.line_to(50 + width, 602);
    c.path_paint("s");

    // A Lab color, with the /Range every reader needs.
    c.color_space("f", doc.color_space_load("cielab; white=0.9505,1.089"));
    c.color("f", 50, 60, 40);
    c.rectangle(50, 520, 120, 50);
    c.path_paint("f");
    c.color_space("f", 4);
    c.color("f", 0);
    c.text_font(doc.font_load("standard;name=Helvetica;size=12"));
    c.text(180, 540, "CIE L*a*b* 50, 60, 40");
    doc.page_end();
}

}  // namespace showcase
