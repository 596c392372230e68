#include "pdf/text/font_descriptor.h"

#include "foundation/exec_context.h"
#include "foundation/md5.h"
#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "foundation/warnings.h"
#include "pdf/objects/generic_content_stream.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/text/glyph_space.h"
#include "resources/fonts/glyph_names.h"
#include "resources/subset/cff_subset.h"
#include "resources/subset/collection_face.h"
#include "resources/subset/subset_font_program.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace kest {
namespace pdf {

std::string subset_tag(const resources::typeface_fingerprint& face,
                       const resources::GlyphSet& glyphs)
{
    kstd::MD5 md5;
    md5.update(face.data(), face.size());
    for (std::uint16_t g : glyphs) {
        // The high byte goes first whatever the machine's byte order, so the same glyphs hash
        // alike everywhere.
        const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(g >> 8),
                                       static_cast<std::uint8_t>(g)};
        md5.update(bytes, 2);
    }
    std::uint8_t digest[16];
    md5.final(digest);
    // 26^6 tags from the first 64 bits of the digest.
    std::uint64_t v = 0;
    // The digest bytes are joined by shifts, first byte highest, which again keeps the tag
    // independent of the platform.
    for (int i = 0; i < 8; ++i)
        v = v << 8 | digest[i];
    // Seven plus signs, of which the loop overwrites six; the last remains as the separator before
    // the font name.
    std::string tag(7, '+');
    for (int i = 0; i < 6; ++i) {
        // Base 26 digits, lowest first: v = 27 gives B, then B, then four times A, so the tag is
        // BBAAAA+.
        tag[i] = static_cast<char>('A' + v % 26);
        v /= 26;
    }
    return tag;
}

std::string base_font_name(const char* postscript_name, const char* family_name)
{
    if (postscript_name && *postscript_name)
        return postscript_name;
    std::string name;
    // A null family name ends the loop at once and gives an empty name. The cast matters because
    // isspace is undefined for negative char values, which bytes above 127 can be.
    for (const char* p = family_name; p && *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

int font_weight(int weight_class)
{
    if (weight_class < 1 || weight_class > 1000)
        return 0;
    const int rounded = (weight_class + 50) / 100 * 100;
    return rounded < 100 ? 100 : rounded > 900 ? 900 : rounded;
}

namespace {

bool option_on(IDocServices& doc, const char* key)
{
    return doc.exec_context().config().get_int(key) != 0;
}

// Font descriptor flags (PDF Reference 5.7.1).
const std::int32_t k_fixed_pitch = 1;
const std::int32_t k_serif = 2;
const std::int32_t k_symbolic = 4;
const std::int32_t k_script = 8;
const std::int32_t k_nonsymbolic = 32;
const std::int32_t k_italic = 64;
const std::int32_t k_force_bold = 262144;

std::int32_t descriptor_flags(const resources::ITypeface& face)
{
    // The first panose byte picks the symbolic, nonsymbolic and script bits and the second the
    // serif bit; the face's own properties add the rest. A face with panose 2, 2 that is italic
    // and neither bold nor fixed width gets 32 + 2 + 64 = 98.
    const resources::panose_block panose = face.panose();
    std::int32_t flags = 0;
    switch (panose[0]) {
        case 2:
        case 4:
            flags = k_nonsymbolic;
            break;
        case 3:
            flags = k_nonsymbolic | k_script;
            break;
        case 5:
            flags = k_symbolic;
            break;
        default:
            break;
    }
    if (panose[1] >= 2 && panose[1] <= 10)
        flags |= k_serif;
    if (face.fixed_width())
        flags |= k_fixed_pitch;
    if (face.is_bold())
        flags |= k_force_bold;
    if (face.is_italic())
        flags |= k_italic;
    return flags;
}

// Indexed by width class minus one, so the order must follow classes 1 to 9.
const char* const k_stretch_names[] = {"UltraCondensed", "ExtraCondensed", "Condensed",
                                       "SemiCondensed",  "Normal",         "SemiExpanded",
                                       "Expanded",       "ExtraExpanded",  "UltraExpanded"};

}  // namespace

FontDescriptor::FontDescriptor(IDocServices& doc, const resources::ITypeface& typeface,
                               bool composite, bool subsettable)
    : IndirectObjectImpl(doc),
      typeface_(typeface),
      composite_(composite),
      subsettable_(subsettable),
      used_(&typeface)
{
}

const std::string& FontDescriptor::font_name()
{
    // The name is built once and kept, so the font dictionaries and the descriptor agree on it
    // even if the options or the glyph set change later.
    if (font_name_.empty()) {
        std::string name = base_font_name(typeface_.postscript_name(), typeface_.family_name());
        if (is_subset()) {
            // The glyphs are final once the font dictionaries are written,
            // which is when the name is first asked for.
            used_.complete();
            // The tag is hashed from the completed set, so complete() has to come before this
            // line.
            name = subset_tag(typeface_.fingerprint(), used_.glyphs()) + name;
        }
        font_name_ = name;
    }
    return font_name_;
}

bool FontDescriptor::is_embedded()
{
    bool embedded = forced_ || option_on(doc(), "fonts.embedded");
    // Not a pure query: it also notes that the face does not permit embedding, which on_output
    // later turns into a warning. The answer itself stays true.
    if (embedded && !typeface_.can_embed())
        restricted_ = true;
    return embedded;
}

bool FontDescriptor::is_subset()
{
    return subsettable_ && subset_wanted();
}

bool FontDescriptor::subset_wanted()
{
    return option_on(doc(), "fonts.subset") && is_embedded() && typeface_.can_subset() &&
           (composite_ || simple_cff_);
}

IIndirectObject* FontDescriptor::cid_to_gid_map()
{
    // Created on the first call that qualifies; later calls return the same stream.
    // on_before_output looks at the member and does not call this, so without an earlier call the
    // subset keeps the face's glyph numbers and no map is written.
    if (!cid_to_gid_map_ && typeface_.typeface_type() == resources::typeface_truetype &&
        is_subset())
        cid_to_gid_map_.reset(
            new GenericContentStream(doc(), ContentStream::dictionary_extension()));
    return cid_to_gid_map_.get();
}

bool FontDescriptor::on_before_output()
{
    if (!is_embedded())
        return true;
    const bool cff = typeface_.typeface_type() == resources::typeface_cff;
    std::unique_ptr<kstd::IStreamInput> program;
    bool compact = false;  // the program's glyphs are renumbered
    if (is_subset()) {
        used_.complete();
        try {
            if (simple_cff_) {
                program = resources::cff_subset_program(typeface_, used_.glyphs(),
                                                        resources::cff_compact);
            } else if (cff) {
                // CIDs are the glyph indices of a name-keyed CFF; a
                // CID-keyed one keeps its glyphs' CIDs in its charset.
                program = resources::cff_subset_program(
                    typeface_, used_.glyphs(),
                    typeface_.cid_keyed() ? resources::cff_compact : resources::cff_retain_gids);
            } else {
                // Renumbered only when the CIDFont dictionary refers to a map.
                program = resources::subset_font_program(
                    typeface_, used_, cid_to_gid_map_ ? resources::subset_compact : 0);
                compact = cid_to_gid_map_ != nullptr;
            }
        } catch (const kest::exception& e) {
            // A glyph that cannot be read (loca and glyf were checked when
            // the font was loaded, a composite glyph's records were not):
            // the whole font shows the text all the same.
            if (e.error_code() != err_invalid_input)
                throw;
            kstd::report_warning(kstd::warn_font_not_subset, typeface_.full_name());
        }
    } else if (!subsettable_ && subset_wanted()) {
        kstd::report_warning(kstd::warn_font_not_subset, typeface_.full_name());
    }
    if (!program)
        program = cff ? typeface_.font_program(0, resources::font_program_cff_table)
                      : resources::whole_font_program(typeface_);
    std::uint32_t length = 0;
    const bool simple = simple_cff_;
    GenericContentStream stream(doc(), [cff, simple, &length](ObjFmt& fmt) {
        ObjFmtBasic& b = fmt.basic();
        if (cff) {
            b.name("Subtype");
            b.name(simple ? "Type1C" : "CIDFontType0C");
        } else {
            b.name("Length1");
            b.space();
            b.unsigned_int(length);
        }
    });
    kstd::copy_stream(*program, stream.data_sink());
    length = program->tell();
    stream.output();
    const object_ref ref(stream.object_number(), stream.generation_number());
    if (cff)
        font_file3_ = ref;
    else
        font_file2_ = ref;
    if (cid_to_gid_map_) {
        // Two bytes per CID from 0 to the highest shown, big-endian: the
        // glyph of the CID in the compact program, 0 for CIDs not shown
        // (PDF Reference, Table 5.14).
        // The whole font, when the subset could not be made, keeps the
        // face's glyph numbers: each CID is its own glyph.
        const resources::GlyphSet& glyphs = used_.glyphs();
        std::vector<std::uint8_t> map(2 * static_cast<std::size_t>(glyphs.highest() + 1), 0);
        if (compact) {
            const std::vector<std::uint16_t> order = resources::compact_glyph_order(glyphs);
            for (std::size_t k = 1; k < order.size(); ++k) {
                map[2 * std::size_t(order[k])] = static_cast<std::uint8_t>(k >> 8);
                map[2 * std::size_t(order[k]) + 1] = static_cast<std::uint8_t>(k & 0xFF);
            }
        } else {
            for (std::size_t k = 0; k < map.size() / 2; ++k) {
                map[2 * k] = static_cast<std::uint8_t>(k >> 8);
                map[2 * k + 1] = static_cast<std::uint8_t>(k & 0xFF);
            }
        }
        cid_to_gid_map_->data_sink().write(map.data(), static_cast<std::uint32_t>(map.size()));
        cid_to_gid_map_->output();
    }
    // A simple font's subset lists its glyphs by name (PDF Reference,
    // Table 5.19; ISO 19005-1, 6.3.5, requires it of Type 1 subsets).
    if (simple_cff_ && is_subset())
        charset_ = resources::charset_of(typeface_, used_.glyphs());
    // PDF/A-1 asks a subset CID font to list its CIDs (ISO 19005-1, 6.3.5):
    // a bit for each CID from 0 to the highest, most significant first,
    // set for those the program holds. The CIDs here are the face's glyph
    // indices; CID 0, the .notdef glyph, is always in the program.
    if (composite_ && is_subset() && doc().pdfa().part() == 1) {
        const resources::GlyphSet& glyphs = used_.glyphs();
        const std::int32_t highest = std::max<std::int32_t>(glyphs.highest(), 0);
        std::vector<std::uint8_t> bits(static_cast<std::size_t>(highest / 8 + 1), 0);
        bits[0] = 0x80;
        for (std::int32_t g = 1; g <= highest; ++g)
            if (glyphs.contains(static_cast<std::uint16_t>(g)))
                bits[static_cast<std::size_t>(g / 8)] |= static_cast<std::uint8_t>(0x80 >> (g % 8));
        GenericContentStream cid_set(doc(), ContentStream::dictionary_extension());
        cid_set.data_sink().write(bits.data(), static_cast<std::uint32_t>(bits.size()));
        cid_set.output();
        cid_set_ = object_ref(cid_set.object_number(), cid_set.generation_number());
    }
    return true;
}

void FontDescriptor::on_output(ObjFmt& fmt)
{
    if (restricted_)
        kstd::report_warning(kstd::warn_forced_embedding, typeface_.full_name());
    const resources::TypefaceMetrics& m = typeface_.metrics();
    const std::int32_t upem = m.units_per_em;
    std::int32_t flags = descriptor_flags(typeface_);
    if (simple_cff_)
        flags = (flags & ~(k_symbolic | k_nonsymbolic)) | (symbolic_ ? k_symbolic : k_nonsymbolic);
    ObjFmtBasic& b = fmt.basic();
    // "/Key value" for the integer entries.
    auto entry = [&b](const char* key, std::int32_t value) {
        b.name(key);
        b.space();
        b.integer(value);
    };
    b.dict_start();
    b.name("Type");
    b.name("FontDescriptor");
    b.name("FontName");
    b.escaped_name(font_name().c_str());
    entry("Flags", flags);
    b.name("FontBBox");
    b.array_start();
    b.integer(glyph_space(m.bbox_xmin, upem));
    b.space();
    b.integer(glyph_space(m.bbox_ymin, upem));
    b.space();
    b.integer(glyph_space(m.bbox_xmax, upem));
    b.space();
    b.integer(glyph_space(m.bbox_ymax, upem));
    b.array_end();
    entry("ItalicAngle", static_cast<std::int32_t>(std::round(typeface_.italic_angle())));
    entry("Ascent", glyph_space(m.ascender, upem));
    entry("Descent", glyph_space(m.descender, upem));
    entry("AvgWidth", glyph_space(m.avg_width, upem));
    entry("MaxWidth", glyph_space(m.max_width, upem));
    // usWeightClass is 1..1000 in a sound font; other values (0, 45307)
    // are taken as the regular weight.
    const int weight = font_weight(typeface_.weight_class());
    const double w = (weight ? typeface_.weight_class() : 400) / 65.0;
    entry("StemV", static_cast<std::int32_t>(std::trunc(w * w)) + 50);
    if (font_file2_) {
        b.name("FontFile2");
        b.space();
        fmt.reference(*font_file2_);
    } else if (font_file3_) {
        b.name("FontFile3");
        b.space();
        fmt.reference(*font_file3_);
    }
    if (!charset_.empty()) {
        b.name("CharSet");
        b.literal_string(charset_.data(), charset_.size());
    }
    if (cid_set_) {
        b.name("CIDSet");
        b.space();
        fmt.reference(*cid_set_);
    }
    if (m.x_height != 0)
        entry("XHeight", glyph_space(m.x_height, upem));
    // PDF 1.4 has CapHeight required of every descriptor, which PDF/A
    // validators hold to (ISO 19005-1 refers to PDF 1.4).
    if ((flags & k_nonsymbolic) || doc().pdfa().on())
        entry("CapHeight", glyph_space(m.cap_height, upem));
    if (doc().pdf_version() >= 5) {
        b.name("FontFamily");
        b.text_string(typeface_.family_name());
        if (weight)
            entry("FontWeight", weight);
        const int width = typeface_.width_class();
        if (width >= 1 && width <= 9) {
            b.name("FontStretch");
            b.name(k_stretch_names[width - 1]);
        }
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
