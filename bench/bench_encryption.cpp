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

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

const double k_width = 595.3;
const double k_height = 841.9;

// The report's lines, as bench_text_report makes them.
const int k_lines = 60;
std::string line_text(int page, int line)
{
    char buf[160];
    std::snprintf(buf, sizeof buf,
                  "%05d-%02d  Account statement line with amount %10.2f EUR, reference "
                  "AB%07d, status ok",
                  page, line, (page * 61 + line) * 1.37, page * 100 + line);
    return buf;
}

// The vector pages, as bench_vector_pages draws them: 400 shapes a page,
// lines, rectangles, circles and curves, the width and dash changing.
const int k_shapes_per_page = 400;
class Shapes {
public:
    double next(double lo, double hi)
    {
        state_ = state_ * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * static_cast<double>(state_ >> 11) * (1.0 / 9007199254740992.0);
    }
    unsigned pick(unsigned n) { return static_cast<unsigned>(next(0, n)) % n; }

private:
    unsigned long long state_ = 42;
};

struct Shape {
    int kind;
    unsigned dash;
    unsigned phase;
    bool alternative;
    double width;
    double v[6];
};

std::vector<Shape> make_shapes(int pages)
{
    Shapes rnd;
    std::vector<Shape> all(static_cast<std::size_t>(pages) * k_shapes_per_page);
    for (std::size_t i = 0; i < all.size(); ++i) {
        Shape& s = all[i];
        s.kind = static_cast<int>(i % 4);
        s.width = rnd.next(0.25, 4);
        s.dash = rnd.pick(5);
        s.phase = rnd.pick(3);
        s.alternative = false;
        s.v[0] = rnd.next(20, k_width - 20);
        s.v[1] = rnd.next(20, k_height - 20);
        switch (s.kind) {
            case 0:
                s.v[2] = rnd.next(0, k_width);
                s.v[3] = rnd.next(0, k_height);
                break;
            case 1:
                s.v[2] = rnd.next(5, 120);
                s.v[3] = rnd.next(5, 120);
                s.alternative = rnd.pick(2) == 0;
                break;
            case 2:
                s.v[2] = rnd.next(2, 60);
                s.alternative = rnd.pick(2) == 0;
                break;
            default:
                for (int k = 0; k < 6; k += 2) {
                    s.v[k] = rnd.next(0, k_width);
                    s.v[k + 1] = rnd.next(0, k_height);
                }
                break;
        }
    }
    return all;
}

void draw_shapes(kest::ICanvas& c, const Shape* page)
{
    static const unsigned dashes[][4] = {{3, 2}, {6, 3}, {1, 1}, {8, 2, 2, 2}};
    static const unsigned dash_sizes[] = {2, 2, 2, 4};
    for (const Shape* s = page; s != page + k_shapes_per_page; ++s) {
        c.line_width(s->width);
        if (s->dash == 4)
            c.line_dash(nullptr, 0, 0);
        else
            c.line_dash(dashes[s->dash], dash_sizes[s->dash], s->phase);
        switch (s->kind) {
            case 0:
                c.move_to(s->v[0], s->v[1]);
                c.line_to(s->v[2], s->v[3]);
                c.path_paint("s");
                break;
            case 1:
                c.rectangle(s->v[0], s->v[1], s->v[2], s->v[3]);
                c.path_paint(s->alternative ? "fs" : "s");
                break;
            case 2:
                c.circle(s->v[0], s->v[1], s->v[2]);
                c.path_paint(s->alternative ? "f" : "s");
                break;
            default:
                c.move_to(s->v[0], s->v[1]);
                c.bezier_to(s->v[0], s->v[1], s->v[2], s->v[3], s->v[4], s->v[5]);
                c.path_paint("s");
                break;
        }
    }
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
        write_text_pages(*doc, font, w.lines, pages, k_lines, 50, 800, 12.5);
    } else {
        for (int p = 0; p < pages; ++p) {
            doc->page_start(k_width, k_height);
            draw_shapes(doc->page().canvas(),
                        &w.shapes[static_cast<std::size_t>(p) * k_shapes_per_page]);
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
            for (int l = 0; l < k_lines; ++l)
                text.lines.push_back(line_text(p, l));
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
