// Writes documents of images and reports seconds, output size and peak
// memory of each:
//   - a 1024 x 1024 RGB 8-bit PNG (a gradient with noise), loaded once and
//     drawn 495 x 495 pt on each of 100 pages;
//   - the same pixels as a quality-85 JPEG (made by cjpeg), on 100 pages;
//   - a 3200 x 4800 RGBA 8-bit PNG (61 MB decoded) on one page.
// The inputs are made by the benchmark with libpng. In the same run it
// measures the floor of the PNG documents: libpng decoding the file once
// and zlib compressing its samples at the default level, as the image
// XObject must; the ratio says what the library adds on top. The JPEG
// document's floor is copying the file into the output.
//
// Each measurement is repeated and the best run counts: the machine is
// shared, and other work only ever adds time.
//
//   bench_images [repetitions=3] [directory=/tmp]
#include "bench_support.h"

#include <folvane/folvane.h>

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

// A small deterministic generator, so every run makes the same pixels.
class Noise {
public:
    int next(int span)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state_ >> 33) % static_cast<unsigned>(span)) - span / 2;
    }

private:
    unsigned long long state_ = 7;
};

unsigned char clamp(int v)
{
    return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Row y of a gradient with noise of the given span, channels per pixel.
void make_row(std::vector<unsigned char>& row, unsigned width, unsigned y, unsigned height,
              int channels, int span, Noise& noise)
{
    row.resize(std::size_t(width) * channels);
    for (unsigned x = 0; x < width; ++x) {
        unsigned char* p = &row[std::size_t(x) * channels];
        p[0] = clamp(int(255.0 * x / width) + noise.next(span));
        p[1] = clamp(int(255.0 * y / height) + noise.next(span));
        p[2] = clamp(int(255.0 * (x + y) / (width + height)) + noise.next(span));
        if (channels == 4)
            p[3] = clamp(128 + int(127.0 * x / width) + noise.next(span));
    }
}

bool write_png(const std::string& path, unsigned width, unsigned height, int channels, int span)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    Noise noise;
    std::vector<unsigned char> row;
    for (unsigned y = 0; y < height; ++y) {
        make_row(row, width, y, height, channels, span, noise);
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

// The same pixels as a binary PPM, for cjpeg.
bool write_ppm(const std::string& path, unsigned width, unsigned height, int span)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    std::fprintf(f, "P6\n%u %u\n255\n", width, height);
    Noise noise;
    std::vector<unsigned char> row;
    for (unsigned y = 0; y < height; ++y) {
        make_row(row, width, y, height, 3, span, noise);
        std::fwrite(row.data(), 1, row.size(), f);
    }
    return std::fclose(f) == 0;
}

struct run_result {
    double seconds;
    long peak_growth_kb;
    long long bytes;
};

// A document of pages pages, each showing the image of file at w x h pt.
run_result timed_document(const std::string& out, const std::string& file, int pages, double w,
                          double h)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    remove_output(out.c_str());
    reset_peak_rss();
    const long base = peak_rss_kb();
    auto t0 = std::chrono::steady_clock::now();
    {
        kest::document_ptr doc = kest::create_file(out.c_str(), profile.get());
        kest::IImage* img = doc->image_load_file(file.c_str());
        const double sx = w / (img->width() * 72 / img->dpi_x());
        const double sy = h / (img->height() * 72 / img->dpi_y());
        for (int p = 0; p < pages; ++p) {
            doc->page_start(595.3, 841.9);
            doc->page().canvas().scaled_image(img, 50, 173, sx, sy);
            doc->page_end();
        }
        doc->finalize_doc();
    }
    const double seconds = seconds_since(t0);
    return run_result{seconds, peak_rss_kb() - base, file_bytes(out.c_str())};
}

// The floor of a PNG document: decode the file with libpng once, row by
// row, and compress the color samples (and the alpha, when there is one)
// with zlib at the default level. Returns seconds.
double png_floor(const std::string& file)
{
    auto t0 = std::chrono::steady_clock::now();
    FILE* f = std::fopen(file.c_str(), "rb");
    if (!f)
        return 0;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    z_stream color{}, alpha{};
    deflateInit(&color, Z_DEFAULT_COMPRESSION);
    deflateInit(&alpha, Z_DEFAULT_COMPRESSION);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(f);
        return 0;
    }
    png_init_io(png, f);
    png_read_info(png, info);
    const unsigned width = png_get_image_width(png, info);
    const unsigned height = png_get_image_height(png, info);
    const int channels = png_get_channels(png, info);
    std::vector<unsigned char> row(png_get_rowbytes(png, info)), rgb(std::size_t(width) * 3),
        a(width), out(1 << 16);
    auto feed = [&](z_stream& z, unsigned char* data, std::size_t n, int flush) {
        z.next_in = data;
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
        } while (z.avail_out == 0);
    };
    for (unsigned y = 0; y < height; ++y) {
        png_read_row(png, row.data(), nullptr);
        if (channels == 4) {
            for (unsigned x = 0; x < width; ++x) {
                std::copy(&row[x * 4], &row[x * 4 + 3], &rgb[x * 3]);
                a[x] = row[x * 4 + 3];
            }
            feed(color, rgb.data(), rgb.size(), Z_NO_FLUSH);
            feed(alpha, a.data(), a.size(), Z_NO_FLUSH);
        } else {
            feed(color, row.data(), row.size(), Z_NO_FLUSH);
        }
    }
    png_read_end(png, nullptr);
    feed(color, nullptr, 0, Z_FINISH);
    feed(alpha, nullptr, 0, Z_FINISH);
    deflateEnd(&color);
    deflateEnd(&alpha);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return seconds_since(t0);
}

// The floor of a JPEG document: the file copied into a new output file.
double copy_floor(const std::string& file, const std::string& out)
{
    remove_output(out.c_str());
    auto t0 = std::chrono::steady_clock::now();
    FILE* in = std::fopen(file.c_str(), "rb");
    FILE* o = std::fopen(out.c_str(), "wb");
    if (!in || !o)
        return 0;
    char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, in)) > 0)
        std::fwrite(buf, 1, n, o);
    std::fclose(in);
    std::fclose(o);
    return seconds_since(t0);
}

void report(const char* name, const run_result& r, double floor_seconds, const char* floor_name)
{
    std::printf("%-28s %8.3f s %10.2f MB %9.1f MB peak growth   %s %.3f s, ratio %.2f\n", name,
                r.seconds, r.bytes / 1e6, r.peak_growth_kb / 1024.0, floor_name, floor_seconds,
                floor_seconds > 0 ? r.seconds / floor_seconds : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    const int reps = argc > 1 ? std::atoi(argv[1]) : 3;
    const std::string dir = argc > 2 ? argv[2] : "/tmp";
    const std::string png_file = dir + "/folvane-bench-1024.png";
    const std::string ppm_file = dir + "/folvane-bench-1024.ppm";
    const std::string jpeg_file = dir + "/folvane-bench-1024.jpg";
    const std::string large_file = dir + "/folvane-bench-3200x4800.png";
    if (!write_png(png_file, 1024, 1024, 3, 24) || !write_ppm(ppm_file, 1024, 1024, 24) ||
        !write_png(large_file, 3200, 4800, 4, 6)) {
        std::fprintf(stderr, "bench_images: cannot write the inputs in %s\n", dir.c_str());
        return 1;
    }
    const std::string cjpeg = "cjpeg -quality 85 -outfile '" + jpeg_file + "' '" + ppm_file + "'";
    if (std::system(cjpeg.c_str()) != 0) {
        std::fprintf(stderr, "bench_images: cjpeg failed (libjpeg-turbo-progs)\n");
        return 1;
    }
    std::printf("inputs: %s %.2f MB, %s %.2f MB, %s %.2f MB\n", png_file.c_str(),
                file_bytes(png_file.c_str()) / 1e6, jpeg_file.c_str(),
                file_bytes(jpeg_file.c_str()) / 1e6, large_file.c_str(),
                file_bytes(large_file.c_str()) / 1e6);

    try {
        run_result best[3] = {{1e9, 0, 0}, {1e9, 0, 0}, {1e9, 0, 0}};
        double floors[3] = {1e9, 1e9, 1e9};
        const std::string out = dir + "/folvane-bench-images.pdf";
        for (int r = 0; r < reps; ++r) {
            const run_result runs[3] = {timed_document(out, png_file, 100, 495, 495),
                                        timed_document(out, jpeg_file, 100, 495, 495),
                                        timed_document(out, large_file, 1, 495, 742.5)};
            const double f[3] = {png_floor(png_file), copy_floor(jpeg_file, out),
                                 png_floor(large_file)};
            for (int i = 0; i < 3; ++i) {
                if (runs[i].seconds < best[i].seconds)
                    best[i] = runs[i];
                floors[i] = std::min(floors[i], f[i]);
            }
        }
        report("PNG 1024x1024, 100 pages", best[0], floors[0], "libpng+zlib re-encode");
        report("JPEG 1024x1024, 100 pages", best[1], floors[1], "file copy floor");
        report("PNG RGBA 3200x4800, 1 page", best[2], floors[2], "libpng+zlib re-encode");
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "bench_images: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
