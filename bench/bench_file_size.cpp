// The file size options against the default output, in the same run and
// on the same machine: doc.object_streams=1, and doc.decimals=2 with object
// streams, for the text report (60 lines of Helvetica a page), the vector
// document (400 shapes a page) and the navigation book (contents pages with
// a link per page, an outline of chapters, sections and pages). Reports
// seconds (best of the runs, interleaved) and bytes of each.
//
//   bench_file_size [pages=1000] [runs=3] [output=/tmp/folvane-bench-size-PID.pdf, kept
//                   when given]
//   bench_file_size rss PAGES   one text report of PAGES pages in the default
//                               profile; prints the whole process's peak
//                               resident memory
#include "bench_support.h"
#include "bench_workloads.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

using namespace benchsupport;

// Measures each workload under each variant and prints both size and time relative to the default.
// A workload is a plain function that fills an already open document, so run_once can treat the
// three alike: it builds a fresh profile from a variant, removes the old output, times the
// document from creation to release, then reads the file's size. main repeats this over runs and
// variants and keeps one best record per variant. Runs share one output path, so a size has to be
// read before the next run starts.
struct variant {
    const char* name;
    const char* object_streams;
    const char* decimals;
};
// Order matters: entry 0 is the baseline that the ratios in main divide by, and also the profile
// of the rss mode. The loops in main count to 3, as does their array of results, so a new entry
// needs those changed too.
const variant k_variants[] = {
    {"default", "0", "5"},
    {"object_streams=1", "1", "5"},
    {"+ decimals=2", "1", "2"},
};

kest::profile_ptr profile_of(const variant& v)
{
    // The creation date is the same fixed value for each variant, which keeps it from adding a
    // difference in size of its own.
    kest::profile_ptr p = kest::create_profile();
    p->set("info.creation_date", "0");
    p->set("doc.object_streams", v.object_streams);
    p->set("doc.decimals", v.decimals);
    return p;
}

void text_report(kest::IDocument& doc, int pages)
{
    kest::IFont* font = doc.font_load("standard;name=Helvetica;size=10");
    for (int p = 0; p < pages; ++p) {
        doc.page_start(k_a4_width, k_a4_height);
        kest::ICanvas& c = doc.page().canvas();
        c.text_font(font);
        c.text_start(50, 800);
        for (int l = 0; l < k_report_lines; ++l) {
            // The first line stands where text_start put it, and each later one moves 12.5 down
            // from the line before. With 60 lines the last is at 800 - 59 * 12.5 = 62.5, still on
            // the page.
            if (l)
                c.text_translate_line(0, -12.5);
            c.text(report_line(p, l).c_str());
        }
        c.text_end();
        doc.page_end();
    }
}

void vector_document(kest::IDocument& doc, int pages)
{
    // The generator lives across pages, so its state runs on from one page to the next. A new one
    // starts with each document, which gives the variants the same shapes to write. Making the
    // shapes falls inside the measured time.
    Shapes rnd;
    std::vector<Shape> page;
    for (int i = 0; i < pages; ++i) {
        make_page(rnd, page);
        doc.page_start(k_a4_width, k_a4_height);
        draw_page(doc.page().canvas(), page.data(), page.data() + page.size());
        doc.page_end();
    }
}

// As bench_navigation's book: 50 lines of contents a page, each a link to
// a destination reserved there; chapters of 40 pages, sections of 10, an
// outline entry per page.
void navigation_book(kest::IDocument& doc, int pages)
{
    kest::IFont* heading = doc.font_load("standard;name=Helvetica-Bold;size=16");
    kest::IFont* body = doc.font_load("standard;name=Times-Roman;size=11");
    char text[128];
    // Indexed by page number: the contents loop appends one reserved destination per page, and the
    // second loop defines them in the same order.
    std::vector<int> ids;
    for (int first = 0; first < pages; first += 50) {
        doc.page_start(k_a4_width, k_a4_height);
        kest::ICanvas& c = doc.page().canvas();
        c.text_font(body);
        for (int i = first; i < std::min(pages, first + 50); ++i) {
            // Lines go down from 800 in steps of 15, so the fiftieth is at 800 - 15 * 49 = 65.
            const double y = 800 - 15 * (i - first);
            std::snprintf(text, sizeof text, "Chapter %d, page %d", i / 40 + 1, i % 40 + 1);
            c.text(72, y, text);
            ids.push_back(doc.destination_reserve());
            // The link refers to a page that has not been written yet, which is why the
            // destination is reserved here and defined later. The rectangle starts 3 below the
            // baseline, to take in descenders.
            doc.page().annotation_goto(70, y - 3, 400, 14, ids.back());
        }
        doc.page_end();
    }
    kest::IDocumentOutline& outline = doc.outline();
    for (int i = 0; i < pages; ++i) {
        const int in_chapter = i % 40;
        if (in_chapter == 0) {
            // A finished chapter leaves the outline two levels down, one for the chapter and one
            // for its last section. Both are closed before the next chapter's entry; page 0 has
            // nothing to close.
            if (i)
                outline.level_up(), outline.level_up();
            std::snprintf(text, sizeof text, "Chapter %d", i / 40 + 1);
            outline.item(text, "mode=Fit");
            outline.level_down();
        } else if (in_chapter % 10 == 0) {
            // Closes the previous section, so that the new one becomes its sibling and not its
            // child.
            outline.level_up();
        }
        // Also true for the first page of a chapter, so a chapter opens with its Section 1. Page
        // index 50 has in_chapter 10 and starts Section 2 of Chapter 2.
        if (in_chapter % 10 == 0) {
            std::snprintf(text, sizeof text, "Section %d", in_chapter / 10 + 1);
            outline.item(text, "mode=FitH;top=841.9");
            outline.level_down();
        }
        doc.destination_define_reserved(ids[static_cast<std::size_t>(i)], "mode=XYZ;top=841.9");
        doc.page_start(k_a4_width, k_a4_height);
        std::snprintf(text, sizeof text, "Page %d", i + 1);
        outline.item(text);
        kest::ICanvas& c = doc.page().canvas();
        c.text_font(heading);
        std::snprintf(text, sizeof text, "Chapter %d, page %d", i / 40 + 1, in_chapter + 1);
        c.text(72, 780, text);
        c.text_font(body);
        c.text_start(72, 750);
        for (int l = 0; l < 20; ++l) {
            if (l)
                c.text_translate_line(0, -14);
            c.text("The quick brown fox jumps over the lazy dog, line by line and page by page.");
        }
        c.text_end();
        doc.page_end();
    }
}

typedef void (*workload)(kest::IDocument&, int);

// The huge starting time lets the first real run replace it through std::min.
struct measured {
    double seconds = 1e30;
    long long bytes = 0;
};

measured run_once(workload w, int pages, const variant& v, const char* path)
{
    kest::profile_ptr p = profile_of(v);
    remove_output(path);
    auto t0 = std::chrono::steady_clock::now();
    {
        // The inner scope makes the document's release part of the measured time, and has it done
        // before the file's size is read.
        kest::document_ptr doc = kest::create_file(path, p.get());
        w(*doc, pages);
        doc->finalize_doc();
    }
    measured m;
    m.seconds = seconds_since(t0);
    m.bytes = file_bytes(path);
    return m;
}

}  // namespace

int main(int argc, char** argv)
{
    try {
        if (argc > 2 && std::strcmp(argv[1], "rss") == 0) {
            const int pages = std::atoi(argv[2]);
            const std::string path = output_path(argc, argv, 3, "rss");
            measured m = run_once(text_report, pages, k_variants[0], path.c_str());
            struct rusage ru;
            // The peak covers the whole life of the process, hence a single document in this mode.
            // Linux reports it in kilobytes, so dividing by 1024 gives megabytes.
            getrusage(RUSAGE_SELF, &ru);
            std::printf("text report, %d pages: %.3f s, %.3f MB, peak resident %.1f MB (process)\n",
                        pages, m.seconds, m.bytes / 1e6, ru.ru_maxrss / 1024.0);
            std::remove(path.c_str());
            return 0;
        }
        const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
        // At least one run, or the results would keep their starting values.
        const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
        const std::string output = output_path(argc, argv, 3, "size");
        const struct {
            const char* name;
            workload w;
        } workloads[] = {{"text report", text_report},
                         {"vector document", vector_document},
                         {"navigation book", navigation_book}};
        std::printf("%-16s %-18s %10s %12s %10s %10s   (%d pages, best of %d)\n", "document",
                    "profile", "seconds", "bytes", "size", "time", pages, runs);
        for (const auto& wl : workloads) {
            measured best[3];
            // Variants alternate within a run, so a slow spell of the machine tends to touch all
            // three and not just one.
            for (int r = 0; r < runs; ++r)
                for (int v = 0; v < 3; ++v) {
                    measured m = run_once(wl.w, pages, k_variants[v], output.c_str());
                    // Time takes the minimum over the runs; the size is simply that of the latest
                    // run.
                    best[v].seconds = std::min(best[v].seconds, m.seconds);
                    best[v].bytes = m.bytes;
                }
            for (int v = 0; v < 3; ++v)
                std::printf("%-16s %-18s %10.3f %12lld %10.3f %10.3f\n", wl.name,
                            k_variants[v].name, best[v].seconds, best[v].bytes,
                            double(best[v].bytes) / double(best[0].bytes),
                            best[v].seconds / best[0].seconds);
        }
        // A path given is kept: the last file written (the book, packed).
        if (argc <= 3)
            std::remove(output.c_str());
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
