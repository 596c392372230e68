// Helpers shared by the tests: scratch files, running the real readers
// (qpdf, poppler, mupdf) and reading what they print.
#ifndef FOLVANE_TEST_SUPPORT_H
#define FOLVANE_TEST_SUPPORT_H

#include <folvane/exception.h>
#include <folvane/stream_out.h>

#include "foundation/stream_interfaces.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A fresh scratch directory for the running test, removed at process exit.
std::string scratch_dir();
// A path inside scratch_dir().
std::string scratch_path(const std::string& name);

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

struct run_result {
    int status;       // exit status, or -1 when the command could not run
    std::string out;  // standard output and standard error together
};
// Runs a shell command line; arguments must be quoted by the caller (quote()).
run_result run(const std::string& command);
std::string quote(const std::string& arg);

// qpdf --check on a file; returns the empty text when qpdf accepts it, and
// qpdf's report otherwise.
std::string qpdf_problems(const std::string& pdf);

// The file's streams inflated and its objects laid out one per line
// (qpdf --qdf), for looking at content and dictionaries.
std::string qdf_text(const std::string& pdf);

// pdftotext of one page (1-based), or of all pages with page 0.
std::string pdf_text(const std::string& pdf, int page = 0);

// A page rendered by pdftoppm at the given resolution, as RGB pixels.
struct raster {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;
    // The pixel at (x, y), origin top-left, as 0xRRGGBB.
    unsigned pixel(int x, int y) const;
};
raster render_page(const std::string& pdf, int page, int dpi = 72);
// A binary (P6, 8-bit) PPM file, as pdftoppm and mutool write them.
raster read_ppm(const std::string& path);
// The largest difference of a channel between two images, or 256 (more
// than any tolerance) when their sizes differ.
int max_difference(const raster& a, const raster& b);

// The bodies of the indirect objects of a PDF file written by the library,
// by object number: the bytes between "N 0 obj" and "\nendobj".
std::map<int, std::string> pdf_objects(const std::string& pdf);

// An output stream of the library's own kind that keeps what it is given,
// for the writers that take one (the token writer, the subsetter, ...).
class StringSink : public kest::kstd::ISeqStreamOutput {
public:
    void write(const void* data, std::uint32_t n) override
    {
        bytes.append(static_cast<const char*>(data), n);
    }
    std::uint32_t tell() const override { return static_cast<std::uint32_t>(bytes.size()); }
    void flush() override {}
    std::string bytes;
};

// A caller stream that collects what the library writes, recording the size
// of every write call; write_fails and close_fails make the calls throw.
class MemoryStreamOut : public kest::RefCountImpl<kest::StreamOut> {
public:
    void write(const void* data, std::uint32_t n) override;
    void close() override;

    std::string bytes;
    std::vector<std::uint32_t> writes;
    int closes = 0;
    bool write_fails = false;
};

// describe_exception of what f throws, or "" when it returns.
template <class F>
std::string failure(F f)
{
    try {
        f();
    } catch (const kest::exception& e) {
        return kest::describe_exception(e);
    }
    return "";
}

// Runs body(t) for each t in [0, threads), each on a thread of its own;
// the threads start together, so that their work overlaps. Gives what each
// threw (failure's text, "" where it returned), by t.
std::vector<std::string> run_together(int threads, const std::function<void(int)>& body);

}  // namespace testsupport

#endif
