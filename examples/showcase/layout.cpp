/*
 * Supplies the text helpers that the showcase pages share: fonts by name or file, titles,
 * captions, aligned text, wrapped paragraphs and the footer. They draw on the canvas they are
 * given and change its font and colors without restoring them, so a caller sets its own again
 * afterwards. Positions are baselines, with y growing upwards.
 */
#include "showcase.h"

#include <string>
#include <vector>

namespace showcase {

// Absolute paths, so the pages that use these fonts depend on the files being installed exactly
// there.
const char* const dejavu_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const dejavu_serif = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";
const char* const cjk_font = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

kest::IFont* font(kest::IDocument& doc, const char* name, double size)
{
    // The same option string gives the same font, so loading it again is
    // only a look-up.
    std::string spec =
        "standard;name=" + std::string(name) + ";size=" + std::to_string(size) + ";enc=utf-8";
    return doc.font_load(spec.c_str());
}

kest::IFont* font_file(kest::IDocument& doc, const char* path, double size)
{
    std::string spec = "file=" + std::string(path) + ";size=" + std::to_string(size) + ";enc=utf-8";
    return doc.font_load(spec.c_str());
}

// Leaves RGB as the space for both fill and stroke, with black in each, and the line width at 0.8.
void page_title(kest::IDocument& doc, kest::ICanvas& c, double y, const char* title)
{
    c.color_space("fs", kest::cs_rgb);
    c.color("f", 0.10, 0.20, 0.40);
    c.text_font(font(doc, "Helvetica-Bold", 18));
    c.text(40, y, title);
    c.color("s", 0.10, 0.20, 0.40);
    c.line_width(0.8);
    c.move_to(40, y - 7);
    c.line_to(page_width - 40, y - 7);
    c.path_paint("s");
    c.color("fs", 0, 0, 0);
}

// Switches the fill to gray and leaves it there, black; set an RGB fill space again before passing
// three components. The stroke is untouched.
void caption(kest::IDocument& doc, kest::ICanvas& c, double x, double y, const char* text)
{
    c.color_space("f", kest::cs_gray);
    c.color("f", 0.25);
    c.text_font(font(doc, "Helvetica-Oblique", 8.5));
    c.text(x, y, text);
    c.color("f", 0);
}

// Measures with the same font it draws with: a text 30 wide with its right edge at 400 starts at
// 370.
void text_right(kest::ICanvas& c, kest::IFont* f, double right, double y, const char* text)
{
    c.text_font(f);
    c.text(right - f->advance(text), y, text);
}

void text_centered(kest::ICanvas& c, kest::IFont* f, double middle, double y, const char* text)
{
    c.text_font(f);
    c.text(middle - f->advance(text) / 2, y, text);
}

namespace {

// The length of the UTF-8 sequence that starts with byte b.
std::size_t utf8_length(unsigned char b)
{
    // Expects the first byte of a sequence and does not check the bytes after it: 0xC3 gives 2,
    // 0xE6 gives 3, 0xF0 gives 4.
    return b < 0x80 ? 1 : b < 0xe0 ? 2 : b < 0xf0 ? 3 : 4;
}

}  // namespace

// Fills lines greedily and returns the baseline for whatever comes next: three lines from y = 440
// with leading 14 sit at 440, 426 and 412, and the result is 398. An empty text draws nothing but
// still moves down one leading.
double paragraph(kest::ICanvas& c, kest::IFont* f, double x, double y, double width, double leading,
                 const std::string& text)
{
    // Pieces that may end a line: words with the space after them, and in
    // text without spaces (Chinese, Japanese) each character.
    std::vector<std::string> pieces;
    bool new_piece = true;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_length(static_cast<unsigned char>(text[i]));
        const std::string ch = text.substr(i, n);
        i += n;
        // Punctuation such as the curly apostrophe also takes three bytes but starts with 0xE2, so
        // it stays inside its word.
        if (n == 3 && static_cast<unsigned char>(ch[0]) >= 0xe3) {  // U+3000 and up
            pieces.push_back(ch);
            new_piece = true;
            continue;
        }
        if (new_piece)
            pieces.emplace_back();
        pieces.back() += ch;
        new_piece = ch == " ";
    }
    c.text_font(f);
    std::string line;
    for (const std::string& piece : pieces) {
        std::string longer = line + piece;
        std::string trimmed = longer;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        // The candidate line is measured whole and without its trailing spaces, so a space that
        // would not show cannot force a break. A piece wider than the column is accepted on an
        // empty line and sticks out, since there is nowhere to break it.
        if (!line.empty() && f->advance(trimmed.c_str()) > width) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            c.text(x, y, line.c_str());
            y -= leading;
            line = piece;
        } else {
            line = longer;
        }
    }
    if (!line.empty())
        c.text(x, y, line.c_str());
    return y - leading;
}

void page_footer(kest::IDocument& doc, kest::ICanvas& c, const char* left)
{
    kest::IFont* f = font(doc, "Helvetica", 8);
    c.color_space("f", kest::cs_gray);
    c.color("f", 0.4);
    c.text_font(f);
    c.text(40, 24, left);
    // page_number() counts from zero here, and it is read while the page is still open.
    const std::string number = std::to_string(doc.page_number() + 1);
    text_right(c, f, page_width - 40, 24, number.c_str());
    c.color("f", 0);
}

}  // namespace showcase
