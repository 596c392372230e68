/*
 * Builds a repeatable document for tests and helps compare its bytes. write_sample_document loads
 * the resources once, then passes them to draw_sample_page for each page and finalizes;
 * sample_document_bytes sends the same calls to a memory stream. Only the page index varies the
 * content, so equal page counts give the same drawing calls. Comparing bytes also needs the
 * settings of reproducible_profile, and mask_subset_tags for the font tags.
 */
#include "support/sample_document.h"

#include "support/test_support.h"

#include <folvane/canvas.h>

#include <cmath>
#include <cstdio>

namespace testsupport {

const char k_dejavu_sans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

kest::profile_ptr reproducible_profile()
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    return p;
}

sample_resources load_sample_resources(kest::IDocument& doc)
{
    sample_resources res;
    res.helvetica = doc.font_load("standard;name=Helvetica;size=11");
    res.dejavu =
        doc.font_load((std::string("file=") + k_dejavu_sans + ";size=12;enc=utf-8").c_str());
    res.lab = doc.color_space_load("cielab; white=0.9505,1.089; range=-128,127,-128,127");
    const int fn = doc.function_2_load("c0=0.85,0.1,0.1; c1=0.1,0.3,0.85");
    // The axis covers x 40 to 540, the width of the strip draw_sample_page fills with it.
    res.gradient = doc.shading_pattern_load("axial; coords=40,0,540,0", 1, fn);
    return res;
}

void draw_sample_page(kest::IDocument& doc, const sample_resources& res, int index)
{
    kest::ICanvas& c = doc.page().canvas();
    char line[96];
    c.text_font(res.helvetica);
    for (int i = 0; i < 30; ++i) {
        std::snprintf(line, sizeof line, "Page %d, line %d: Invoice total %d.%02d EUR", index, i,
                      index * 100 + i, (index * 7 + i) % 100);
        // The last of the 30 lines lands at y = 394, clear of the text at 360.
        c.text(50, 800 - 14 * i, line);
    }
    c.text_font(res.dejavu);
    c.text(50, 360, u8"Καλημέρα κόσμε — Съешь же ещё этих мягких булок");
    // snprintf needs a char format, which a u8 literal is only before C++20.
    std::snprintf(line, sizeof line, u8"Seite %d · Größe ≈ %d µm", index, index * 3 + 1);
    c.text(50, 340, line);

    // Vector art: a fan of dashed lines, discs in the device spaces.
    c.state_save();
    c.translate(300, 180);
    const unsigned dash[] = {4, 2};
    c.line_dash(dash, 2, static_cast<unsigned>(index % 3));
    for (int i = 0; i < 24; ++i) {
        // 24 spokes, 15 degrees apart, make a full circle, turned by 0.1 radian more on each page.
        // They form one path, stroked once after the loop.
        const double a = i * 3.14159265358979 / 12 + index * 0.1;
        c.move_to(0, 0);
        c.line_to(120 * std::cos(a), 120 * std::sin(a));
    }
    c.path_paint("s");
    c.state_restore();
    // Repeats every ten pages: index 13 gives 0.3, as index 3 does.
    const double tint = (index % 10) / 10.0;
    c.color_space("f", 1);
    c.color("f", tint, 0.4, 0.8);
    c.circle(100, 200, 40);
    c.path_paint("f");
    c.color_space("f", 2);
    c.color("f", 0.1, tint, 0.2, 0.05);
    c.circle(200, 200, 40);
    c.path_paint("f");
    c.color_space("f", res.lab);
    c.color("f", 60, 40 - index, 20);
    c.rectangle(60, 60, 120, 60);
    c.path_paint("f");
    // Keeps the half alpha and the pattern to this strip.
    c.state_save();
    c.alpha("f", 0.5);
    c.color_space_pattern("f");
    c.pattern("f", res.gradient);
    c.rectangle(40, 20, 500, 30);
    c.path_paint("f");
    c.state_restore();
}

void write_sample_document(kest::IDocument& doc, int pages)
{
    const sample_resources res = load_sample_resources(doc);
    for (int i = 0; i < pages; ++i) {
        doc.page_start(595.3, 841.9);
        draw_sample_page(doc, res, i);
        doc.page_end();
    }
    doc.finalize_doc();
}

std::string sample_document_bytes(kest::IProfile* profile, int pages)
{
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), profile);
    write_sample_document(*doc, pages);
    return out->bytes;
}

std::string mask_subset_tags(std::string pdf)
{
    for (std::size_t at = pdf.find('+', 6); at != std::string::npos; at = pdf.find('+', at + 1)) {
        const char before = pdf[at - 7];
        if (before != '/' && before != '(')
            continue;
        bool tag = true;
        for (std::size_t i = at - 6; i < at && tag; ++i)
            tag = pdf[i] >= 'A' && pdf[i] <= 'Z';
        // The replacement has the same length, so file offsets and the search position stay valid:
        // "/ABCDEF+Name" becomes "/XXXXXX+Name".
        if (tag)
            pdf.replace(at - 6, 6, "XXXXXX");
    }
    return pdf;
}

}  // namespace testsupport
