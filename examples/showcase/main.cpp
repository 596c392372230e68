// The showcase: one document that shows what the library can do.
//
//   showcase [output.pdf]
#include "showcase.h"

#include <cstdio>

int main(int argc, char** argv)
{
    const char* path = argc > 1 ? argv[1] : "showcase.pdf";
    // Warnings (a fallback font, a document left unfinished) go to stderr.
    kest::set_warning_handler(&kest::stderr_warning_handler());
    try {
        kest::profile_ptr profile = kest::create_profile_from_string(
            "info.title = Folvane showcase\n"
            "info.author = The Folvane developers\n"
            "info.subject = What the library writes\n"
            "info.keywords = PDF, C++, Java\n"
            "info.creator = examples/showcase\n"
            "text.kerning = 1\n");
        kest::document_ptr doc = kest::create_file(path, profile.get());

        // A document a user would make, then a page or two per capability.
        showcase::cover_page(*doc);
        showcase::report_pages(*doc);
        showcase::vector_art_page(*doc);
        showcase::color_page(*doc);
        showcase::text_pages(*doc);
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "showcase: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
