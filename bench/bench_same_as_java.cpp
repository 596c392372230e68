// The C++ side of the Java benchmark (bench/java/JavaBench.java): the text
// report and the vector document with exactly the calls the Java program
// makes through the binding (text as UTF-8, as Java strings arrive), each timed best of repetitions
// after a warm-up, one line per document and output: through create_file,
// and through create_stream into a StreamOut of the program's own that
// writes the blocks through a 64 KiB stdio buffer into a file, as the Java
// side's OutputStream goes through a 64 KiB BufferedOutputStream:
//   text <seconds> <bytes>
//   vector <seconds> <bytes>
//   text-stream <seconds> <bytes>
//   vector-stream <seconds> <bytes>
//
//   bench_same_as_java pages repetitions output-directory
#include "bench_support.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

// The generator of JavaBench.Shapes, step for step.
struct Generator {
    // The fixed seed makes each new Generator repeat the same sequence, so the shapes do not
    // differ between runs.
    unsigned long long state = 42;
    // Advances the state modulo 2^64 by unsigned wraparound, then scales its top 53 bits, as many
    // as a double holds exactly, to a fraction from 0 to below 1. With lo 20 and hi 575, a
    // fraction of 0.5 gives 297.5.
    double next(double lo, double hi)
    {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
    }
};

// A caller's output: the document's blocks into a buffered file.
class FileStreamOut : public kest::RefCountImpl<kest::StreamOut> {
public:
    explicit FileStreamOut(const char* path) : file_(std::fopen(path, "wb"))
    {
        if (!file_)
            throw std::runtime_error(std::string("cannot open ") + path);
        std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    }
    ~FileStreamOut() override
    {
        if (file_)
            std::fclose(file_);
    }
    void write(const void* data, std::uint32_t n) override
    {
        if (std::fwrite(data, 1, n, file_) != n)
            throw std::runtime_error("write failed");
    }
    void close() override
    {
        int failed = std::fclose(file_);
        file_ = nullptr;
        if (failed)
            throw std::runtime_error("close failed");
    }

private:
    std::FILE* file_;
};

// The document over a file or over the caller's stream; stream keeps the
// latter alive as long as the document.
kest::document_ptr open(const char* path, bool to_stream, kest::IProfile* profile,
                        boost::intrusive_ptr<FileStreamOut>& stream)
{
    if (!to_stream)
        return kest::create_file(path, profile);
    stream.reset(new FileStreamOut(path));
    return kest::create_stream(stream.get(), profile);
}

void text_document(const char* path, bool to_stream, int pages,
                   const std::vector<std::string>& lines)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    // What the Java binding does for every text: it arrives as UTF-8 and is
    // converted to the font's code page.
    profile->set("text.encoding", "utf-8");
    boost::intrusive_ptr<FileStreamOut> stream;
    kest::document_ptr doc = open(path, to_stream, profile.get(), stream);
    kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10");
    for (int p = 0; p < pages; ++p) {
        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(font);
        c.text_start(50, 800);
        for (int l = 0; l < 60; ++l) {
            if (l)
                c.text_translate_line(0, -12.5);
            c.text(lines[static_cast<std::size_t>(p * 60 + l)].c_str());
        }
        c.text_end();
        doc->page_end();
    }
    doc->finalize_doc();
}

void vector_document(const char* path, bool to_stream, int pages, const std::vector<double>& v)
{
    static const unsigned dashes[][4] = {{3, 2}, {6, 3}, {1, 1}, {8, 2, 2, 2}};
    static const unsigned dash_sizes[] = {2, 2, 2, 4};
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    boost::intrusive_ptr<FileStreamOut> stream;
    kest::document_ptr doc = open(path, to_stream, profile.get(), stream);
    std::size_t k = 0;
    for (int p = 0; p < pages; ++p) {
        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        for (int i = 0; i < 400; ++i, k += 8) {
            const double* s = &v[k];
            c.line_width(s[0]);
            unsigned dash = static_cast<unsigned>(s[1]);
            if (dash == 4)
                c.line_dash(nullptr, 0, 0);
            else
                c.line_dash(dashes[dash], dash_sizes[dash], static_cast<unsigned>(s[2]));
            switch (i % 4) {
                case 0:
                    c.move_to(s[3], s[4]);
                    c.line_to(s[5], s[6]);
                    c.path_paint("s");
                    break;
                case 1:
                    c.rectangle(s[3], s[4], s[5], s[6]);
                    c.path_paint(s[7] < 0.5 ? "fs" : "s");
                    break;
                case 2:
                    c.circle(s[3], s[4], s[5]);
                    c.path_paint(s[7] < 0.5 ? "f" : "s");
                    break;
                default:
                    c.move_to(s[3], s[4]);
                    c.bezier_to(s[3], s[4], s[5], s[6], s[7], s[3]);
                    c.path_paint("s");
                    break;
            }
        }
        doc->page_end();
    }
    doc->finalize_doc();
}

// Calls f once more than repetitions and leaves the last run's file in place, so that main can
// read its size. With repetitions at 0 or below the result stays 1e30.
template <class F>
double best_of(int repetitions, const char* path, F f)
{
    f();  // warm-up
    double best = 1e30;
    for (int r = 0; r < repetitions; ++r) {
        // Deleting comes before the clock starts, so its cost is not counted.
        remove_output(path);
        auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, seconds_since(t0));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string dir = argc > 3 ? argv[3] : "/tmp";
    try {
        std::vector<std::string> lines;
        char buf[160];
        for (int p = 0; p < pages; ++p)
            for (int l = 0; l < 60; ++l) {
                std::snprintf(buf, sizeof buf,
                              "%05d-%02d  Account statement line with amount %d.%02d EUR, "
                              "reference AB%07d, status ok",
                              p, l, (p * 61 + l) / 7, (p * 61 + l) % 100, p * 100 + l);
                lines.push_back(buf);
            }
        Generator g;
        std::vector<double> shapes;
        for (int i = 0; i < pages * 400; ++i) {
            shapes.push_back(g.next(0.25, 4));
            shapes.push_back(static_cast<double>(static_cast<int>(g.next(0, 5))));
            shapes.push_back(static_cast<double>(static_cast<int>(g.next(0, 3))));
            for (int k = 0; k < 4; ++k)
                shapes.push_back(g.next(20, 575));
            shapes.push_back(g.next(0, 1));
        }
        const std::string text_path = dir + "/folvane-bench-cpp-text.pdf";
        const std::string vector_path = dir + "/folvane-bench-cpp-vector.pdf";
        for (bool to_stream : {false, true}) {
            const char* suffix = to_stream ? "-stream" : "";
            double t = best_of(repetitions, text_path.c_str(),
                               [&] { text_document(text_path.c_str(), to_stream, pages, lines); });
            std::printf("text%s %.4f %lld\n", suffix, t, file_bytes(text_path.c_str()));
            double v = best_of(repetitions, vector_path.c_str(), [&] {
                vector_document(vector_path.c_str(), to_stream, pages, shapes);
            });
            std::printf("vector%s %.4f %lld\n", suffix, v, file_bytes(vector_path.c_str()));
        }
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
