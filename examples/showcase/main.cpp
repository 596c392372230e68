// The showcase: one document that shows what the library can do.
//
//   showcase [--encrypt | --pdfa | --small] [output.pdf]
//   showcase --script-samples   (the texts of the script pages, one a line)
//
// --small writes the same document in the profile for small files: its
// objects packed into object streams, coordinates with two decimals.
#include "showcase.h"

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--script-samples") == 0) {
        for (const showcase::script_sample& s : showcase::right_to_left_samples)
            std::printf("%s\n", s.text);
        for (const showcase::script_sample& s : showcase::shaped_samples)
            std::printf("%s\n", s.text);
        return 0;
    }
    const bool encrypt = argc > 1 && std::strcmp(argv[1], "--encrypt") == 0;
    const bool pdfa = argc > 1 && std::strcmp(argv[1], "--pdfa") == 0;
    const bool small = argc > 1 && std::strcmp(argv[1], "--small") == 0;
    if (encrypt || pdfa || small) {
        --argc;
        ++argv;
    }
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
            "text.kerning = 1\n"
            // Every standard font is embedded, as its URW equivalent.
            "fonts.embed_standard = 1\n"
            "doc.page_mode = UseOutlines\n");
        if (encrypt)
            showcase::encrypted_copy_settings(*profile);
        if (pdfa)
            showcase::pdfa_copy_settings(*profile);
        if (small) {
            profile->set("doc.object_streams", "1");
            profile->set("doc.decimals", "2");
        }
        kest::document_ptr doc = kest::create_file(path, profile.get());

        // A document a user would make, then a chapter per capability.
        showcase::cover_page(*doc);
        showcase::Contents contents(*doc, {"A report", "Vector art", "Color", "Images",
                                           "Text", "Paragraphs", "Every script", "Encryption", "Archives"});
        contents.chapter("A report");
        showcase::report_pages(*doc);
        contents.chapter("Vector art");
        showcase::vector_art_page(*doc);
        contents.chapter("Color");
        showcase::color_page(*doc);
        contents.chapter("Images");
        showcase::images_page(*doc);
        contents.chapter("Text");
        contents.section("The standard fonts", 0);
        contents.section("Text in any script", 1);
        contents.section("A font collection, kerning in a code page", 2);
        contents.section("OpenType-CFF fonts, embedded standard fonts", 3);
        showcase::text_pages(*doc);
        showcase::font_collection_page(*doc);
        showcase::opentype_page(*doc);
        contents.end_chapter();
        contents.chapter("Paragraphs");
        showcase::paragraphs_page(*doc);
        contents.end_chapter();
        contents.chapter("Every script");
        contents.section("Right to left", 0);
        contents.section("Indic and South-East Asian scripts", 1);
        showcase::scripts_pages(*doc);
        contents.end_chapter();
        contents.chapter("Encryption");
        showcase::encryption_page(*doc);
        contents.end_chapter();
        contents.chapter("Archives");
        showcase::archive_page(*doc, pdfa);
        contents.end_chapter();
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "showcase: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
