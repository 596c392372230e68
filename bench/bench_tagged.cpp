// A text report, tagged against untagged: the same paragraph layout calls
// on pages of DejaVu Sans, one P per paragraph (paragraphs run over page
// ends), a Document around everything and the page numbers as artifacts,
// written once with doc.tagged=1 and once without (the structure calls then
// do nothing), interleaved in the same run, best of the repetitions. Prints
// the time and size ratios (targets 1.2 and 1.3) and the peak memory growth
// of the tagged document at the page count and at four times it: the
// structure kept in memory must not grow with the pages.
//
//   bench_tagged [pages=1000] [repetitions=5]
#include "bench_support.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace benchsupport;

const double k_width = 595.3, k_height = 841.9;

// Paragraphs of 40 to 120 words from a fixed sequence.
std::string report_text()
{
    static const char* const words[] = {
        "harbour", "quarter", "containers", "the", "ships", "called", "more", "often", "and",
        "stayed", "for", "less", "time", "because", "crane", "lifts", "twice", "as", "many",
        "in", "an", "hour", "costs", "rose", "with", "traffic", "but", "income", "board",
        "plans", "breakwater", "storm", "rebuilt", "higher", "lights", "power", "ferry"};
    const std::size_t n = sizeof words / sizeof words[0];
    std::string text;
    unsigned seed = 7;
    for (int p = 0; p < 60; ++p) {
        const int count = 40 + static_cast<int>(seed % 80);
        for (int w = 0; w < count; ++w) {
            seed = seed * 1103515245u + 12345u;
            text += words[(seed >> 16) % n];
            text += w + 1 < count ? " " : ".\n";
        }
    }
    return text;
}

struct run {
    double seconds;
    long long bytes;
    long rss_kb;
};

// Both sides in object streams too (bench_tagged PAGES REPS objstm).
bool g_object_streams = false;

run write_report(const std::string& text, int pages, bool tagged, const char* path)
{
    remove_output(path);
    reset_peak_rss();
    const long before = peak_rss_kb();
    const auto start = std::chrono::steady_clock::now();
    kest::profile_ptr profile = kest::create_profile_from_string(
        "doc.static_file_id = 1\ninfo.creation_date = 0\ntext.encoding = utf-8\n"
        "info.title = Report\ndoc.lang = en-GB\n");
    profile->set("doc.tagged", tagged ? "1" : "0");
    if (g_object_streams)
        profile->set("doc.object_streams", "1");
    kest::document_ptr doc = kest::create_file(path, profile.get());
    kest::IFont* font = doc->font_load("name=DejaVu Sans;size=10;enc=utf-8");
    kest::IFont* fonts[] = {font};
    kest::ParagraphStyle style;
    style.fonts = fonts;
    style.font_count = 1;
    style.line_height = 13;
    auto layout = kest::create_paragraph_layout(*doc, style);
    std::size_t at = 0;
    for (int page = 0; page < pages; ++page) {
        doc->page_start(k_width, k_height);
        kest::ICanvas& c = doc->page().canvas();
        if (page == 0)
            c.tag_open("Document");
        kest::ParagraphFit fit = layout->draw(c, 72, k_height - 72, k_width - 144,
                                              k_height - 144, text.data() + at,
                                              text.data() + text.size());
        at = fit.complete ? 0 : at + fit.consumed;
        c.artifact_open("type=Pagination;subtype=Footer");
        c.text_font(font);
        c.text(k_width / 2, 40, std::to_string(page + 1).c_str());
        c.artifact_close();
        if (page + 1 == pages) {
            // The rest of the paragraph left open ends it (below the page:
            // what counts is the element closing).
            const std::size_t nl = text.find('\n', at);
            if (!fit.complete && at != 0)
                layout->draw(c, 72, 60, k_width - 144, 1e6, text.data() + at,
                             text.data() + (nl == std::string::npos ? text.size() : nl + 1));
            c.tag_close();
        }
        doc->page_end();
    }
    doc->finalize_doc();
    run r{seconds_since(start), 0, peak_rss_kb() - before};
    r.bytes = file_bytes(path);
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int repetitions = argc > 2 ? std::atoi(argv[2]) : 5;
    g_object_streams = argc > 3 && std::string(argv[3]) == "objstm";
    const std::string text = report_text();
    try {
        run best_plain{1e9, 0, 0}, best_tagged{1e9, 0, 0};
        for (int r = 0; r < repetitions; ++r) {
            run plain = write_report(text, pages, false, "/tmp/folvane-bench-untagged.pdf");
            run tagged = write_report(text, pages, true, "/tmp/folvane-bench-tagged.pdf");
            if (plain.seconds < best_plain.seconds)
                best_plain = plain;
            if (tagged.seconds < best_tagged.seconds)
                best_tagged = tagged;
        }
        run longer = write_report(text, pages * 4, true, "/tmp/folvane-bench-tagged-4x.pdf");
        run longer_plain =
            write_report(text, pages * 4, false, "/tmp/folvane-bench-untagged-4x.pdf");
        std::printf(
            "pages %d: untagged %.3f s %lld bytes, tagged %.3f s %lld bytes; time ratio %.2f "
            "(target 1.2), size ratio %.3f (target %s)\n"
            "peak memory growth: tagged %ld kB at %d pages, %ld kB at %d pages; untagged %ld kB "
            "and %ld kB\n",
            pages, best_plain.seconds, best_plain.bytes, best_tagged.seconds, best_tagged.bytes,
            best_tagged.seconds / best_plain.seconds,
            static_cast<double>(best_tagged.bytes) / static_cast<double>(best_plain.bytes),
            g_object_streams ? "1.15, object streams" : "1.3",
            best_tagged.rss_kb, pages, longer.rss_kb, pages * 4, best_plain.rss_kb,
            longer_plain.rss_kb);
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "bench_tagged: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
