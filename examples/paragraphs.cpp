// Twenty A4 pages of justified paragraphs: the UTF-8 text of
// paragraphs.txt (English, German, Polish, Greek, Russian, Chinese and
// Japanese), then paragraphs-scripts.txt from the same folder when it is
// there (Arabic, set from the right, and Hindi, both shaped), set as many
// times over as the pages hold, in a 400-point
// column of DejaVu Sans. Characters DejaVu Sans has no glyph for (the
// Chinese and Japanese) come from an installed font that fontconfig finds.
// Every page has its number at the foot.
//
//   paragraphs [paragraphs.txt] [output.pdf] [pages]
#include <folvane/folvane.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

int main(int argc, char** argv)
{
    const char* source = argc > 1 ? argv[1] : "paragraphs.txt";
    const char* path = argc > 2 ? argv[2] : "paragraphs.pdf";
    const int pages = argc > 3 ? std::atoi(argv[3]) : 20;

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "paragraphs: cannot read %s\n", source);
        return 1;
    }
    std::ostringstream read;
    read << in.rdbuf();
    const std::string folder = std::string(source).find('/') == std::string::npos
                                   ? std::string(".")
                                   : std::string(source, std::string(source).rfind('/'));
    std::ifstream scripts(folder + "/paragraphs-scripts.txt", std::ios::binary);
    if (scripts)
        read << scripts.rdbuf();
    const std::string text = read.str();

    try {
        kest::profile_ptr profile = kest::create_profile_from_string(
            "info.title = Paragraphs\n"
            "info.creator = examples/paragraphs\n"
            "text.encoding = utf-8\n"
            "text.kerning = 1\n");
        kest::document_ptr doc = kest::create_file(path, profile.get());
        kest::IFont* body = doc->font_load("name=DejaVu Sans;size=11;enc=utf-8");
        kest::IFont* folio = doc->font_load("name=DejaVu Sans;size=9;enc=utf-8");

        kest::ParagraphStyle style;
        style.fonts = &body;
        style.font_count = 1;
        style.line_height = 15;
        style.align = kest::align_justified;
        std::unique_ptr<kest::IParagraphLayout> layout = kest::create_paragraph_layout(*doc, style);
        kest::ParagraphStyle folio_style;
        folio_style.fonts = &folio;
        folio_style.font_count = 1;
        std::unique_ptr<kest::IParagraphLayout> numbers =
            kest::create_paragraph_layout(*doc, folio_style);

        const double page_width = 595.3, page_height = 841.9;
        const double column = 400, left = (page_width - column) / 2;
        const double top = page_height - 80, bottom = 80;
        std::size_t at = 0;  // where the next page continues in the text
        for (int page = 1; page <= pages; ++page) {
            doc->page_start(page_width, page_height);
            kest::ICanvas& canvas = doc->page().canvas();
            // Each page is filled; the text starts over when it ends.
            double y = top;
            while (y - bottom > style.line_height) {
                const kest::ParagraphFit fit =
                    layout->draw(canvas, left, y, column, y - bottom, text.data() + at,
                                 text.data() + text.size());
                at += fit.consumed;
                y -= fit.lines * style.line_height;
                if (!fit.complete)
                    break;
                at = 0;
                y -= style.line_height;  // a blank line before the text starts over
            }
            const std::string number = std::to_string(page);
            const double w = numbers->width(number.data(), number.data() + number.size());
            numbers->line(canvas, (page_width - w) / 2, bottom - 30, number.data(),
                          number.data() + number.size());
            doc->page_end();
        }
        doc->finalize_doc();
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "paragraphs: %s", kest::describe_exception(e).c_str());
        return 1;
    }
    std::printf("%s\n", path);
    return 0;
}
