/*
 * Gives tests a temporary directory, file and shell helpers, and ways to inspect a finished PDF.
 * The PDF checks quote the path, pass a command to run and work on the captured output: qpdf for
 * validity and structure, pdftotext for text, pdftoppm for pixels. Rendering goes through a PPM
 * file that is read back into a raster, which can then be probed or compared. Further helpers
 * split raw PDF text into objects, record stream output in memory and start threads together.
 */
#include "support/test_support.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

struct scratch {
    std::string dir;
    scratch()
    {
        // A writable array, because mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/folvane-test-XXXXXX";
        const char* d = mkdtemp(tmpl);
        if (!d)
            throw std::runtime_error("cannot create scratch directory");
        dir = d;
    }
    ~scratch()
    {
        if (!std::getenv("FOLVANE_KEEP_SCRATCH"))
            std::system(("rm -rf " + quote(dir)).c_str());
    }
};

}  // namespace

std::string scratch_dir()
{
    // Created on the first call and shared by the whole process; its destructor removes the
    // directory at normal exit unless FOLVANE_KEEP_SCRATCH is set.
    static scratch s;
    return s.dir;
}

std::string scratch_path(const std::string& name)
{
    return scratch_dir() + "/" + name;
}

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void write_file(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

std::string quote(const std::string& arg)
{
    std::string q = "'";
    for (char c : arg) {
        // Nothing can be escaped inside single quotes, so the string is closed, an escaped quote
        // added and the string reopened: it's becomes 'it'\''s'.
        if (c == '\'')
            q += "'\\''";
        else
            q += c;
    }
    return q + "'";
}

run_result run(const std::string& command)
{
    // Status stays -1 if the shell cannot be started, and is -1 again below if it ends other than
    // by exiting.
    run_result r{-1, {}};
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p)
        return r;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        r.out.append(buf, n);
    int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string qpdf_problems(const std::string& pdf)
{
    run_result r = run("qpdf --check " + quote(pdf));
    // qpdf exits 0 when clean, 3 for warnings only, 2 for errors.
    if (r.status == 0)
        return {};
    // An empty result means no problems, so a silent failure still needs some text.
    return r.out.empty() ? "qpdf failed to run" : r.out;
}

std::string qdf_text(const std::string& pdf)
{
    run_result r = run("qpdf --qdf --object-streams=disable " + quote(pdf) + " -");
    return r.out;
}

std::string pdf_text(const std::string& pdf, int page)
{
    // A page of 0 or less leaves the range out and extracts the whole document.
    std::string range =
        page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page) : "";
    run_result r = run("pdftotext -q -enc UTF-8" + range + " " + quote(pdf) + " -");
    return r.out;
}

unsigned raster::pixel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        throw std::out_of_range("pixel outside the raster");
    // Rows are packed, three bytes per pixel: at width 10, pixel (2, 1) starts at byte 36. The
    // result is 0xRRGGBB.
    size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return (unsigned(rgb[i]) << 16) | (unsigned(rgb[i + 1]) << 8) | rgb[i + 2];
}

int max_difference(const raster& a, const raster& b)
{
    // 256 is more than two bytes can differ by, so a size mismatch exceeds every real difference.
    if (a.width != b.width || a.height != b.height || a.rgb.size() != b.rgb.size())
        return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

raster read_ppm(const std::string& path)
{
    std::string ppm = read_file(path);
    // Binary PPM: "P6\n<w> <h>\n<max>\n" then the samples.
    std::istringstream in(ppm);
    std::string magic;
    int maxval = 0;
    raster out;
    in >> magic >> out.width >> out.height >> maxval;
    // Takes exactly one whitespace byte after the maximum; skipping more could swallow samples
    // that look like whitespace.
    in.get();
    if (magic != "P6" || maxval != 255)
        throw std::runtime_error("unexpected PPM from " + path);
    size_t n = static_cast<size_t>(out.width) * out.height * 3;
    out.rgb.resize(n);
    in.read(reinterpret_cast<char*>(out.rgb.data()), static_cast<std::streamsize>(n));
    return out;
}

raster render_page(const std::string& pdf, int page, int dpi)
{
    std::string base = pdf + ".p" + std::to_string(page);
    // With -singlefile pdftoppm adds no page number to the name, so page 2 of a.pdf lands in
    // a.pdf.p2.ppm.
    std::string cmd = "pdftoppm -singlefile -r " + std::to_string(dpi) + " -f " +
                      std::to_string(page) + " -l " + std::to_string(page) + " " + quote(pdf) +
                      " " + quote(base);
    run_result r = run(cmd);
    if (r.status != 0)
        throw std::runtime_error("pdftoppm failed: " + r.out);
    return read_ppm(base + ".ppm");
}

}  // namespace testsupport

#include "foundation/messages.h"

#include <regex>

namespace testsupport {

std::map<int, std::string> pdf_objects(const std::string& pdf)
{
    std::map<int, std::string> out;
    static const std::regex header("(\\d+) 0 obj");
    auto begin = std::sregex_iterator(pdf.begin(), pdf.end(), header);
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        std::size_t start = static_cast<std::size_t>(it->position() + it->length());
        std::size_t end = pdf.find("\nendobj", start);
        if (end == std::string::npos)
            break;
        // Only object headers at the start of a line count.
        if (it->position() > 0 && pdf[static_cast<std::size_t>(it->position()) - 1] != '\n')
            continue;
        // A number defined twice keeps its last body, as after an incremental update. Only
        // generation 0 headers match.
        out[std::stoi((*it)[1].str())] = pdf.substr(start, end - start);
    }
    return out;
}

void MemoryStreamOut::write(const void* data, std::uint32_t n)
{
    // Throws before recording anything, so bytes and writes hold successful calls only.
    if (write_fails)
        throw kest::exception_io_error(kest::msg_cannot_write_file());
    bytes.append(static_cast<const char*>(data), n);
    writes.push_back(n);
}

void MemoryStreamOut::close()
{
    ++closes;
}

std::vector<std::string> run_together(int threads, const std::function<void(int)>& body)
{
    std::vector<std::string> failures(threads);
    std::atomic<int> ready{0};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        running.emplace_back([&, t] {
            ready.fetch_add(1);
            // Holds each thread until all have started, so the bodies overlap as much as possible.
            while (ready.load() < threads)
                std::this_thread::yield();
            // Each thread writes only its own slot of a vector that is never resized, so no lock
            // is needed.
            failures[t] = failure([&] { body(t); });
        });
    }
    for (std::thread& th : running)
        th.join();
    return failures;
}

}  // namespace testsupport
