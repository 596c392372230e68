// What PDF/A costs: a one-page invoice in Helvetica and a text report of
// 1000 pages, each written twice in the same run: with the standard font
// embedded (fonts.embed_standard, the same subset PDF/A embeds) and as
// PDF/A-2b (doc.pdfa, which embeds it as well and adds the XMP metadata,
// the sRGB output intent and the end-of-line after every obj). The other
// side is therefore the same document with the same embedded font: what is
// left is the price of PDF/A itself. Also a 1 GB attachment from a file,
// streamed: peak memory growth stays that of a small document.
//
//   bench_pdfa [pages=1000] [repetitions=7] [attachment MB=1024]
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

// One measurement. The seconds run from just before the document is created until finalize_doc
// returns, the bytes are the finished file's size, and the peak growth stays 0 where a workload
// doesn't measure memory.
struct result {
    double seconds;
    long long bytes;
    long peak_growth_kb;
};

// Both sides share title, encoding and a fixed creation date, so they differ only in the last
// setting: exactly one of doc.pdfa and fonts.embed_standard is set here.
kest::profile_ptr profile_for(bool pdfa)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("info.creation_date", "0");
    p->set("info.title", "Invoice 2027-0001");
    p->set("text.encoding", "utf-8");
    if (pdfa)
        p->set("doc.pdfa", "2b");
    else
        p->set("fonts.embed_standard", "1");
    return p;
}

// The invoice of examples/invoice.cpp in short: a heading, addresses, a
// table of items and totals, in Helvetica and Helvetica-Bold.
result invoice(const char* path, bool pdfa)
{
    // An earlier run's output goes before the clock starts, so removing it isn't timed.
    remove_output(path);
    auto t0 = std::chrono::steady_clock::now();
    // The profile is a temporary that ends with this statement, while the document lives on until
    // the reset below.
    kest::document_ptr doc = kest::create_file(path, profile_for(pdfa).get());
    kest::IFont* regular = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
    kest::IFont* bold = doc->font_load("standard;name=Helvetica-Bold;size=10;enc=utf-8");
    doc->page_start(595.3, 841.9);
    kest::ICanvas& c = doc->page().canvas();
    c.text_font(bold);
    c.text(56, 770, "Invoice 2027-0001");
    c.text_font(regular);
    const char* const lines[] = {"Meridian Tools GmbH", "Hafenstraße 12", "20457 Hamburg",
                                 "Werkstatt Müller & Söhne", "Lindenallee 3",
                                 "79098 Freiburg im Breisgau"};
    // Baselines step down by 13: the six lines sit at 740, 727, 714, 701, 688 and 675, clear of
    // the gray bar, which spans 594 to 614.
    double y = 740;
    for (const char* l : lines) {
        c.text(56, y, l);
        y -= 13;
    }
    c.color_space("f", kest::cs_gray);
    c.color("f", 0.88);
    c.rectangle(56, 594, 483, 20);
    c.path_paint("f");
    // Back to black before the rows: text is painted in the fill color too and would otherwise
    // come out in the bar's light gray.
    c.color("f", 0);
    for (int i = 0; i < 12; ++i) {
        char row[96];
        // Row i stands at 570 - 18 * i with quantity i + 1 and price 10 + 7 * i and a half: the
        // last, i = 11, reads 12 x 87.50 at y = 372, above the total at 330.
        std::snprintf(row, sizeof row, "Item %02d, torque wrench 40–200 Nm   %d x %d.50 EUR", i,
                      i + 1, 10 + i * 7);
        c.text(62, 570 - 18 * i, row);
    }
    c.text_font(bold);
    c.text(380, 330, "Total 1,945.53 EUR");
    doc->page_end();
    doc->finalize_doc();
    const double s = seconds_since(t0);
    // The document is released after the clock has been read, so its teardown isn't counted, and
    // before the file's size is taken.
    doc.reset();
    return result{s, file_bytes(path), 0};
}

// The caller builds the lines once and passes them to both modes, so making the text costs neither
// side time inside the clock.
result report(const char* path, bool pdfa, const std::vector<std::string>& lines, int pages)
{
    remove_output(path);
    // The peak is reset before the base is read; the other way round, an earlier run's higher peak
    // would be the base and hide this run's growth.
    reset_peak_rss();
    const long base = peak_rss_kb();
    auto t0 = std::chrono::steady_clock::now();
    kest::document_ptr doc = kest::create_file(path, profile_for(pdfa).get());
    kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10;enc=utf-8");
    write_text_pages(*doc, font, lines, pages, k_report_lines, 50, 800, 12.5);
    doc->finalize_doc();
    const double s = seconds_since(t0);
    // Read while the document still exists, right after finalizing, so the peak covers the writing
    // of the whole file.
    const long peak = peak_rss_kb();
    doc.reset();
    return result{s, file_bytes(path), peak - base};
}

// Starts from the embedded-font profile and adds PDF/A-3b on top when asked, so here both settings
// can be on together. The data is handed over as a path, never loaded by this function, which is
// what makes the peak growth meaningful.
result attachment(const char* path, const char* data_path, bool pdfa3)
{
    remove_output(path);
    reset_peak_rss();
    const long base = peak_rss_kb();
    auto t0 = std::chrono::steady_clock::now();
    kest::profile_ptr p = profile_for(false);
    if (pdfa3)
        p->set("doc.pdfa", "3b");
    kest::document_ptr doc = kest::create_file(path, p.get());
    doc->page_start(595.3, 841.9);
    doc->page().canvas().text_font(doc->font_load("standard;name=Helvetica;size=10"));
    doc->page().canvas().text(50, 800, "A large attachment");
    doc->page_end();
    doc->attach_file_path("data.bin", data_path, "relationship=Source");
    doc->finalize_doc();
    const double s = seconds_since(t0);
    const long peak = peak_rss_kb();
    doc.reset();
    return result{s, file_bytes(path), peak - base};
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    // At least one repetition, so that the 1e30 starting values below are always replaced by a
    // measured time.
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const long attach_mb = argc > 3 ? std::atol(argv[3]) : 1024;
    const std::string out = output_path(0, argv, 1, "pdfa");
    const char* path = out.c_str();
    try {
        std::vector<std::string> lines;
        for (int p = 0; p < pages; ++p)
            for (int l = 0; l < k_report_lines; ++l)
                lines.push_back(report_line(p, l));
        invoice(path, false);  // warm-up
        invoice(path, true);
        // Index 0 is the embedded-font side and 1 is PDF/A-2b, matching names below. Seconds keep
        // the minimum, peak growth the maximum, and bytes simply the last run's value.
        result inv[2] = {{1e30, 0, 0}, {1e30, 0, 0}};
        result rep[2] = {{1e30, 0, 0}, {1e30, 0, 0}};
        for (int r = 0; r < reps; ++r) {
            // Both modes run within each repetition, so a slow spell of the machine touches both
            // sides rather than just one.
            for (int m = 0; m < 2; ++m) {
                result i = invoice(path, m == 1);
                inv[m].seconds = std::min(inv[m].seconds, i.seconds);
                inv[m].bytes = i.bytes;
                result t = report(path, m == 1, lines, pages);
                rep[m].seconds = std::min(rep[m].seconds, t.seconds);
                rep[m].bytes = t.bytes;
                rep[m].peak_growth_kb = std::max(rep[m].peak_growth_kb, t.peak_growth_kb);
            }
        }
        std::printf("best of %d, interleaved; the other side: the same document with "
                    "fonts.embed_standard=1 (the same embedded subsets)\n",
                    reps);
        std::printf("%-28s %10s %12s %14s\n", "document", "seconds", "bytes", "peak growth KB");
        const char* const names[] = {"embedded fonts", "PDF/A-2b"};
        for (int m = 0; m < 2; ++m)
            std::printf("invoice, %-19s %10.5f %12lld\n", names[m], inv[m].seconds, inv[m].bytes);
        std::printf("invoice: PDF/A-2b adds %lld bytes (target: at most 8192)\n",
                    inv[1].bytes - inv[0].bytes);
        for (int m = 0; m < 2; ++m)
            std::printf("report %d pages, %-12s %10.4f %12lld %14ld\n", pages, names[m],
                        rep[m].seconds, rep[m].bytes, rep[m].peak_growth_kb);
        std::printf("report: PDF/A-2b / embedded fonts = %.3f (target: at most 1.10)\n",
                    rep[1].seconds / rep[0].seconds);

        // Passing 0 as the third argument skips the attachment part and its large temporary file.
        if (attach_mb > 0) {
            // The process id in the name keeps two benchmarks running at once from overwriting
            // each other's data.
            const std::string data = "/tmp/folvane-bench-pdfa-data-" + std::to_string(getpid());
            {
                std::FILE* f = std::fopen(data.c_str(), "wb");
                if (!f)
                    return 1;
                std::string block(1 << 20, '\0');
                // State of a xorshift generator. It must not be zero, since shifts and xors would
                // then give zero forever.
                std::uint32_t s = 2463534242u;
                for (long mb = 0; mb < attach_mb; ++mb) {
                    for (std::size_t i = 0; i < block.size(); ++i) {
                        s ^= s << 13;
                        s ^= s >> 17;
                        s ^= s << 5;
                        // Of every 64 bytes the first 40 are letters and the last 24 pseudorandom:
                        // in the first group, 0 to 25 are a to z, 26 to 39 a to n, and 40 to 63
                        // noise. The state carries on from block to block, so the noise differs
                        // between megabytes while the letters repeat.
                        block[i] = (i % 64 < 40) ? static_cast<char>('a' + i % 26)
                                                 : static_cast<char>(s);
                    }
                    std::fwrite(block.data(), 1, block.size(), f);
                }
                // Closing flushes what stdio still buffers, so the file is complete before it is
                // attached by its path.
                std::fclose(f);
            }
            // PDF/A-3 rather than 2b, because PDF/A-2 admits only PDF/A files as attachments. This
            // runs once, so its time is a single sample and not a best of several.
            const result a = attachment(path, data.c_str(), true);
            std::printf("attachment of %ld MB from a file, PDF/A-3b: %.2f s, %.1f MB written, "
                        "peak growth %ld KB\n",
                        attach_mb, a.seconds, a.bytes / 1e6, a.peak_growth_kb);
            std::remove(data.c_str());
        }
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::remove(path);
    return 0;
}
