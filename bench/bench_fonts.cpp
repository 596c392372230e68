// Font programs: the size of documents with OpenType-CFF fonts subset by
// HarfBuzz, against the whole font and against hb-subset alone on the same
// glyphs; the standard fonts embedded; and HarfBuzz's subsetter against the
// library's own TrueType subsetter on DejaVu Sans (size, time, and what
// ots-sanitize and fontTools say of each result).
//
//   bench_fonts [pages=200] [repetitions=7]
#include "bench_support.h"

#include "foundation/memory_stream_output.h"
#include "resources/fonts/font_file_record.h"
#include "resources/fonts/ft_library.h"
#include "resources/fonts/typeface_impl.h"
#include "resources/subset/cff_subset.h"
#include "resources/subset/subset_font_program.h"

#include <folvane/folvane.h>

#include <hb-subset.h>
#include <hb.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace benchsupport;
using namespace kest;

// Compares font subsetting in three ways: sizes of finished documents, sizes of the font programs
// alone, and subsetting time. document_bytes goes through the public interface, while the direct
// comparisons open a face, collect its glyphs and code points with glyphs_of, and hand the same
// set to the library's subsetter and to hb_subset_alone. Program sizes are also given after
// deflating. The font files are read from fixed paths, so they must be installed there.
const char k_nimbus[] = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const char k_dejavu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char k_noto_cjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
const char k_line[] = "The quick brown fox jumps over the lazy dog: 0123456789.";
const char k_chinese[] = "\xe4\xb8\x80\xe8\xa1\x8c\xe4\xb8\xad\xe6\x96\x87\xef\xbc\x9a\xe6\xb5"
                         "\x8b\xe8\xaf\x95\xe5\xad\x97\xe4\xbd\x93\xe5\xb5\x8c\xe5\x85\xa5\xe7"
                         "\x9a\x84\xe5\xa4\xa7\xe5\xb0\x8f\xe3\x80\x82";

// Some literals are split after an escape because a hex escape takes in every hex digit that
// follows: without the break, the b of "ber" would be read as part of \xbc.
const char* const k_phrases[] = {
    "Zw\xc3\xb6lf Boxk\xc3\xa4mpfer jagen Viktor quer \xc3\xbc" "ber den gro\xc3\x9f" "en Sylter Deich. ",
    "Pchn\xc4\x85\xc4\x87 w t\xc4\x99 \xc5\x82\xc3\xb3" "d\xc5\xba je\xc5\xbc" "a lub o\xc5\x9bm skrzy\xc5\x84 fig. ",
    "\xce\x9e\xce\xb5\xcf\x83\xce\xba\xce\xb5\xcf\x80\xce\xac\xce\xb6\xcf\x89 \xcf\x84\xce\xb7\xce\xbd "
    "\xcf\x88\xcf\x85\xcf\x87\xce\xbf\xcf\x86\xce\xb8\xcf\x8c\xcf\x81\xce\xb1. ",
    "\xd0\xa1\xd1\x8a\xd0\xb5\xd1\x88\xd1\x8c \xd0\xb6\xd0\xb5 \xd0\xb5\xd1\x89\xd1\x91 "
    "\xd1\x8d\xd1\x82\xd0\xb8\xd1\x85 \xd0\xbc\xd1\x8f\xd0\xb3\xd0\xba\xd0\xb8\xd1\x85 "
    "\xd0\xb1\xd1\x83\xd0\xbb\xd0\xbe\xd0\xba. ",
    "P\xc5\x99\xc3\xadli\xc5\xa1 \xc5\xbelu\xc5\xa5ou\xc4\x8dk\xc3\xbd k\xc5\xaf\xc5\x88 "
    "\xc3\xba" "p\xc4\x9bl \xc4\x8f\xc3\xa1" "belsk\xc3\xa9 \xc3\xb3" "dy. ",
};

// Writes a temporary document and returns its size. The number of lines must be a multiple of
// pages, and pages must not be 0, since lines per page is their quotient: 10000 lines on 200 pages
// give 50. The file is removed before returning, so several calls can stand in one printf whatever
// order its arguments are evaluated in.
long long document_bytes(const std::string& spec, const std::vector<std::string>& lines,
                         int pages, const std::vector<std::pair<const char*, const char*>>& opts)
{
    const std::string path = output_path(0, nullptr, 0, "fonts");
    remove_output(path.c_str());
    {
        profile_ptr profile = create_profile();
        profile->set("info.creation_date", "0");
        profile->set("text.encoding", "utf-8");
        // Applied after the settings above, so an option given by the caller can replace one of
        // them.
        for (const auto& o : opts)
            profile->set(o.first, o.second);
        document_ptr doc = create_file(path.c_str(), profile.get());
        write_text_pages(*doc, doc->font_load(spec.c_str()), lines, pages,
                         static_cast<int>(lines.size()) / pages, 40, 800, 15);
        doc->finalize_doc();
    }
    // Read once the scope above has released the document, and before the file is removed.
    const long long bytes = file_bytes(path.c_str());
    std::remove(path.c_str());
    return bytes;
}

// Makes a new FreeType library object for each face, so timing this call includes that set-up as
// well as reading the font. The index picks a face within a collection file.
std::unique_ptr<resources::TypefaceImpl> open_face(const char* path, long index = 0)
{
    return std::unique_ptr<resources::TypefaceImpl>(new resources::TypefaceImpl(
        resources::make_ft_library(), resources::FontFileRecord::from_path(path, index)));
}

// The glyphs and code points of a text (UTF-8) in a face.
void glyphs_of(const resources::TypefaceImpl& face, const std::vector<std::string>& lines,
               resources::GlyphSet& glyphs, resources::CodepointMap& map)
{
    for (const std::string& s : lines) {
        for (std::size_t i = 0; i < s.size();) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            // The lead byte gives the length of the sequence; the text is expected to be valid
            // UTF-8, as nothing here rejects a stray byte.
            const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
            // three, 0x07 for four. For C3 B6, 0xC3 & 0x1F is 3, and the loop below makes 3 << 6 |
            // 0x36 = 0xF6.
            std::uint32_t cp = n == 1 ? c : c & (0x3F >> (n - 1));
            // The size check stops a sequence cut off at the end of the string from reading past
            // it.
            for (int k = 1; k < n && i + k < s.size(); ++k)
                cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
            i += n;
            const std::uint16_t g = face.char_to_gid(cp);
            glyphs.insert(g);
            map.insert(cp, g);
        }
    }
    // Glyph 0 is .notdef, which a font must have even when no text uses it.
    glyphs.insert(0);
}

// hb-subset alone on a face's file: the glyphs given, its default options
// but for the layout tables (which would close the set over their
// substitutions), into a whole OpenType font. Returns its bytes.
std::string hb_subset_alone(const resources::TypefaceImpl& face, const resources::GlyphSet& glyphs,
                            bool retain_gids, const resources::CodepointMap* map = nullptr)
{
    std::size_t size = 0;
    const unsigned char* data = face.font_data(&size);
    // The blob refers to the face's own bytes and has no destroy callback, so the face must stay
    // alive until the subset has been made and copied.
    hb_blob_t* blob = hb_blob_create(reinterpret_cast<const char*>(data),
                                     static_cast<unsigned>(size), HB_MEMORY_MODE_READONLY,
                                     nullptr, nullptr);
    hb_face_t* source = hb_face_create(blob, static_cast<unsigned>(face.face_index()));
    hb_subset_input_t* input = hb_subset_input_create_or_fail();
    for (std::uint16_t g : glyphs)
        hb_set_add(hb_subset_input_glyph_set(input), g);
    // Code points are requested besides the glyphs when the caller wants them in the subset's
    // cmap. When both come from one glyphs_of call, this asks for no further characters.
    if (map)
        map->for_each([&](std::uint32_t c, std::uint16_t) {
            hb_set_add(hb_subset_input_unicode_set(input), c);
        });
    // These tags are added to the set HarfBuzz drops by default; they do not replace it.
    hb_set_t* dropped = hb_subset_input_set(input, HB_SUBSET_SETS_DROP_TABLE_TAG);
    for (hb_tag_t t : {HB_TAG('G', 'S', 'U', 'B'), HB_TAG('G', 'P', 'O', 'S'),
                       HB_TAG('G', 'D', 'E', 'F'), HB_TAG('k', 'e', 'r', 'n')})
        hb_set_add(dropped, t);
    // With this flag glyphs keep their numbers. Without it they are renumbered without gaps:
    // glyphs 0, 5 and 9 become 0, 1 and 2.
    if (retain_gids)
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
    // Returns null on failure, in which case the function returns an empty string.
    hb_face_t* subset = hb_subset_or_fail(source, input);
    std::string out;
    if (subset) {
        hb_blob_t* result = hb_face_reference_blob(subset);
        unsigned length = 0;
        const char* bytes = hb_blob_get_data(result, &length);
        // Copied with its length, since font data contains zero bytes and the blob is released on
        // the next line.
        out.assign(bytes, length);
        hb_blob_destroy(result);
        hb_face_destroy(subset);
    }
    // Releases the references taken above, on success and on failure alike.
    hb_subset_input_destroy(input);
    hb_face_destroy(source);
    hb_blob_destroy(blob);
    return out;
}

// Size of the data as a zlib stream at level 6. n goes into compress2 as the capacity of the
// buffer and comes out as the compressed length.
std::size_t deflated(const std::string& s)
{
    uLongf n = compressBound(static_cast<uLong>(s.size()));
    std::vector<Bytef> out(n);
    compress2(out.data(), &n, reinterpret_cast<const Bytef*>(s.data()),
              static_cast<uLong>(s.size()), 6);
    return n;
}

// Shortest of reps runs of f. reps must be at least 1, or the starting value is returned. Whatever
// f stores through its captures is left from the last run, not the fastest.
double best_seconds(int reps, const std::function<void()>& f)
{
    double best = 1e30;
    for (int r = 0; r < reps; ++r) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        best = std::min(best, seconds_since(t0));
    }
    return best;
}

// Writes the font to a temporary file, because both checkers take a path, and judges each by its
// exit status alone. A checker that cannot be started therefore also counts as FAILS.
std::string verdicts(const std::string& font)
{
    const std::string path = output_path(0, nullptr, 0, "font-check") + ".ttf";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(font.data(), 1, font.size(), f);
    std::fclose(f);
    const std::string ots = "ots-sanitize " + path + " /dev/null > /dev/null 2>&1";
    // fontTools parses tables lazily, so opening the font proves little; fetching each table by
    // its tag makes it read them all.
    const std::string ft = "/usr/bin/python3 -c \"import sys; from fontTools.ttLib import TTFont; "
                           "f = TTFont(sys.argv[1]); [f[t] for t in f.keys()]\" " +
                           path + " > /dev/null 2>&1";
    std::string out = std::system(ots.c_str()) == 0 ? "ots ok" : "ots FAILS";
    out += std::system(ft.c_str()) == 0 ? ", fontTools ok" : ", fontTools FAILS";
    std::remove(path.c_str());
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    // pages is at least 1 because document_bytes divides by it, and reps because best_seconds
    // needs one run.
    const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int reps = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    try {
        // One line in Nimbus Sans (OpenType-CFF).
        const std::string nimbus = std::string("file=") + k_nimbus + ";size=12";
        const std::vector<std::string> one = {k_line};
        std::printf("one line in NimbusSans-Regular.otf: %lld bytes subset, %lld whole "
                    "(target: 8000 at most)\n",
                    document_bytes(nimbus, one, 1, {}),
                    document_bytes(nimbus, one, 1, {{"fonts.subset", "0"}}));
        std::printf("one line in Helvetica: %lld bytes embedded (fonts.embed_standard), %lld not\n",
                    document_bytes("standard;name=Helvetica;size=12", one, 1,
                                   {{"fonts.embed_standard", "1"}}),
                    document_bytes("standard;name=Helvetica;size=12", one, 1, {}));

        // The Unicode document in Nimbus Sans.
        std::vector<std::string> lines;
        for (int p = 0; p < pages; ++p)
            for (int l = 0; l < 50; ++l)
                lines.push_back(std::to_string(p) + "." + std::to_string(l) + " " +
                                k_phrases[(p + l) % 5] + k_phrases[(p + 2 * l + 1) % 5]);
        auto nimbus_face = open_face(k_nimbus);
        resources::GlyphSet glyphs;
        resources::CodepointMap map;
        glyphs_of(*nimbus_face, lines, glyphs, map);
        const std::vector<std::uint8_t> ours =
            resources::subset_cff(*nimbus_face, glyphs, resources::cff_retain_gids);
        // Keeps glyph numbers, to match cff_retain_gids in the call above; the two sizes are
        // comparable only if both sides use the same numbering.
        const std::string alone = hb_subset_alone(*nimbus_face, glyphs, true);
        const std::string ours_s(ours.begin(), ours.end());
        std::printf("%d pages of the Unicode document in Nimbus Sans: %lld bytes; the program "
                    "%zu bytes (%zu deflated), hb-subset alone %zu (%zu deflated): %.2f "
                    "(target: 1.2 at most)\n",
                    pages, document_bytes(nimbus, lines, pages, {}), ours.size(),
                    deflated(ours_s), alone.size(), deflated(alone),
                    static_cast<double>(deflated(ours_s)) / deflated(alone));

        // A line of Chinese in Noto Sans CJK.
        auto cjk = open_face(k_noto_cjk);
        resources::GlyphSet cjk_glyphs;
        resources::CodepointMap cjk_map;
        glyphs_of(*cjk, {k_chinese}, cjk_glyphs, cjk_map);
        // The face is open and the glyphs are collected before the clock starts, so this times
        // subsetting alone. Loading the face is measured separately in the printf below, and that
        // includes destroying it again.
        const double cjk_seconds = best_seconds(reps, [&] {
            resources::subset_cff(*cjk, cjk_glyphs, resources::cff_compact);
        });
        std::printf("a line of Chinese in Noto Sans CJK: %lld bytes of PDF (target: 30000 at "
                    "most), subset in %.2f ms (target: 20 at most); the face loads in %.2f ms\n",
                    document_bytes(std::string("file=") + k_noto_cjk + ";size=12", {k_chinese}, 1,
                                   {}),
                    cjk_seconds * 1e3,
                    best_seconds(reps, [&] { open_face(k_noto_cjk); }) * 1e3);

        // TrueType: the library's subsetter against hb-subset, DejaVu Sans,
        // the glyphs of the Unicode document, compact (as a composite font
        // is written), each with a cmap of the code points shown.
        auto dejavu = open_face(k_dejavu);
        resources::GlyphSet tt_glyphs;
        resources::CodepointMap tt_map;
        glyphs_of(*dejavu, lines, tt_glyphs, tt_map);
        std::string own;
        // Each repetition fetches the font program and copies the result into own, so both are
        // part of the time, and own holds the last run's subset for the checks below.
        const double own_seconds = best_seconds(reps, [&] {
            std::unique_ptr<kstd::IStreamInput> in = dejavu->font_program(0, 0);
            boost::shared_ptr<kstd::MemoryStreamOutput> out(new kstd::MemoryStreamOutput);
            resources::subset_truetype(*in, tt_glyphs, tt_map, *out, true, true);
            own.assign(reinterpret_cast<const char*>(out->data()), out->size());
        });
        std::string hb;
        // false lets HarfBuzz renumber the glyphs, and the map gives it the code points. The time
        // includes setting up and releasing its objects, as hb_subset_alone does that on each
        // call.
        const double hb_seconds =
            best_seconds(reps, [&] { hb = hb_subset_alone(*dejavu, tt_glyphs, false, &tt_map); });
        std::printf("TrueType subset of DejaVu Sans, %zu glyphs: ours %zu bytes (%zu deflated) "
                    "in %.2f ms [%s]; hb-subset %zu bytes (%zu deflated) in %.2f ms [%s]\n",
                    tt_glyphs.size(), own.size(), deflated(own), own_seconds * 1e3,
                    verdicts(own).c_str(), hb.size(), deflated(hb), hb_seconds * 1e3,
                    verdicts(hb).c_str());
    } catch (const kest::exception& e) {
        std::fprintf(stderr, "%s", kest::describe_exception(e).c_str());
        return 1;
    }
    return 0;
}
