// Justified paragraphs in seven scripts (examples/paragraphs.txt, set over
// and over) in a 400-point column of DejaVu Sans with a CJK fallback, page
// after page. Times the layout and drawing together against drawing the
// same text calls at positions computed before the clock starts, both in
// the same run; the ratio is what line breaking, measuring and font
// choice cost on top of the drawing.
//
//   bench_paragraphs [pages=1000] [text=examples/paragraphs.txt] [repetitions=5]
#include "bench_support.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

const double k_width = 595.3, k_height = 841.9, k_column = 400;
const double k_left = (k_width - k_column) / 2, k_top = k_height - 80, k_bottom = 80;
const char* const k_fallback =
    "file=/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf;"
    "size=11;enc=utf-8";

// Members are destroyed in reverse order, so the layout goes before the document it was created
// from. The fonts are plain pointers that nothing here frees.
struct document {
    kest::document_ptr doc;
    kest::IFont* fonts[2];
    std::unique_ptr<kest::IParagraphLayout> layout;
};

// Both timed functions and place_pages open their document here, so fonts and style are the same
// in each, and the cost of opening is part of both timings.
document open(const char* path)
{
    kest::profile_ptr profile = kest::create_profile_from_string(
        "doc.static_file_id = 1\ninfo.creation_date = 0\ntext.encoding = utf-8\n"
        "text.kerning = 1\n");
    document d;
    d.doc = kest::create_file(path, profile.get());
    d.fonts[0] = d.doc->font_load("name=DejaVu Sans;size=11;enc=utf-8");
    d.fonts[1] = d.doc->font_load(k_fallback);
    kest::ParagraphStyle style;
    // The order matters: index 0 is DejaVu Sans and index 1 the fallback, the same numbers that
    // call::font stores.
    style.fonts = d.fonts;
    style.font_count = 2;
    style.line_height = 15;
    style.align = kest::align_justified;
    // place_pages records any font other than fonts[0] as 1, which holds only while the layout
    // picks from these two.
    style.find_installed_fonts = false;
    d.layout = kest::create_paragraph_layout(*d.doc, style);
    return d;
}

// A text call of a page: font 0 or 1 of the document.
struct call {
    int font;
    double x, y;
    // Byte offsets into the whole text, not into the part a page was laid out from, so precomputed
    // can use them without knowing where the page began.
    std::size_t begin, end;
};

// The text calls of every page, laid out once.
std::vector<std::vector<call>> place_pages(const std::string& text, int pages)
{
    remove_output("/tmp/folvane-bench-para-place.pdf");
    document d = open("/tmp/folvane-bench-para-place.pdf");
    std::vector<std::vector<call>> out(static_cast<std::size_t>(pages));
    std::vector<kest::ParagraphPiece> pieces;
    std::size_t at = 0;
    for (int page = 0; page < pages; ++page) {
        // Each page is offered everything from at to the end of the text, and the height limit
        // decides how much it takes.
        kest::ParagraphFit fit =
            d.layout->place(k_left, k_top, k_column, k_top - k_bottom, text.data() + at,
                            text.data() + text.size(), pieces);
        // Piece offsets count from the start of the slice, so at is added: with at = 1200, a piece
        // 30 to 95 is stored as 1230 to 1295.
        for (const kest::ParagraphPiece& p : pieces)
            out[static_cast<std::size_t>(page)].push_back(
                call{p.font == d.fonts[0] ? 0 : 1, p.x, p.y, p.begin + at, p.end + at});
        // A page that reaches the end of the text sends the next one back to the start; otherwise
        // at moves on, as from 3000 to 5800 after 2800 bytes.
        at = fit.complete ? 0 : at + fit.consumed;
    }
    // The loop above starts no page, so this small one is the only page of the document.
    d.doc->page_start(10, 10);
    d.doc->page_end();
    d.doc->finalize_doc();
    return out;
}

// The clock covers opening, layout, drawing and finalize, but stops before the document is
// destroyed on return.
double laid_out(const std::string& text, int pages, const char* path)
{
    remove_output(path);
    const auto start = std::chrono::steady_clock::now();
    document d = open(path);
    std::size_t at = 0;
    for (int page = 0; page < pages; ++page) {
        d.doc->page_start(k_width, k_height);
        kest::ParagraphFit fit =
            d.layout->draw(d.doc->page().canvas(), k_left, k_top, k_column, k_top - k_bottom,
                           text.data() + at, text.data() + text.size());
        // This must advance exactly as in place_pages, or the two timed documents would hold
        // different text and the ratio would mean nothing.
        at = fit.complete ? 0 : at + fit.consumed;
        d.doc->page_end();
    }
    d.doc->finalize_doc();
    return seconds_since(start);
}

// Does the same steps as laid_out except the layout call, so the difference in time is the cost of
// layout.
double precomputed(const std::string& text, const std::vector<std::vector<call>>& pages,
                   const char* path)
{
    remove_output(path);
    const auto start = std::chrono::steady_clock::now();
    document d = open(path);
    for (const auto& pieces : pages) {
        d.doc->page_start(k_width, k_height);
        kest::ICanvas& canvas = d.doc->page().canvas();
        for (const call& p : pieces) {
            canvas.text_font(d.fonts[p.font]);
            canvas.text(p.x, p.y, text.data() + p.begin, text.data() + p.end);
        }
        d.doc->page_end();
    }
    d.doc->finalize_doc();
    return seconds_since(start);
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
    // FOLVANE_SOURCE_DIR must be a string literal, as it is joined to the path at compile time.
    const char* source = argc > 2 ? argv[2] : FOLVANE_SOURCE_DIR "/examples/paragraphs.txt";
    const int repetitions = argc > 3 ? std::atoi(argv[3]) : 5;
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "bench_paragraphs: cannot read %s\n", source);
        return 1;
    }
    std::ostringstream read;
    read << in.rdbuf();
    const std::string text = read.str();
    try {
        // Placed once, outside both timings, and reused by every repetition.
        const auto placed = place_pages(text, pages);
        double best_layout = 1e9, best_drawing = 1e9;
        long layout_rss = 0;
        for (int r = 0; r < repetitions; ++r) {
            // The reset and both readings enclose only laid_out, so the drawing run's memory is
            // not counted.
            reset_peak_rss();
            const long before = peak_rss_kb();
            best_layout =
                std::min(best_layout, laid_out(text, pages, "/tmp/folvane-bench-para.pdf"));
            // Times keep the smallest value, memory the largest growth of any repetition.
            layout_rss = std::max(layout_rss, peak_rss_kb() - before);
            best_drawing = std::min(best_drawing,
                                    precomputed(text, placed, "/tmp/folvane-bench-para-pre.pdf"));
        }
        // A layout time of 0.60 s against 0.40 s of drawing gives a ratio of 1.50. The size is
        // that of the last laid-out file.
        std::printf(
            "pages %d: layout and drawing %.3f s, drawing precomputed pieces %.3f s, "
            "ratio %.2f (target 1.5); %lld bytes; peak memory growth %ld kB\n",
            pages, best_layout, best_drawing, best_layout / best_drawing,
            file_bytes("/tmp/folvane-bench-para.pdf"), layout_rss);
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "bench_paragraphs: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
