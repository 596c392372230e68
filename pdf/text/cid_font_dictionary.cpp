#include "pdf/text/cid_font_dictionary.h"

#include "pdf/text/font_descriptor.h"
#include "pdf/text/font_dictionary.h"
#include "pdf/text/glyph_space.h"

#include <map>

namespace kest {
namespace pdf {

void write_w_array(ObjFmtBasic& fmt, const resources::GlyphSet& glyphs,
                   const std::function<std::int32_t(std::uint16_t)>& width)
{
    fmt.name("W");
    fmt.array_start();
    std::int32_t previous = -2;
    for (std::uint16_t g : glyphs) {
        if (g != previous + 1) {
            if (previous >= 0)
                fmt.array_end();
            fmt.integer(g);
            fmt.array_start();
        } else {
            fmt.space();
        }
        fmt.integer(width(g));
        previous = g;
    }
    if (previous >= 0)
        fmt.array_end();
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
    if (face.cids_differ()) {
        // Keyed by the CIDs the content shows.
        resources::GlyphSet cids;
        std::map<std::uint16_t, std::uint16_t> glyph_of;
        for (std::uint16_t g : glyphs) {
            cids.insert(face.glyph_cid(g));
            glyph_of.emplace(face.glyph_cid(g), g);
        }
        write_w_array(b, cids, [&](std::uint16_t cid) {
            return glyph_space(face.gid_advance(glyph_of[cid]), upem);
        });
    } else {
        write_w_array(b, glyphs, [&face, upem](std::uint16_t g) {
            return glyph_space(face.gid_advance(g), upem);
        });
    }
    // A subset program is renumbered compactly; the CIDs stay the face's
    // glyph indices (content, W and ToUnicode use them) and reach the new
    // glyphs through the map.
    if (IIndirectObject* map = descriptor.cid_to_gid_map()) {
        b.name("CIDToGIDMap");
        b.space();
        fmt.reference(*map);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
