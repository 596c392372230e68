/*
 * Draws one page of sample lines in font files and standard fonts, each with a caption telling how
 * its font is embedded. That wording is asked of the loaded font, so the captions follow the
 * document's settings. Two samples sit at fixed heights; the rest form a column whose falling y
 * also places the closing paragraph.
 */
#include "showcase.h"

#include <string>

namespace showcase {

namespace {

// "embedded, subset" and so on, as the font reports it.
std::string embedding(kest::IFont* f)
{
    // Asked first, so a font that is only named is never described as a subset or as whole.
    if (!f->is_embedded())
        return "named, not embedded";
    return f->is_subset() ? "embedded as a subset" : "embedded whole";
}

}  // namespace

void opentype_page(kest::IDocument& doc)
{
    doc.page_start(page_width, page_height);
    kest::ICanvas& c = doc.page().canvas();
    page_title(doc, c, 790, "OpenType-CFF fonts, embedded standard fonts");

    // Fonts with CFF outlines, subset by HarfBuzz's subsetter: a name-keyed
    // URW font, and a CID-keyed face of the Noto Sans CJK collection.
    kest::IFont* roman =
        font_file(doc, "/usr/share/fonts/opentype/urw-base35/NimbusRoman-Regular.otf", 20);
    c.text_font(roman);
    c.text(40, 740, "Nimbus Roman: Quousque tandem, \xce\x95\xce\xbb\xce\xbb\xce\xac\xce\xb4\xce"
                    "\xb1, \xd0\x9c\xd0\xbe\xd1\x81\xd0\xba\xd0\xb2\xd0\xb0");
    // The joined string is a temporary that lives until the call returns, so its c_str() holds for
    // caption but must not be kept.
    caption(doc, c, 40, 726,
            ("NimbusRoman-Regular.otf by file, CFF outlines, " + embedding(roman)).c_str());

    kest::IFont* cjk =
        font_file(doc, "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 20);
    c.text_font(cjk);
    c.text(40, 690, "\xe6\x80\x9d\xe6\x83\xb3\xe7\x9a\x84\xe5\xad\x97\xe4\xbd\x93 "
                    "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xae\xe6\x96\x87\xe5\xad\x97 "
                    "\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4");
    caption(doc, c, 40, 676,
            ("Noto Sans CJK, a CID-keyed CFF face of a collection (16 MB), " + embedding(cjk))
                .c_str());

    // The standard fonts: this document turns fonts.embed_standard on, so
    // each is embedded as its metric-compatible URW font, with that font's
    // widths.
    const char* const standard[] = {"Helvetica", "Times-Roman", "Courier-Bold",
                                    "Helvetica-BoldOblique"};
    // Baseline of the column: the four names land at 620, 590, 560 and 530, Symbol at 500,
    // ZapfDingbats at 470, and the paragraph starts at 430.
    double y = 620;
    for (const char* name : standard) {
        kest::IFont* f = font(doc, name, 16);
        c.text_font(f);
        // The literal is split before the e because a hex escape takes in every hex digit that
        // follows it.
        c.text(40, y, (std::string(name) + ": Gr\xc3\xbc\xc3\x9f" "e, \xe2\x82\xac 12,50").c_str());
        caption(doc, c, 330, y, (std::string("standard font, ") + embedding(f)).c_str());
        y -= 30;
    }
    // Loaded directly, not through font(), which sets enc=utf-8: the bytes \xa5 and \xb3 below are
    // single codes, not valid UTF-8.
    kest::IFont* symbol = doc.font_load("standard;name=Symbol;size=16");
    c.text_font(symbol);
    c.text(40, y, "abgdefp \xa5 \xb3");
    caption(doc, c, 330, y, (std::string("Symbol, ") + embedding(symbol)).c_str());
    y -= 30;
    kest::IFont* dingbats = doc.font_load("standard;name=ZapfDingbats;size=16");
    c.text_font(dingbats);
    c.text(40, y, "3 4 5 6 H I J");
    caption(doc, c, 330, y, (std::string("ZapfDingbats, ") + embedding(dingbats)).c_str());

    c.text_font(font(doc, "Helvetica", 10));
    paragraph(c, font(doc, "Helvetica", 10), 40, y - 40, page_width - 80, 13,
              "pdffonts lists each of these fonts with emb yes and sub yes: the URW fonts of "
              "fonts-urw-base35 stand for the standard ones (Nimbus Sans for Helvetica, Nimbus "
              "Roman for Times, Nimbus Mono PS for Courier, Standard Symbols PS for Symbol, "
              "D050000L for ZapfDingbats), as PDF/A and print shops require.");
    page_footer(doc, c, "OpenType-CFF and embedded standard fonts");
    doc.page_end();
}

}  // namespace showcase
