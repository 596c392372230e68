// Built outside the project's build, against include/ and libfolvane.so
// alone, the way a user's program is.
#include <folvane/folvane.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("info.title", "Seven pages");
        kest::document_ptr doc = kest::create_file(argv[1], profile.get());
        for (int i = 0; i < 7; ++i) {
            doc->page_start(595.3, 841.9);
            doc->page_end();
        }
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    return 0;
}
