// The 100-page JPEG document as a whole process, against cairo writing the
// same document, in the same run: each side is a fresh process (this
// program run again with "library" or "cairo") that writes 100 A4 pages
// showing one JPEG file 495 x 495 pt, embedded once as it is. The wall time
// counts everything from fork to exit: loading the libraries, starting
// them, the work. cairo is given a blank image surface of the JPEG's size
// with the file attached as its JPEG MIME data and a unique id, which makes
// its PDF surface embed the file unchanged and once, as the library does.
//
//   bench_jpeg_process [runs=9] [directory=/tmp]
//   bench_jpeg_process library|cairo IN.jpg OUT.pdf
#include "bench_support.h"

#include <folvane/folvane.h>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace benchsupport;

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

// The width and height from the JPEG's first SOFn marker.
bool jpeg_size(const std::vector<unsigned char>& d, int& w, int& h)
{
    std::size_t i = 2;
    while (i + 9 < d.size()) {
        if (d[i] != 0xFF)
            return false;
        const unsigned m = d[i + 1];
        const std::size_t len = (d[i + 2] << 8) | d[i + 3];
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            h = (d[i + 5] << 8) | d[i + 6];
            w = (d[i + 7] << 8) | d[i + 8];
            return true;
        }
        i += 2 + len;
    }
    return false;
}

int write_cairo(const char* in, const char* out)
{
    std::ifstream f(in, std::ios::binary);
    auto* data = new std::vector<unsigned char>((std::istreambuf_iterator<char>(f)),
                                                std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    if (!jpeg_size(*data, w, h))
        return 1;
    cairo_surface_t* pdf = cairo_pdf_surface_create(out, 595.3, 841.9);
    cairo_t* cr = cairo_create(pdf);
    cairo_surface_t* img = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_surface_set_mime_data(
        img, CAIRO_MIME_TYPE_JPEG, data->data(), data->size(),
        [](void* p) { delete static_cast<std::vector<unsigned char>*>(p); }, data);
    static const unsigned char id[] = "folvane-bench-jpeg";
    cairo_surface_set_mime_data(img, CAIRO_MIME_TYPE_UNIQUE_ID, id, sizeof id - 1, nullptr,
                                nullptr);
    for (int p = 0; p < k_pages; ++p) {
        cairo_save(cr);
        cairo_translate(cr, 50, 841.9 - 173 - k_size);
        cairo_scale(cr, k_size / w, k_size / h);
        cairo_set_source_surface(cr, img, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_show_page(cr);
    }
    cairo_surface_destroy(img);
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    const bool ok = cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(pdf);
    return ok ? 0 : 1;
}

// Wall seconds of one run of this program in the given mode.
double process_seconds(const char* self, const char* mode, const std::string& in,
                       const std::string& out)
{
    auto t0 = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        execl(self, self, mode, in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double s = seconds_since(t0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_jpeg_process: the %s run failed\n", mode);
        std::exit(1);
    }
    return s;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "library") == 0)
        return write_library(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "cairo") == 0)
        return write_cairo(argv[2], argv[3]);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string dir = argc > 2 ? argv[2] : "/tmp";
    const std::string ppm = dir + "/folvane-bench-jpeg-input.ppm";
    const std::string jpeg = dir + "/folvane-bench-jpeg-input.jpg";
    {
        // 1024 x 1024, a gradient with noise, as bench_images makes.
        std::ofstream f(ppm, std::ios::binary);
        f << "P6\n1024 1024\n255\n";
        unsigned seed = 24;
        for (int y = 0; y < 1024; ++y)
            for (int x = 0; x < 1024; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int noise = static_cast<int>((seed >> 16) % 24);
                const char px[3] = {char((x / 4 + noise) & 255), char((y / 4 + noise) & 255),
                                    char(((x + y) / 8 + noise) & 255)};
                f.write(px, 3);
            }
    }
    const std::string cjpeg = "cjpeg -quality 85 -outfile '" + jpeg + "' '" + ppm + "'";
    if (std::system(cjpeg.c_str()) != 0) {
        std::fprintf(stderr, "bench_jpeg_process: cjpeg failed (libjpeg-turbo-progs)\n");
        return 1;
    }
    const std::string out_lib = dir + "/folvane-bench-jpeg-library.pdf";
    const std::string out_cairo = dir + "/folvane-bench-jpeg-cairo.pdf";
    double lib = 1e30, cairo = 1e30;
    for (int r = 0; r < runs; ++r) {
        lib = std::min(lib, process_seconds(argv[0], "library", jpeg, out_lib));
        cairo = std::min(cairo, process_seconds(argv[0], "cairo", jpeg, out_cairo));
    }
    std::printf("100 pages of one JPEG, whole process, best of %d (interleaved):\n", runs);
    std::printf("  library %.4f s, %.3f MB\n", lib, file_bytes(out_lib.c_str()) / 1e6);
    std::printf("  cairo   %.4f s, %.3f MB  (cairo %s)\n", cairo,
                file_bytes(out_cairo.c_str()) / 1e6, cairo_version_string());
    std::printf("  library / cairo: %.3f (target 0.6 at most)\n", lib / cairo);
    std::remove(ppm.c_str());
    std::remove(jpeg.c_str());
    std::remove(out_lib.c_str());
    std::remove(out_cairo.c_str());
    return 0;
}
