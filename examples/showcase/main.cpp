// The showcase: one document that shows what the library can do.
//
//   showcase [output.pdf]
#include "showcase.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "showcase.pdf";
    try {
        kest::profile_ptr profile = kest::create_profile_from_string(
            "info.title = Folvane showcase\n"
            "info.author = The Folvane developers\n"
            "info.subject = What the library writes\n"
            "info.keywords = PDF, C++, Java\n"
            "info.creator = examples/showcase\n"
            "text.kerning = 1\n");
        kest::document_ptr doc = kest::create_file(path, profile.get());

        // Paper sizes a report might use, each page named and framed.
        const struct {
            double width, height;
            const char* name;
        } sizes[] = {{595.3, 841.9, "A4 portrait, 595.3 x 841.9 pt"},
                     {612, 792, "US Letter, 612 x 792 pt"},
                     {841.9, 595.3, "A4 landscape, 841.9 x 595.3 pt"},
                     {419.5, 595.3, "A5, 419.5 x 595.3 pt"}};
        kest::IFont* heading = doc->font_load("standard;name=Helvetica-Bold;size=20");
        kest::IFont* body = doc->font_load("standard;name=Helvetica;size=12");
        for (const auto& s : sizes) {
            doc->page_start(s.width, s.height);
            kest::ICanvas& page = doc->page().canvas();
            page.line_width(2);
            page.rectangle(20, 20, s.width - 40, s.height - 40);
            page.path_paint("s");
            page.text_font(heading);
            page.text(40, s.height - 60, "Folvane showcase");
            page.text_font(body);
            page.text(40, s.height - 84, s.name);
            doc->page_end();
        }

        showcase::vector_art_page(*doc);
        showcase::color_page(*doc);
        showcase::text_pages(*doc);
        showcase::font_collection_page(*doc);
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "showcase: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
