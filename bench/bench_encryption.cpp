// What encryption costs: the 1000-page text report and the 1000-page vector
// document of bench_text_report and bench_vector_pages, written unencrypted,
// with RC4-128 and with AES-128 in the same run (all at PDF 1.6, so that
// only the encryption differs). The cipher runs once over bytes that are
// already compressed; the target is at most 10 % on top of the unencrypted
// document. Each measurement is repeated, interleaved with the others, and
// the best run counts.
//
//   bench_encryption [pages=1000] [repetitions=5] [output=/tmp/folvane-bench-crypt.pdf]
#include "bench_support.h"
#include "bench_workloads.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

// The vector pages of every page, made before the clock starts.
std::vector<Shape> make_shapes(int pages)
{
    Shapes rnd;
    std::vector<Shape> all, page;
    for (int p = 0; p < pages; ++p) {
        make_page(rnd, page);
        all.insert(all.end(), page.begin(), page.end());
    }
    return all;
}

struct workload {
    const char* name;
    std::vector<std::string> lines;  // text report
    std::vector<Shape> shapes;       // vector pages
};

const char* const k_methods[] = {"", "standard", "aes-128"};
const char* const k_method_names[] = {"plain", "RC4-128", "AES-128"};

struct result {
    double seconds;
    long long bytes;
};

result run(const workload& w, int pages, const char* encryption, const char* path)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    profile->set("doc.version", "6");
    if (*encryption) {
        profile->set("doc.encryption", encryption);
        profile->set("stdsh.pwd_user", "user");
        profile->set("stdsh.pwd_owner", "owner");
        profile->set("stdsh.permissions", "no_modify");
    }
    remove_output(path);
    auto t0 = std::chrono::steady_clock::now();
    kest::document_ptr doc = kest::create_file(path, profile.get());
    if (!w.lines.empty()) {
        kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10");
        write_text_pages(*doc, font, w.lines, pages, k_report_lines, 50, 800, 12.5);
    } else {
        for (int p = 0; p < pages; ++p) {
            doc->page_start(k_a4_width, k_a4_height);
            const Shape* first = &w.shapes[static_cast<std::size_t>(p) * k_shapes_per_page];
            draw_page(doc->page().canvas(), first, first + k_shapes_per_page);
            doc->page_end();
        }
    }
    doc->finalize_doc();
    doc.reset();
    return result{seconds_since(t0), file_bytes(path)};
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const char* path = argc > 3 ? argv[3] : "/tmp/folvane-bench-crypt.pdf";
    try {
        workload text{"text report", {}, {}};
        for (int p = 0; p < pages; ++p)
            for (int l = 0; l < k_report_lines; ++l)
                text.lines.push_back(report_line(p, l));
        workload vector{"vector pages", {}, make_shapes(pages)};

        std::printf("%-14s %-8s %10s %12s %8s   (%d pages, best of %d, interleaved)\n", "document",
                    "method", "seconds", "output MB", "ratio", pages, reps);
        for (const workload* w : {&text, &vector}) {
            run(*w, pages / 10 + 1, "", path);  // warm-up
            result best[3] = {{1e30, 0}, {1e30, 0}, {1e30, 0}};
            for (int r = 0; r < reps; ++r) {
                for (int m = 0; m < 3; ++m) {
                    result one = run(*w, pages, k_methods[m], path);
                    if (one.seconds < best[m].seconds)
                        best[m] = one;
                }
            }
            for (int m = 0; m < 3; ++m)
                std::printf("%-14s %-8s %10.3f %12.2f %8.3f\n", w->name, k_method_names[m],
                            best[m].seconds, best[m].bytes / 1048576.0,
                            best[m].seconds / best[0].seconds);
        }
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
