// Shaped text: pages of lines alternating Arabic (Noto Sans Arabic) and
// Devanagari (Noto Sans Devanagari), shaped by HarfBuzz and reordered by
// ubidi under text.shaping "auto", against the Unicode document of
// bench_unicode_text (Latin, Greek, Cyrillic in DejaVu Sans) in the same
// run, with shaping "off" (the library's path before shaping: the
// character map alone) and "auto" (which must find that nothing needs
// shaping). Reports seconds, glyphs and time per glyph (the glyphs
// HarfBuzz makes for the shaped document, one per character for the
// other), each the best of the repetitions, interleaved.
//
//   bench_shaped_text [pages=200] [output=/tmp/folvane-bench-shaped-PID.pdf] [repetitions=7]
#include "bench_support.h"
#include "resources/fonts/font_file_record.h"
#include "resources/fonts/ft_library.h"
#include "resources/fonts/text_shaper.h"
#include "resources/fonts/typeface_impl.h"

#include <folvane/folvane.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;

// Builds two sets of text lines in memory, times writing them as documents under different shaping
// settings, and prints the time per glyph. main keeps a font index beside each line; those indices
// must agree with the order of the font specs given to timed() and of the font files given to
// shaped_glyphs(). shaped_glyphs() has to run before the variants are set up, because its count is
// the divisor for the shaped document. decode() serves both sides: it counts the characters of the
// Unicode lines and supplies code points to the shaper. The document runs share one output path,
// so they must go one after another.
const int k_lines = 50;
const char k_dejavu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char k_arabic[] = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
const char k_devanagari[] = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";

// unicode_line() picks from this list modulo 6, so the number of entries and that modulus must
// change together. The trailing spaces separate the phrases when two are joined.
const char* const k_latin[] = {
    "Zwölf Boxkämpfer jagen Viktor quer über den großen Sylter Deich. ",
    "Pchnąć w tę łódź jeża lub ośm skrzyń fig. ",
    "Įlinkusi šiukšlių dėžė, ąžuolas ir žąsys. ",
    "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία. ",
    "Съешь же ещё этих мягких французских булок, да выпей чаю. ",
    "Příliš žluťoučký kůň úpěl ďábelské ódy. ",
};
// This list and the Devanagari one share the modulus 3 in shaped_line(), so both need exactly
// three entries.
const char* const k_arabic_phrases[] = {
    "نص حكيم له سر قاطع وذو شأن عظيم مكتوب على ثوب أخضر ومغلف بجلد أزرق ",
    "السلام عليكم ورحمة الله وبركاته، كيف حالك اليوم؟ ",
    "الفاتورة رقم ١٢٣ بتاريخ ٢٠٢٦ مستحقة الدفع خلال ثلاثين يوماً ",
};
const char* const k_devanagari_phrases[] = {
    "ऋषियों को सताने वाले दुष्ट राक्षसों के राजा रावण का सर्वनाश करने वाले ",
    "हिन्दी भाषा में क्षमता और श्री का प्रयोग, संयुक्ताक्षर और मात्राएँ ",
    "चालान संख्या १२३ का भुगतान तीस दिनों के भीतर करना है ",
};

std::string unicode_line(int page, int line)
{
    std::string s = std::to_string(page) + "." + std::to_string(line) + " ";
    s += k_latin[(page + line) % 6];
    s += k_latin[(page + 2 * line + 1) % 6];
    return s;
}

std::string shaped_line(int page, int line)
{
    const bool arabic = line % 2 == 0;
    const char* const* phrases = arabic ? k_arabic_phrases : k_devanagari_phrases;
    std::string s = phrases[(page + line) % 3];
    s += phrases[(page + 2 * line + 1) % 3];
    return s;
}

struct run_figures {
    double seconds;
    long long bytes;
};

// Writes the pages: line by line, each line in its own text object, in
// the font of its script.
run_figures timed(const char* path, const char* shaping, const std::vector<std::string>& lines,
                  const std::vector<int>& font_of_line, const std::vector<std::string>& specs,
                  int pages)
{
    kest::profile_ptr profile = kest::create_profile();
    profile->set("info.creation_date", "0");
    profile->set("text.shaping", shaping);
    remove_output(path);
    // The clock starts after the old file is removed but before the document is created, so font
    // loading is part of the measured time.
    auto t0 = std::chrono::steady_clock::now();
    kest::document_ptr doc = kest::create_file(path, profile.get());
    std::vector<kest::IFont*> fonts;
    for (const std::string& s : specs)
        fonts.push_back(doc->font_load(s.c_str()));
    for (int p = 0; p < pages; ++p) {
        doc->page_start(595.3, 841.9);
        kest::ICanvas& c = doc->page().canvas();
        for (int l = 0; l < k_lines; ++l) {
            // lines and font_of_line are flat arrays over the pages and must hold at least pages *
            // k_lines entries.
            const std::size_t i = static_cast<std::size_t>(p * k_lines + l);
            c.text_font(fonts[static_cast<std::size_t>(font_of_line[i])]);
            c.text(40, 800 - 15.0 * l, lines[i].c_str());
        }
        doc->page_end();
    }
    doc->finalize_doc();
    const double seconds = seconds_since(t0);
    // Releasing the document comes after the clock has been read, so it is not billed, and before
    // the file size is taken.
    doc.reset();
    return run_figures{seconds, file_bytes(path)};
}

// Turns UTF-8 into code points. The input must be well formed: the length comes from the lead byte
// alone and continuation bytes are not checked.
std::u32string decode(const std::string& s)
{
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for lengths 2, 3
        // and 4. For the bytes D8 B3, 0xD8 leaves 0x18, and shifting by six and adding 0x33 gives
        // U+0633.
        char32_t v = len == 1 ? c : c & (0x3F >> (len - 1));
        for (int k = 1; k < len; ++k)
            v = (v << 6) | (static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(v);
        i += static_cast<std::size_t>(len);
    }
    return out;
}

// The glyphs HarfBuzz makes of the lines, in their fonts.
long long shaped_glyphs(const std::vector<std::string>& lines, const std::vector<int>& font_of_line,
                        const std::vector<const char*>& files)
{
    using namespace kest::resources;
    // Each shaper is built on a reference to its face. The unique_ptrs keep the faces at fixed
    // addresses while the vector grows, and declaring faces first means the shapers are destroyed
    // before them.
    std::vector<std::unique_ptr<TypefaceImpl>> faces;
    std::vector<std::unique_ptr<TextShaper>> shapers;
    for (const char* f : files) {
        faces.emplace_back(new TypefaceImpl(make_ft_library(), FontFileRecord::from_path(f)));
        shapers.emplace_back(new TextShaper(*faces.back()));
    }
    long long n = 0;
    // One result object serves the whole loop; the sum below relies on shape() replacing the
    // previous line's glyphs.
    ShapedText shaped;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u32string cps = decode(lines[i]);
        shapers[static_cast<std::size_t>(font_of_line[i])]->shape(
            reinterpret_cast<const std::uint32_t*>(cps.data()), cps.size(), direction_auto,
            shaped);
        n += static_cast<long long>(shaped.glyphs.size());
    }
    return n;
}

}  // namespace

int main(int argc, char** argv)
{
    const int pages = argc > 1 ? std::atoi(argv[1]) : 200;
    const std::string output = output_path(argc, argv, 2, "shaped");
    const char* path = output.c_str();
    // At least one repetition is forced, because the glyph count and the best times are filled
    // inside the loops and the glyph count is later a divisor.
    const int reps = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;
    try {
        std::vector<std::string> unicode, shaped;
        std::vector<int> unicode_fonts, shaped_fonts;
        long long unicode_chars = 0;
        for (int p = 0; p < pages; ++p)
            for (int l = 0; l < k_lines; ++l) {
                unicode.push_back(unicode_line(p, l));
                unicode_fonts.push_back(0);
                // Counts code points rather than bytes, since most of these phrases hold multibyte
                // characters and the figure stands for glyphs in the per-glyph time.
                unicode_chars += static_cast<long long>(decode(unicode.back()).size());
                shaped.push_back(shaped_line(p, l));
                shaped_fonts.push_back(l % 2 == 0 ? 0 : 1);
            }
        const std::vector<std::string> unicode_specs = {std::string("file=") + k_dejavu +
                                                        ";size=10;enc=utf-8"};
        const std::vector<std::string> shaped_specs = {
            std::string("file=") + k_arabic + ";size=10;enc=utf-8",
            std::string("file=") + k_devanagari + ";size=10;enc=utf-8"};
        long long glyphs = 0;
        double hb_alone = 1e9;
        for (int r = 0; r < reps; ++r) {
            // This span covers opening the two faces and decoding the lines as well as shaping,
            // because shaped_glyphs() does all three.
            auto t0 = std::chrono::steady_clock::now();
            glyphs = shaped_glyphs(shaped, shaped_fonts, {k_arabic, k_devanagari});
            hb_alone = std::min(hb_alone, seconds_since(t0));
        }

        // The first entry is the baseline for the ratio column, so it must stay first. The
        // pointers refer to the vectors above, which outlive the array.
        struct variant {
            const char* name;
            const char* shaping;
            const std::vector<std::string>* lines;
            const std::vector<int>* fonts;
            const std::vector<std::string>* specs;
            long long glyphs;
        } variants[] = {
            {"Unicode, shaping off", "off", &unicode, &unicode_fonts, &unicode_specs, unicode_chars},
            {"Unicode, shaping auto", "auto", &unicode, &unicode_fonts, &unicode_specs,
             unicode_chars},
            {"Arabic+Devanagari, auto", "auto", &shaped, &shaped_fonts, &shaped_specs, glyphs},
        };
        for (const variant& v : variants)  // warm-up
            timed(path, v.shaping, *v.lines, *v.fonts, *v.specs, pages);
        // Three entries, in step with variants; a variant added above needs one here and in the
        // loops that stop at 3.
        run_figures best[3] = {{1e9, 0}, {1e9, 0}, {1e9, 0}};
        for (int r = 0; r < reps; ++r)
            for (int i = 0; i < 3; ++i) {
                run_figures f = timed(path, variants[i].shaping, *variants[i].lines,
                                      *variants[i].fonts, *variants[i].specs, pages);
                // The whole result is replaced, so the reported size belongs to the same run as
                // the reported time.
                if (f.seconds < best[i].seconds)
                    best[i] = f;
            }
        std::printf("%d pages of %d lines, best of %d, interleaved\n", pages, k_lines, reps);
        std::printf("%-26s %10s %10s %12s %12s %10s\n", "document", "seconds", "glyphs",
                    "ns / glyph", "output MB", "ratio");
        // Seconds per character of the first variant, whose own ratio is therefore 1. As an
        // example, 0.1 s over 1,000,000 characters is 100 ns, and a variant at 150 ns per glyph
        // would show 1.500.
        const double base = best[0].seconds / static_cast<double>(variants[0].glyphs);
        for (int i = 0; i < 3; ++i) {
            const double per = best[i].seconds / static_cast<double>(variants[i].glyphs);
            std::printf("%-26s %10.4f %10lld %12.1f %12.3f %10.3f\n", variants[i].name,
                        best[i].seconds, variants[i].glyphs, per * 1e9, best[i].bytes / 1e6,
                        per / base);
        }
        std::printf("%-26s %10.4f %10lld %12.1f %12s %10.3f\n", "HarfBuzz alone (same lines)",
                    hb_alone, glyphs, hb_alone / glyphs * 1e9, "-",
                    hb_alone / glyphs / base);
        std::printf("ratio: time per glyph over the Unicode document with shaping off\n");
        remove_output(path);
    } catch (const kest::exception& e) {
        std::fputs(kest::describe_exception(e).c_str(), stderr);
        return 1;
    }
    return 0;
}
