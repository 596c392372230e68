/*
 * Shows the library's own paragraph layout on one page, unlike the helper paragraph() that other
 * pages use. The upper part sets the same three texts in four alignments; the lower part runs one
 * text through two boxes. Both work from what draw() reports: the height used places the next
 * paragraph, and the amount consumed tells where the next box picks up the text.
 */
#include "showcase.h"

#include <string>

namespace showcase {

namespace {

const char* const k_columns[] = {
    "Paragraphs break where Unicode line breaking allows: after spaces and hyphens, between "
    "Chinese and Japanese characters, never before a closing mark. Justified lines end exactly "
    "at the column's edge; the last line of a paragraph keeps its natural spacing.",
    "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. Zażółć gęślą jaźń. "
    "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. Съешь же ещё этих мягких французских булок.",
    "每两个汉字之间都可以换行。日本語の文章も、句読点「、」や「。」が行の先頭に来ないように"
    "改行されます。These characters come from the second font of the list: the first has no "
    "glyphs for them.",
};

}  // namespace

void paragraphs_page(kest::IDocument& doc)
{
    const double w = 595.3, h = 841.9;
    doc.page_start(w, h);
    kest::ICanvas& c = doc.page().canvas();
    kest::IFont* heading = doc.font_load("standard;name=Helvetica-Bold;size=18;enc=utf-8");
    kest::IFont* label = doc.font_load("standard;name=Helvetica;size=9;enc=utf-8");
    // DejaVu Sans has no Chinese or Japanese glyphs: those come from the
    // second font of the list.
    kest::IFont* body[] = {
        doc.font_load("name=DejaVu Sans;size=10;enc=utf-8"),
        doc.font_load("file=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf;size=10;"
                      "enc=utf-8")};

    c.text_font(heading);
    c.text(50, h - 70, "Paragraphs: wrapping, alignment and fallback fonts");

    // The same text in the four alignments, one column each.
    const struct {
        kest::paragraph_align align;
        const char* name;
    } alignments[] = {{kest::align_left, "Left"},
                      {kest::align_center, "Centred"},
                      {kest::align_right, "Right"},
                      {kest::align_justified, "Justified"}};
    // The fonts are passed as a pointer and a count, so font_count has to follow the length of
    // body.
    kest::ParagraphStyle style;
    style.fonts = body;
    style.font_count = 2;
    style.line_height = 13;
    const double column = 235, gap = 25;
    double top = h - 110;
    for (int i = 0; i < 4; ++i) {
        // Fills a grid of two by two: i = 3 gives x = 50 + 260 = 310 and a y that is 250 below the
        // first row.
        const double x = 50 + (i % 2) * (column + gap);
        const double y = top - (i / 2) * 250;
        // Set before the layout is created from the style, which is why each column makes a layout
        // of its own.
        style.align = alignments[i].align;
        auto layout = kest::create_paragraph_layout(doc, style);
        c.text_font(label);
        c.text(x, y, alignments[i].name);
        double at = y - 14;
        for (const char* text : k_columns) {
            const std::string t(text);
            kest::ParagraphFit fit =
                layout->draw(c, x, at, column, 200, t.data(), t.data() + t.size());
            // Moves down by the height really used, not by the limit of 200, plus a gap of 6.
            // After the loop, at is also where the column's edge lines end.
            at -= fit.height + 6;
        }
        // The column's edges, to show where the lines end.
        c.line_width(0.3);
        c.color_space("s", 1);
        c.color("s", 0.6, 0.6, 0.8);
        c.move_to(x, y - 10);
        c.line_to(x, at);
        c.move_to(x + column, y - 10);
        c.line_to(x + column, at);
        c.path_paint("s");
    }

    // A box too small for its text, and the rest continued in the next.
    const std::string story =
        "A box reports how much of its text it took, so that the rest continues in the next box "
        "exactly where it stopped: this paragraph starts in the box on the left and ends in the "
        "box on the right, with nothing lost or repeated on the way.";
    style.align = kest::align_justified;
    auto layout = kest::create_paragraph_layout(doc, style);
    // Room for exactly four lines of the style's line height. The top is fixed, while the columns
    // above end wherever their text does, so longer texts there could run down into these boxes.
    const double box_top = 190, box_height = 4 * 13;
    std::size_t at = 0;
    for (int i = 0; i < 2; ++i) {
        const double x = 50 + i * (column + gap);
        c.line_width(0.3);
        // The frame lies 3 outside the text box on each side and is stroked in the color left over
        // from the column edges.
        c.rectangle(x - 3, box_top - box_height - 3, column + 6, box_height + 6);
        c.path_paint("s");
        kest::ParagraphFit fit = layout->draw(c, x, box_top, column, box_height, story.data() + at,
                                              story.data() + story.size());
        // Here at is an offset into the story, not a height. The first box starts at 0 and the
        // second at whatever the first consumed; the story has to fit into the two boxes, as the
        // loop ends after them.
        at += fit.consumed;
    }
    c.text_font(label);
    c.text(50, box_top + 10, "One text over two boxes");
    doc.page_end();
}

}  // namespace showcase
