// The showcase: one document that shows what the library can do. Every
// capability added to the library adds its pages here.
//
//   showcase [output.pdf]
#include <folvane/folvane.h>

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
            "info.creator = examples/showcase\n");
        kest::document_ptr doc = kest::create_file(path, profile.get());

        // Paper sizes a report might use: A4 portrait, US Letter, A4
        // landscape, A5.
        const double sizes[][2] = {{595.3, 841.9}, {612, 792}, {841.9, 595.3}, {419.5, 595.3}};
        for (const auto& s : sizes) {
            doc->page_start(s[0], s[1]);
            doc->page_end();
        }
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "showcase: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
