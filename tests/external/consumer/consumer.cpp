// A user's program: writes a two-page PDF through the installed library.
//
//   consumer output.pdf
#include <folvane/folvane.h>

#include <cstdio>

int main(int argc, char** argv)
{
    // Exit status 2 means a missing argument, 1 a library failure.
    if (argc < 2)
        return 2;
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("info.title", "Consumer");
        profile->set("text.encoding", "utf-8");
        kest::document_ptr doc = kest::create_file(argv[1], profile.get());
        // Loaded once, before the first page, and selected again on each page. Its encoding
        // matches text.encoding above, as the text holds a non-ASCII letter.
        kest::IFont* font = doc->font_load("standard;name=Helvetica;size=14;enc=utf-8");
        for (int i = 1; i <= 2; ++i) {
            doc->page_start(595.3, 841.9);
            kest::ICanvas& canvas = doc->page().canvas();
            canvas.text_font(font);
            canvas.text(72, 760, i == 1 ? "Installed Folvane, page one: Müller" : "Page two");
            // Chosen before the color, whose three values are then read as red, green and blue.
            canvas.color_space("f", kest::cs_rgb);
            canvas.color("f", 0.8, 0.2, 0.2);
            canvas.rectangle(72, 600, 200, 100);
            canvas.path_paint("f");
            doc->page_end();
        }
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    // Reached only after finalize_doc() returns without throwing, so this line on stdout signals a
    // finished document.
    std::printf("version %x\n", static_cast<unsigned>(kest::version()));
    return 0;
}
