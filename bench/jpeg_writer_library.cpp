// One side of bench_jpeg_process: writes the 100-page JPEG document with
// the library and exits, so that its process loads the library alone.
//
//   jpeg_writer_library IN.jpg OUT.pdf
#include <folvane/folvane.h>

#include <cstdio>

namespace {

const int k_pages = 100;
const double k_size = 495;

int write_library(const char* in, const char* out)
{
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("info.creation_date", "0");
        kest::document_ptr doc = kest::create_file(out, profile.get());
        kest::IImage* img = doc->image_load_file(in);
        const double sx = k_size / (img->width() * 72 / img->dpi_x());
        const double sy = k_size / (img->height() * 72 / img->dpi_y());
        for (int p = 0; p < k_pages; ++p) {
            doc->page_start(595.3, 841.9);
            doc->page().canvas().scaled_image(img, 50, 173, sx, sy);
            doc->page_end();
        }
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    return argc == 3 ? write_library(argv[1], argv[2]) : 2;
}
