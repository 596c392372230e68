#include "showcase.h"

#include <string>
#include <vector>

namespace showcase {

namespace {

// The 14 standard fonts, each naming itself.
void standard_fonts(kest::IDocument& doc, kest::ICanvas& c)
{
    const char* const names[] = {
        "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
        "Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
        "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic"};
    double y = 780;
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=18"));
    c.text(50, y, "The standard fonts");
    y -= 40;
    for (const char* name : names) {
        std::string spec = std::string("standard;name=") + name + ";size=14;enc=windows-1252";
        c.text_font(doc.font_load(spec.c_str()));
        c.text(50, y,
               (std::string(name) + ": The quick brown fox jumps over the lazy dog.").c_str());
        y -= 24;
    }
    // The symbolic fonts keep their own codes.
    c.text_font(doc.font_load("standard;name=Symbol;size=14"));
    c.text(50, y, "abgdezhq \x5c\xa5\xb6\xc5\xd6");
    y -= 24;
    c.text_font(doc.font_load("standard;name=ZapfDingbats;size=14"));
    c.text(50, y, "\x33\x34\x48\x4e\x6c\x6e\x75\xa4\xac");
    y -= 40;
    // A standard font over UTF-8 text spreads it over code pages. The Latin
    // standard fonts have no Greek or Cyrillic glyphs: those scripts need an
    // embedded font (next page).
    c.text_font(doc.font_load("standard;name=Times-Roman;size=14;enc=utf-8"));
    c.text(50, y,
           "Stra\xc3\x9f"
           "e, \xc5\x81\xc3\xb3"
           "d\xc5\xba, \xc5\xa0iauliai, \xc3\x98resund, Mal\xc3\xa1 Fatra");
}

// A paragraph in several scripts, a kerned and an unkerned line, rendering
// modes, rise, spacing and scaling.
void scripts_and_text_state(kest::IDocument& doc, kest::ICanvas& c)
{
    const char* const lines[] = {
        "Latin: Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich.",
        "Latin Extended: Příliš žluťoučký kůň úpěl ďábelské ódy; Ǆ ǅ ǆ.",
        "Greek: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
        "Cyrillic: Съешь же ещё этих мягких французских булок, да выпей чаю.",
        "Mathematics: ∀x ∈ ℝ: ∑ xᵢ² ≥ 0, √2 ≈ 1.41421, ∞ ≠ ∅.",
    };
    kest::IFont* title = doc.font_load("standard;name=Helvetica-Bold;size=18");
    kest::IFont* dejavu =
        doc.font_load("file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=12;enc=utf-8");
    c.text_font(title);
    c.text(50, 780, "Text in any script a font covers");
    c.text_font(dejavu);
    c.text_start(50, 750);
    for (const char* line : lines) {
        c.text(line);
        c.text_translate_line(0, -18);
    }
    c.text_end();

    // Kerning is on in this document; offsets of 0 at every position
    // replace it, which shows the text unkerned.
    kest::IFont* times = doc.font_load("standard;name=Times-Roman;size=28");
    const char* sample = "AVATAR WAVE Tory";
    c.text_font(title);
    c.text(50, 630, "Kerned, then unkerned");
    c.text_font(times);
    c.text(50, 595, sample);
    std::vector<double> zeros;
    std::vector<int> positions;
    for (int i = 1; sample[i]; ++i) {
        zeros.push_back(0);
        positions.push_back(i);
    }
    c.text(50, 560, sample, zeros.data(), static_cast<unsigned>(zeros.size()), positions.data(),
           static_cast<unsigned>(positions.size()));

    c.text_font(title);
    c.text(50, 510, "Rendering modes, rise, spacing, scaling");
    kest::IFont* big = doc.font_load("standard;name=Helvetica-Bold;size=30");
    const char* const modes[] = {"f", "s", "fs", "i"};
    double x = 50;
    for (const char* mode : modes) {
        c.text_font(big);
        c.text_start(x, 470);
        c.text_rendering_mode(mode);
        c.text(mode);
        c.text_end();
        x += 70;
    }
    // Clipping to the outlines of text, then painting through them.
    c.state_save();
    c.text_start(330, 470);
    c.text_rendering_mode("c");
    c.text("Clip");
    c.text_end();
    for (int i = 0; i < 12; ++i) {
        c.rectangle(330 + i * 7, 460, 3.5, 40);
    }
    c.path_paint("f");
    c.state_restore();

    c.text_font(dejavu);
    c.text_start(50, 420);
    c.text_rendering_mode("f");
    c.text("E = mc");
    c.text_rise(6);
    c.text("2");
    c.text_rise(0);
    c.text(", H");
    c.text_rise(-4);
    c.text("2");
    c.text_rise(0);
    c.text("O");
    c.text_end();
    c.text_start(50, 390);
    c.text_character_spacing(3);
    c.text("wide spacing");
    c.text_character_spacing(0);
    c.text_end();
    c.text_start(250, 390);
    c.text_horizontal_scaling(60);
    c.text("condensed to 60 per cent");
    c.text_horizontal_scaling(100);
    c.text_end();
}

}  // namespace

void text_pages(kest::IDocument& doc)
{
    doc.page_start(595.3, 841.9);
    standard_fonts(doc, doc.page().canvas());
    doc.page_end();
    doc.page_start(595.3, 841.9);
    scripts_and_text_state(doc, doc.page().canvas());
    doc.page_end();
}

}  // namespace showcase
