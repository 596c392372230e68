#include "pdf/text/cid_font_dictionary.h"

#include "pdf/text/font_descriptor.h"
#include "pdf/text/font_dictionary.h"
#include "pdf/text/glyph_space.h"

#include "pdf/objects/pdfa_conformance.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kest {
namespace pdf {

namespace {

struct glyph_run {
    std::uint32_t first, last;
};

// The runs of consecutive glyphs of the set; with a limit, the smallest
// gaps between runs are bridged until the runs, as "first [widths]" pairs
// of arrays of at most limit widths, take at most limit elements. A
// bridged glyph is never shown: the width it gets changes nothing.
std::vector<glyph_run> w_runs(const resources::GlyphSet& glyphs, std::size_t limit)
{
    std::vector<glyph_run> runs;
    for (std::uint16_t g : glyphs) {
        if (!runs.empty() && runs.back().last + 1 == g)
            runs.back().last = g;
        else
            runs.push_back({g, g});
    }
    // Every run but the pieces of the longest splits fits in two elements;
    // the glyph space of 65536 glyphs adds at most 65536 / limit pieces.
    const std::size_t max_runs = limit ? limit / 2 - 65536 / limit - 1 : 0;
    if (!limit || runs.size() <= max_runs)
        return runs;
    std::vector<std::size_t> gaps(runs.size() - 1);
    for (std::size_t i = 0; i < gaps.size(); ++i)
        gaps[i] = i;
    std::stable_sort(gaps.begin(), gaps.end(), [&](std::size_t a, std::size_t b) {
        return runs[a + 1].first - runs[a].last < runs[b + 1].first - runs[b].last;
    });
    std::vector<bool> bridged(runs.size(), false);
    for (std::size_t i = 0; i < runs.size() - max_runs; ++i)
        bridged[gaps[i]] = true;
    std::vector<glyph_run> merged;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i && bridged[i - 1])
            merged.back().last = runs[i].last;
        else
            merged.push_back(runs[i]);
    }
    return merged;
}

}  // namespace

void write_w_array(ObjFmtBasic& fmt, const resources::GlyphSet& glyphs,
                   const std::function<std::int32_t(std::uint16_t)>& width, std::size_t limit)
{
    fmt.name("W");
    fmt.array_start();
    for (const glyph_run& r : w_runs(glyphs, limit)) {
        for (std::uint32_t first = r.first; first <= r.last;) {
            std::uint32_t last = r.last;
            if (limit)
                last = std::min<std::uint32_t>(last, first + static_cast<std::uint32_t>(limit) - 1);
            fmt.integer(static_cast<std::int32_t>(first));
            fmt.array_start();
            for (std::uint32_t g = first; g <= last; ++g) {
                if (g != first)
                    fmt.space();
                fmt.integer(width(static_cast<std::uint16_t>(g)));
            }
            fmt.array_end();
            first = last + 1;
        }
    }
    fmt.array_end();
}

void CIDFontDictionary::on_output(ObjFmt& fmt)
{
    FontDescriptor& descriptor = *font_.descriptor();
    const resources::ITypeface& face = font_.typeface();
    const std::int32_t upem = face.metrics().units_per_em;
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Font");
    b.name("BaseFont");
    b.escaped_name(descriptor.font_name().c_str());
    b.name("FontDescriptor");
    b.space();
    fmt.reference(descriptor);
    // A CID-keyed CFF program names its character collection, which the
    // dictionary repeats (ISO 19005-2, 6.2.11.3.1); other programs are
    // Adobe-Identity-0.
    const bool ros = face.cid_registry() && face.cid_ordering();
    b.name("CIDSystemInfo");
    b.dict_start();
    b.name("Registry");
    b.text_string(ros ? face.cid_registry() : "Adobe");
    b.name("Ordering");
    b.text_string(ros ? face.cid_ordering() : "Identity");
    b.name("Supplement");
    b.space();
    b.integer(ros ? face.cid_supplement() : 0);
    b.dict_end();
    b.name("Subtype");
    b.name(face.typeface_type() == resources::typeface_cff ? "CIDFontType0" : "CIDFontType2");
    b.name("DW");
    b.space();
    b.integer(glyph_space(face.metrics().missing_width, upem));
    const resources::GlyphSet& glyphs = font_.used_glyphs().glyphs();
    // PDF/A-1: the array and its inner arrays of at most 8191 elements.
    const std::size_t limit = doc().pdfa().part() == 1 ? k_pdfa1_max_array : 0;
    if (face.cids_differ()) {
        // Keyed by the CIDs the content shows.
        resources::GlyphSet cids;
        std::map<std::uint16_t, std::uint16_t> glyph_of;
        for (std::uint16_t g : glyphs) {
            cids.insert(face.glyph_cid(g));
            glyph_of.emplace(face.glyph_cid(g), g);
        }
        // A CID no glyph shows (a bridged one) gets the width of glyph 0.
        const auto width = [&](std::uint16_t cid) {
            const auto it = glyph_of.find(cid);
            return glyph_space(face.gid_advance(it == glyph_of.end() ? 0 : it->second), upem);
        };
        write_w_array(b, cids, width, limit);
    } else {
        const auto width = [&face, upem](std::uint16_t g) {
            return glyph_space(face.gid_advance(g), upem);
        };
        write_w_array(b, glyphs, width, limit);
    }
    // A subset program is renumbered compactly; the CIDs stay the face's
    // glyph indices (content, W and ToUnicode use them) and reach the new
    // glyphs through the map.
    if (IIndirectObject* map = descriptor.cid_to_gid_map()) {
        b.name("CIDToGIDMap");
        b.space();
        fmt.reference(*map);
    } else if (doc().pdfa().on() && face.typeface_type() != resources::typeface_cff) {
        // Identity is the default, which PDF/A wants said (ISO 19005-1,
        // 6.3.3.2): a program embedded whole keeps its glyph indices.
        b.name("CIDToGIDMap");
        b.name("Identity");
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
