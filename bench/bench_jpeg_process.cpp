// The 100-page JPEG document as a whole process, against cairo writing the
// same document, in the same run: each side is a fresh process of its own
// small program (jpeg_writer_library, jpeg_writer_cairo, beside this one),
// linked with its own library only, that writes 100 A4 pages showing one
// JPEG file 495 x 495 pt, embedded once as it is. The wall time counts
// everything from fork to exit: loading the libraries, starting them, the
// work.
//
//   bench_jpeg_process [runs=9] [directory=/tmp]
#include "bench_support.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace benchsupport;

// Wall seconds of one run of this program in the given mode.
double process_seconds(const std::string& program, const std::string& in,
                       const std::string& out)
{
    auto t0 = std::chrono::steady_clock::now();
    pid_t child = fork();
    if (child == 0) {
        execl(program.c_str(), program.c_str(), in.c_str(), out.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double s = seconds_since(t0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "bench_jpeg_process: %s failed\n", program.c_str());
        std::exit(1);
    }
    return s;
}

// The folder this program was started from, with its final slash.
std::string own_folder()
{
    char path[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0)
        return "./";
    const std::string self(path, static_cast<std::size_t>(n));
    return self.substr(0, self.rfind('/') + 1);
}

}  // namespace

int main(int argc, char** argv)
{
    const std::string folder = own_folder();
    const std::string library = folder + "jpeg_writer_library";
    const std::string cairo_writer = folder + "jpeg_writer_cairo";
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
        lib = std::min(lib, process_seconds(library, jpeg, out_lib));
        cairo = std::min(cairo, process_seconds(cairo_writer, jpeg, out_cairo));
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
