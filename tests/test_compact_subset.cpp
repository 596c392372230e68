// Composite TrueType fonts embedded as compact subsets: the glyphs
// renumbered, the CIDs (the face's glyph indices, which content, W and
// ToUnicode use) reaching them through a CIDToGIDMap. The document must
// read and render exactly as with the whole font embedded.
#include "canvas_fixture.h"

#include "resources/subset/true_type_reader.h"

#include <sstream>

using namespace canvasfixture;

namespace {

const char k_dejavu[] = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=18;enc=utf-8";

// Latin with accents, a letter drawn from composites of composites
// (U+01C5), Greek, Cyrillic, maths, and a character the face lacks (U+4E00,
// shown as .notdef).
const char* const k_lines[] = {
    "Zwölf Boxkämpfer jagen Viktor",
    "Ǆ ǅ ǆ, Ξεσκεπάζω, Съешь же ещё",
    "∑ √ ∞ ≤ ≥ — 0123456789",
    "missing: 一",
};

std::string with_subset_option(bool subset)
{
    boost::intrusive_ptr<testsupport::MemoryStreamOut> out(new testsupport::MemoryStreamOut);
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("doc.compression", "zlib");
    p->set("fonts.subset", subset ? "1" : "0");
    kest::document_ptr doc = kest::create_stream(out.get(), p.get());
    doc->page_start(420, 200);
    kest::ICanvas& c = doc->page().canvas();
    c.text_font(doc->font_load(k_dejavu));
    double y = 160;
    for (const char* line : k_lines) {
        c.text(20, y, line);
        y -= 36;
    }
    doc->page_end();
    doc->finalize_doc();
    return out->bytes;
}

std::string object_with(const std::map<int, std::string>& objs, const std::string& what)
{
    for (const auto& o : objs)
        if (o.second.find(what) != std::string::npos)
            return o.second;
    return std::string();
}

std::vector<unsigned char> rendered(const std::string& command)
{
    testsupport::run_result r = testsupport::run(command);
    EXPECT_EQ(0, r.status) << command << "\n" << r.out;
    std::string bytes = testsupport::read_file(testsupport::scratch_path("render.out"));
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

}  // namespace

TEST(CompactSubset, CidsReachTheRenumberedGlyphsThroughTheMap)
{
    const std::string pdf = with_subset_option(true);
    const auto objs = testsupport::pdf_objects(pdf);
    const std::string cid_font = object_with(objs, "/Subtype/CIDFontType2");
    const int map_number = ref_entry(cid_font, "CIDToGIDMap");
    ASSERT_GT(map_number, 0) << cid_font;
    const std::string map = inflate(split_stream(objs.at(map_number)).data);
    // Two bytes per CID up to the highest: the W array's last run ends there.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(cid_font, m, std::regex("/W\\[(.*)\\]")));
    std::vector<int> cids;
    std::string w = m[1].str();
    std::regex run("(\\d+)\\[([^\\]]*)\\]");
    for (auto it = std::sregex_iterator(w.begin(), w.end(), run); it != std::sregex_iterator();
         ++it) {
        int first = std::stoi((*it)[1].str());
        std::istringstream widths((*it)[2].str());
        int count = 0;
        for (int x; widths >> x;)
            ++count;
        for (int k = 0; k < count; ++k)
            cids.push_back(first + k);
    }
    ASSERT_FALSE(cids.empty());
    EXPECT_EQ(0, cids.front());  // the missing character shows .notdef
    ASSERT_EQ(2u * (static_cast<unsigned>(cids.back()) + 1), map.size());
    // The shown CIDs map to 1, 2, 3 ... in CID order (.notdef stays 0);
    // every other entry is 0.
    std::vector<int> expected(map.size() / 2, 0);
    int next = 1;
    for (int cid : cids)
        if (cid != 0)
            expected[static_cast<std::size_t>(cid)] = next++;
    for (std::size_t c = 0; c < expected.size(); ++c) {
        const int got = (static_cast<unsigned char>(map[2 * c]) << 8) |
                        static_cast<unsigned char>(map[2 * c + 1]);
        ASSERT_EQ(expected[c], got) << "CID " << c;
    }
    // The program has the glyphs shown and the components they need, no
    // more, and the sanitizer accepts it.
    const int program = ref_entry(object_with(objs, "/Type/FontDescriptor"), "FontFile2");
    const std::string font = inflate(split_stream(objs.at(program)).data);
    using kest::resources::truetype::get_u16;
    using kest::resources::truetype::get_u32;
    const std::uint8_t* f = reinterpret_cast<const std::uint8_t*>(font.data());
    std::uint16_t num_glyphs = 0;
    for (std::uint32_t i = 0; i < get_u16(f + 4); ++i)
        if (font.compare(12 + 16 * i, 4, "maxp") == 0)
            num_glyphs = get_u16(f + get_u32(f + 12 + 16 * i + 8) + 4);
    EXPECT_GE(num_glyphs, static_cast<std::uint16_t>(next));
    EXPECT_LT(num_glyphs, static_cast<std::uint16_t>(next + 20));
    const std::string path = testsupport::scratch_path("compact.ttf");
    testsupport::write_file(path, font);
    testsupport::run_result ots =
        testsupport::run("ots-sanitize " + testsupport::quote(path) + " " +
                         testsupport::quote(testsupport::scratch_path("compact.ots.ttf")));
    EXPECT_EQ(0, ots.status) << ots.out;
}

TEST(CompactSubset, ReadsAndRendersAsTheWholeFont)
{
    const std::string whole = save_pdf("whole.pdf", with_subset_option(false));
    const std::string sub_bytes = with_subset_option(true);
    const std::string sub = save_pdf("subset.pdf", sub_bytes);
    EXPECT_EQ("", testsupport::qpdf_problems(sub));
    // The whole font keeps the face's numbering: no map.
    EXPECT_EQ(std::string::npos, testsupport::read_file(whole).find("CIDToGIDMap"));
    // pdftotext finds every character shown.
    const std::string text = testsupport::pdf_text(sub);
    for (const char* line : k_lines) {
        std::string shown = line;
        if (shown.compare(0, 8, "missing:") == 0)
            shown = "missing:";
        EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;
    }
    EXPECT_EQ(testsupport::pdf_text(whole), text);
    // The same pixels in poppler, mupdf and Ghostscript.
    EXPECT_EQ(testsupport::render_page(whole, 1, 72).rgb, testsupport::render_page(sub, 1, 72).rgb);
    const std::string out = testsupport::quote(testsupport::scratch_path("render.out"));
    for (const std::string& tool :
         {std::string("mutool draw -q -r 72 -F pnm -o ") + out + " ",
          std::string("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r72 -sOutputFile=") + out +
              " "}) {
        const std::vector<unsigned char> a = rendered(tool + testsupport::quote(whole));
        const std::vector<unsigned char> b = rendered(tool + testsupport::quote(sub));
        EXPECT_FALSE(a.empty()) << tool;
        EXPECT_TRUE(a == b) << tool;
    }
}
