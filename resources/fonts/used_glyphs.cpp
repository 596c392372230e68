/*
 * Records which glyphs were shown and for which code points, in one record that copies of an
 * object share. Batches of code points go into the map and single glyphs into the set, and each
 * raises its own flag. complete() then brings the map and the set up to date from each other,
 * doing only what the flags ask for, so it must run before either is read for output.
 */
#include "resources/fonts/used_glyphs.h"

#include "resources/fonts/typeface.h"

namespace kest {
namespace resources {

UsedGlyphs::UsedGlyphs(const ITypeface* face) : face_(face), impl_(std::make_shared<record>()) {}

std::uint16_t UsedGlyphs::glyph_for_codepoint(std::uint32_t c)
{
    std::int32_t known = impl_->codepoints.find(c);
    if (known >= 0)
        return static_cast<std::uint16_t>(known);
    std::uint16_t g = face_->char_to_gid(c);
    impl_->codepoints.insert(c, g);
    return g;
}

void UsedGlyphs::glyphs_for_codepoints(const std::uint32_t* codepoints, std::size_t n,
                                       std::uint16_t* out)
{
    impl_->map_changed = true;
    for (std::size_t i = 0; i < n; ++i)
        out[i] = glyph_for_codepoint(codepoints[i]);
}

void UsedGlyphs::add_glyph(std::uint16_t g)
{
    impl_->glyphs.insert(g);
    impl_->glyphs_added = true;
}

const std::u32string& UsedGlyphs::add_glyph_text(std::uint16_t g, const std::u32string& chars)
{
    add_glyph(g);
    // The first text given for a glyph stays. The returned reference remains valid while others
    // are added, since std::map does not move its elements.
    auto it = impl_->texts.find(g);
    if (it == impl_->texts.end())
        it = impl_->texts.emplace(g, chars).first;
    return it->second;
}

bool UsedGlyphs::maps_to(std::uint32_t c, std::uint16_t g)
{
    std::int32_t known = impl_->codepoints.find(c);
    if (known < 0) {
        if (face_->char_to_gid(c) != g)
            return false;
        impl_->codepoints.insert(c, g);
        impl_->map_changed = true;
        return true;
    }
    return static_cast<std::uint16_t>(known) == g;
}

void UsedGlyphs::complete()
{
    record& r = *impl_;
    if (r.map_changed) {
        r.codepoints.for_each([&r](std::uint32_t, std::uint16_t g) { r.glyphs.insert(g); });
        r.map_changed = false;
    }
    // This walks the whole character map, so it runs only after glyphs were added. Coming second,
    // it also sees the glyphs just put in the set.
    if (r.glyphs_added) {
        for (CodepointIterator it = face_->codepoint_iterator(); !it.done(); it.next())
            if (r.glyphs.contains(it.gid()))
                r.codepoints.insert(it.codepoint(), it.gid());
        r.glyphs_added = false;
    }
}

void UsedGlyphs::merge(const UsedGlyphs& other)
{
    // With one shared record the loop below would insert into the map it is walking.
    if (impl_ == other.impl_)
        return;
    if (empty()) {
        impl_ = other.impl_;
        return;
    }
    record& r = *impl_;
    const record& o = *other.impl_;
    r.glyphs.unite(o.glyphs);
    o.codepoints.for_each([&r](std::uint32_t c, std::uint16_t g) { r.codepoints.insert(c, g); });
    r.texts.insert(o.texts.begin(), o.texts.end());
    r.map_changed = r.map_changed || o.map_changed;
    r.glyphs_added = r.glyphs_added || o.glyphs_added;
}

}  // namespace resources
}  // namespace kest
