// Hello: one page with a line of text and a filled circle, the smallest
// program that writes a PDF. The same program is the README's example.
//
//   hello            writes hello.pdf
#include <folvane/folvane.h>
#include <cstdio>

int main()
{
    // Warnings (a fallback font, a document left unfinished) to stderr.
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("info.title", "Hello");
        profile->set("text.encoding", "utf-8");  // the text below is UTF-8
        kest::document_ptr doc = kest::create_file("hello.pdf", profile.get());
        doc->page_start(595.3, 841.9);  // A4, in points
        kest::ICanvas& canvas = doc->page().canvas();
        canvas.text_font(doc->font_load("standard;name=Helvetica;size=24;enc=utf-8"));
        canvas.text(72, 760, "Hello, PDF. Grüße, Frau Müller!");
        canvas.color_space("f", kest::cs_rgb);  // fill in DeviceRGB
        canvas.color("f", 0.2, 0.4, 0.8);
        canvas.circle(297, 420, 100);
        canvas.path_paint("f");
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
}
