// A book with navigation against the same book without it, in the same
// run: 50 chapters of 40 pages of text, contents pages at the front with a
// line per page, and, with navigation, a link on every contents line to a
// destination by id (reserved on the contents page, defined when its page
// starts) and a three-level outline (chapters, sections of ten pages, an
// entry per page). Reports seconds, size and peak memory of both, and how
// finalize scales with the number of entries.
//
//   bench_navigation [pages=2000] [runs=9] [output=/tmp/folvane-bench-nav.pdf]
#include "bench_support.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

const int k_pages_per_chapter = 40;
const int k_pages_per_section = 10;
const int k_lines_per_contents_page = 50;

struct result {
    double seconds;
    double finalize_seconds;
    long peak_growth_kb;
    long long bytes;
};

result run(int pages, bool navigation, const char* path)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    if (navigation)
        profile->set("doc.page_mode", "UseOutlines");
    remove_output(path);
    // What earlier runs freed goes back to the system first, so that the
    // peak's growth is this run's memory.
    malloc_trim(0);
    reset_peak_rss();
    const long base = peak_rss_kb();
    auto t0 = std::chrono::steady_clock::now();
    kest::document_ptr doc = kest::create_file(path, profile.get());
    kest::IFont* heading = doc->font_load("standard;name=Helvetica-Bold;size=16");
    kest::IFont* body = doc->font_load("standard;name=Times-Roman;size=11");
    char text[128];

    // The contents: a line per page, each a link to its page's destination.
    std::vector<int> ids;
    ids.reserve(static_cast<std::size_t>(pages));
    for (int first = 0; first < pages; first += k_lines_per_contents_page) {
        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(body);
        for (int i = first; i < std::min(pages, first + k_lines_per_contents_page); ++i) {
            const double y = 800 - 15 * (i - first);
            std::snprintf(text, sizeof text, "Chapter %d, page %d", i / k_pages_per_chapter + 1,
                          i % k_pages_per_chapter + 1);
            c.text(72, y, text);
            if (navigation) {
                ids.push_back(doc->destination_reserve());
                doc->page().annotation_goto(70, y - 3, 400, 14, ids.back());
            }
        }
        doc->page_end();
    }

    kest::IDocumentOutline* outline = navigation ? &doc->outline() : nullptr;
    for (int i = 0; i < pages; ++i) {
        const int in_chapter = i % k_pages_per_chapter;
        if (outline && in_chapter == 0) {
            if (i)
                outline->level_up(), outline->level_up();
            std::snprintf(text, sizeof text, "Chapter %d", i / k_pages_per_chapter + 1);
            outline->style(2);
            outline->item(text, "mode=Fit");
            outline->style(0);
            outline->level_down();
        } else if (outline && in_chapter % k_pages_per_section == 0) {
            outline->level_up();
        }
        if (outline && in_chapter % k_pages_per_section == 0) {
            std::snprintf(text, sizeof text, "Section %d", in_chapter / k_pages_per_section + 1);
            outline->item(text, "mode=FitH;top=841.9");
            outline->level_down();
        }
        if (navigation)
            doc->destination_define_reserved(ids[static_cast<std::size_t>(i)],
                                             "mode=XYZ;top=841.9");
        doc->page_start(595.3, 841.9);
        if (outline) {
            std::snprintf(text, sizeof text, "Page %d", i + 1);
            outline->item(text);
        }
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(heading);
        std::snprintf(text, sizeof text, "Chapter %d, page %d", i / k_pages_per_chapter + 1,
                      in_chapter + 1);
        c.text(72, 780, text);
        c.text_font(body);
        c.text_start(72, 750);
        for (int l = 0; l < 20; ++l) {
            if (l)
                c.text_translate_line(0, -14);
            c.text("The quick brown fox jumps over the lazy dog, line by line and page by page.");
        }
        c.text_end();
        doc->page_end();
    }
    auto t1 = std::chrono::steady_clock::now();
    doc->finalize_doc();
    const double finalize = seconds_since(t1);
    const double seconds = seconds_since(t0);
    const long peak = peak_rss_kb();
    doc.reset();
    return result{seconds, finalize, peak - base, file_bytes(path)};
}

// On a shared machine other work only ever adds time: the best run counts.
double best(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 9;
    const char* path = argc > 3 ? argv[3] : "/tmp/folvane-bench-nav.pdf";
    try {
        run(200, true, path);  // warm-up
        // Interleaved, so that both books see the same machine.
        std::vector<double> plain_s, nav_s, plain_f, nav_f;
        result plain{}, nav{};
        for (int r = 0; r < runs; ++r) {
            plain = run(pages, false, path);
            nav = run(pages, true, path);
            plain_s.push_back(plain.seconds);
            nav_s.push_back(nav.seconds);
            plain_f.push_back(plain.finalize_seconds);
            nav_f.push_back(nav.finalize_seconds);
        }
        std::printf("%d pages, best of %d runs\n", pages, runs);
        std::printf("%-18s %10s %12s %12s %14s\n", "book", "seconds", "finalize s", "output MB",
                    "peak growth KB");
        std::printf("%-18s %10.4f %12.4f %12.2f %14ld\n", "without navigation", best(plain_s),
                    best(plain_f), plain.bytes / 1e6, plain.peak_growth_kb);
        std::printf("%-18s %10.4f %12.4f %12.2f %14ld\n", "with navigation", best(nav_s),
                    best(nav_f), nav.bytes / 1e6, nav.peak_growth_kb);
        std::printf("navigation adds %.1f %% to the time (target: well under 20 %%)\n",
                    100 * (best(nav_s) / best(plain_s) - 1));

        // Finalize against the number of entries: it should double with them.
        std::printf("%10s %14s %16s\n", "pages", "finalize s", "finalize us/page");
        for (int n : {pages / 2, pages, pages * 2}) {
            std::vector<double> f;
            for (int r = 0; r < runs; ++r)
                f.push_back(run(n, true, path).finalize_seconds);
            std::printf("%10d %14.4f %16.2f\n", n, best(f), best(f) * 1e6 / n);
        }
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::remove(path);
    return 0;
}
