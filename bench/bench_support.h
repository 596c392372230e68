// Clocks and memory readings shared by the benchmarks.
#ifndef FOLVANE_BENCH_SUPPORT_H
#define FOLVANE_BENCH_SUPPORT_H

#include <folvane/folvane.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace benchsupport {

inline double seconds_since(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

// User and system CPU time of the process so far.
inline double cpu_seconds()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

// Peak resident set size of the process so far, in kilobytes.
inline long peak_rss_kb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

// Writing 5 to clear_refs resets the peak to the current RSS (Linux).
inline void reset_peak_rss()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// Removes the output of an earlier run, so that every timed run creates its
// file, as a program writing a new report does: truncating last run's file
// would bill the kernel's release of its pages to the library.
inline void remove_output(const char* path)
{
    std::remove(path);
}

// The output file of a benchmark: the path given, or one in /tmp named
// after the benchmark and the process, so that runs at the same time (on a
// shared machine) do not write, measure and remove each other's files.
inline std::string output_path(int argc, char** argv, int index, const char* name)
{
    if (argc > index)
        return argv[index];
    return "/tmp/folvane-bench-" + std::string(name) + "-" + std::to_string(getpid()) + ".pdf";
}

// Size of a file in bytes.
inline long long file_bytes(const char* path)
{
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    return static_cast<long long>(f.tellg());
}

// Keeps what the library writes in memory (for the uncompressed runs).
class CaptureOut : public kest::RefCountImpl<kest::StreamOut> {
public:
    void write(const void* data, std::uint32_t n) override
    {
        bytes.append(static_cast<const char*>(data), n);
    }
    void close() override {}
    std::string bytes;
};

// The data of every stream object of an uncompressed document, in order.
inline std::vector<std::string> stream_data(const std::string& pdf)
{
    std::vector<std::string> contents;
    for (std::size_t at = pdf.find(">>stream\n"); at != std::string::npos;
         at = pdf.find(">>stream\n", at)) {
        at += 9;
        std::size_t end = pdf.find("\nendstream", at);
        contents.push_back(pdf.substr(at, end - at));
        at = end;
    }
    return contents;
}

// Pages of text lines in one text object each: lines[p * per_page + l] is
// line l of page p, set from (x, top) with the given line distance.
inline void write_text_pages(kest::IDocument& doc, kest::IFont* font,
                             const std::vector<std::string>& lines, int pages, int per_page,
                             double x, double top, double leading)
{
    for (int p = 0; p < pages; ++p) {
        doc.page_start(595.3, 841.9);
        kest::ICanvas& c = doc.page().canvas();
        c.text_font(font);
        c.text_start(x, top);
        for (int l = 0; l < per_page; ++l) {
            if (l)
                c.text_translate_line(0, -leading);
            c.text(lines[static_cast<std::size_t>(p * per_page + l)].c_str());
        }
        c.text_end();
        doc.page_end();
    }
}

// One timed run of a text document: a fresh file at path, the font of
// font_spec, write_text_pages with the given layout, finalize, in a
// compression mode (doc.compression).
struct text_run {
    double seconds;
    long peak_growth_kb;
    long long bytes;
};

inline text_run timed_text_document(const char* path, const char* font_spec,
                                    const std::vector<std::string>& lines, int pages, int per_page,
                                    double x, double top, double leading,
                                    const char* compression = "default")
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.compression", compression);
    remove_output(path);
    reset_peak_rss();
    const long base = peak_rss_kb();
    auto t0 = std::chrono::steady_clock::now();
    kest::document_ptr doc = kest::create_file(path, profile.get());
    kest::IFont* font = doc->font_load(font_spec);
    write_text_pages(*doc, font, lines, pages, per_page, x, top, leading);
    doc->finalize_doc();
    const double seconds = seconds_since(t0);
    const long peak = peak_rss_kb();
    doc.reset();
    return text_run{seconds, peak - base, file_bytes(path)};
}

}  // namespace benchsupport

#endif
