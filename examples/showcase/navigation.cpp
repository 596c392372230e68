/*
 * Builds the contents page and the outline, and joins both to chapters drawn later. The
 * constructor writes the page at once and reserves a destination per title; chapter() then defines
 * the matching one just before the chapter's first page starts. section() nests entries below the
 * current chapter, and end_chapter() brings the outline back up.
 */
#include "showcase.h"

#include <string>

namespace showcase {

Contents::Contents(kest::IDocument& doc, const std::vector<std::string>& chapters)
    : doc_(doc), titles_(chapters)
{
    const double w = 595.3, h = 841.9;
    doc.page_start(w, h);
    kest::ICanvas& c = doc.page().canvas();
    kest::IFont* heading = doc.font_load("standard;name=Helvetica-Bold;size=24");
    kest::IFont* line = doc.font_load("standard;name=Helvetica;size=14");
    kest::IFont* small = doc.font_load("standard;name=Helvetica;size=10;enc=utf-8");

    kest::IDocumentOutline& outline = doc.outline();
    outline.color(0.1, 0.2, 0.5);
    outline.style(2);
    outline.item("Contents");

    c.text_font(heading);
    c.text(72, h - 100, "Contents");
    c.color_space("f", 1);
    c.color("f", 0.1, 0.2, 0.6);
    double y = h - 150;
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        // Each line goes to its chapter's first page, not written yet: the
        // destination is reserved now and defined when the chapter starts.
        ids_.push_back(doc.destination_reserve());
        std::string text = std::to_string(i + 1) + "   " + titles_[i];
        c.text_font(line);
        c.text(90, y, text.c_str());
        // The link's box starts 5 below the baseline and 4 left of the text, so that it covers the
        // whole line, descenders included.
        doc.page().annotation_goto(86, y - 5, 400, 20, ids_.back());
        y -= 28;
    }

    // Links out of the document; a URI with non-ASCII characters is written
    // percent-encoded.
    y -= 30;
    c.text_font(small);
    c.color("f", 0, 0, 0);
    c.text(72, y, "Links to the web:");
    c.color("f", 0.1, 0.2, 0.6);
    // The first string is the target, the second the text shown. The literals are split before the
    // e because e is a hex digit and would otherwise be read as part of the escape.
    const char* const web[][2] = {
        {"https://www.folvane.com", "https://www.folvane.com"},
        {"https://de.wikipedia.org/wiki/Stra\xc3\x9f"
         "e",
         "https://de.wikipedia.org/wiki/Stra\xc3\x9f"
         "e (an IRI, written as a URI)"},
    };
    for (const auto& link : web) {
        y -= 18;
        c.text(90, y, link[1]);
        doc.page().annotation_uri(86, y - 4, 400, 16, link[0]);
    }
    c.color("f", 0, 0, 0);
    c.text(72, 60,
           "The outline pane lists the chapters and their sections; every line above is a link.");
    doc.page_end();
}

// Closes the chapter before it first, so that the new entry lands on the top level. A title that
// is not in the list still gets its outline entry, but no contents line leads to it.
void Contents::chapter(const char* title)
{
    end_chapter();
    std::size_t n = 0;
    while (n < titles_.size() && titles_[n] != title)
        ++n;
    // Defined between pages, a destination names the page started next.
    if (n < titles_.size())
        doc_.destination_define_reserved(ids_[n], "mode=Fit");
    // The base for the page numbers that section() is given.
    first_page_ = doc_.page_number();
    kest::IDocumentOutline& outline = doc_.outline();
    outline.color(0.1, 0.2, 0.5);
    outline.style(2);
    outline.item(title, "mode=Fit");
}

void Contents::section(const char* title, int page)
{
    kest::IDocumentOutline& outline = doc_.outline();
    // Only the first section of a chapter steps down a level; in_chapter_ records that
    // end_chapter() has to step up again.
    if (!in_chapter_) {
        outline.level_down();
        in_chapter_ = true;
    }
    outline.state_save();
    outline.color(0.35, 0.35, 0.35);
    outline.style(0);
    // Without a page, the destination names the page started next.
    std::string spec = "mode=Fit";
    // With first_page_ at 8, page 2 becomes page=10.
    if (page >= 0)
        spec += ";page=" + std::to_string(first_page_ + page);
    outline.item(title, spec.c_str());
    outline.state_restore();
}

// Does nothing when the chapter has no sections or is closed already, so calling it twice is
// harmless.
void Contents::end_chapter()
{
    if (in_chapter_)
        doc_.outline().level_up();
    in_chapter_ = false;
}

}  // namespace showcase
