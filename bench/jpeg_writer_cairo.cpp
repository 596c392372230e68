// The other side of bench_jpeg_process: writes the same document with
// cairo and exits, so that its process loads cairo alone. cairo is given a
// blank image surface of the JPEG's size with the file attached as its
// JPEG MIME data and a unique id, which makes its PDF surface embed the
// file unchanged and once, as the library does.
//
//   jpeg_writer_cairo IN.jpg OUT.pdf
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstddef>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

const int k_pages = 100;
const double k_size = 495;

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

}  // namespace

int main(int argc, char** argv)
{
    return argc == 3 ? write_cairo(argv[1], argv[2]) : 2;
}
