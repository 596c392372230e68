/*
 * Opens one TrueType or CFF face with FreeType and serves its properties, glyph lookups, advances,
 * kerning and raw bytes. The constructor loads in a fixed order: fingerprint, outline type with
 * the Unicode character map, then metrics and names, where read_properties uses the type and map
 * that detect_type set. Later queries read the stored values or go to the FreeType face, with
 * caches in front of it for glyph indices and advances. Const queries write to those caches, so
 * calls on one object from several threads need a lock outside.
 */
#include "resources/fonts/typeface_impl.h"

#include "foundation/md5.h"
#include "foundation/memory_stream_input.h"
#include "foundation/messages.h"
#include "resources/fonts/freetype_error.h"

#include FT_ADVANCES_H
#include <boost/exception/get_error_info.hpp>

#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H
#include FT_CID_H

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <strings.h>

namespace kest {
namespace resources {

namespace {


bool has_table(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length != 0;
}

// FT_Long has 64 bits on some platforms, where a plain cast would wrap: 3000000000 would turn
// negative, while here it becomes 2147483647.
std::int32_t clamp32(FT_Long v)
{
    if (v > std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min())
        return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

// The OS/2 fsType bits (TrueType reference, 'OS/2' table).
const unsigned k_fs_restricted = 0x0002;
const unsigned k_fs_preview_print_editable = 0x000C;
const unsigned k_fs_no_subsetting = 0x0100;

}  // namespace

// Walks the character map selected on the face, which detect_type has set to Unicode. FreeType
// sets the glyph index to 0 when the map is empty, so a gid_ of 0 marks the end even here.
CodepointIterator::CodepointIterator(FT_FaceRec_* face) : face_(face), codepoint_(0), gid_(0)
{
    FT_UInt gid = 0;
    codepoint_ = FT_Get_First_Char(face_, &gid);
    gid_ = gid;
}

void CodepointIterator::next()
{
    // At the end FreeType returns code 0, and a search from there would start the walk again, so
    // the iterator stays where it is.
    if (gid_ == 0)
        return;
    FT_UInt gid = 0;
    codepoint_ = FT_Get_Next_Char(face_, codepoint_, &gid);
    gid_ = gid;
}

TypefaceImpl::TypefaceImpl(ft_library_ptr library, std::unique_ptr<FontFileRecord> record)
    : library_(std::move(library)), record_(std::move(record))
{
    if (!library_ || !record_)
        throw exception_internal_error(msg_internal_error());
    FT_Open_Args args = record_->open_args(0);
    FT_Face face = nullptr;
    FT_Error error = FT_Open_Face(library_.get(), &args, record_->face_index(), &face);
    // The data is in memory: a stream operation fails only by reaching
    // past its end, while FreeType probes data of no format it knows (its
    // Macintosh resource checks). That is data of an unknown format.
    if (error == FT_Err_Invalid_Stream_Operation)
        error = FT_Err_Unknown_File_Format;
    if (error)
        freetype_failed(error, record_->name());
    // The face gets its owner before the steps below can throw: the destructor does not run for a
    // half-built object, but its finished members are destroyed.
    face_.reset(face);
    try {
        compute_fingerprint();
        detect_type();
        read_properties();
        if (!face->family_name || !*face->family_name)
            throw exception_invalid_input(msg_font_no_family());
    } catch (kest::exception& e) {
        // Which font was refused: the caller may have loaded many.
        if (!record_->name().empty() && !boost::get_error_info<errinfo_io_object>(e))
            e << errinfo_io_object(record_->name());
        throw;
    }
}

TypefaceImpl::~TypefaceImpl() = default;

void TypefaceImpl::compute_fingerprint()
{
    // Identity from the size and the first 1020 bytes: enough to tell font
    // files apart without reading them whole.
    unsigned char buffer[1024];
    std::memset(buffer, 0, sizeof buffer);
    const std::uint64_t size = record_->data_size(0);
    const std::uint32_t size32 = static_cast<std::uint32_t>(size);
    // The size goes in low byte first by shifts, so the digest does not depend on the machine's
    // byte order: 0x00012345 is stored as 45 23 01 00.
    buffer[0] = static_cast<unsigned char>(size32);
    buffer[1] = static_cast<unsigned char>(size32 >> 8);
    buffer[2] = static_cast<unsigned char>(size32 >> 16);
    buffer[3] = static_cast<unsigned char>(size32 >> 24);
    // A 5000-byte file gives n = 1024 and wanted = 1020, which fills the buffer behind the four
    // size bytes.
    const std::uint32_t n = size < sizeof buffer ? static_cast<std::uint32_t>(size) : 1024u;
    if (n > 4) {
        const std::uint32_t wanted = n - 4;
        std::unique_ptr<kstd::IStreamInput> in = font_program(0, 0);
        std::uint32_t have = 0;
        bool more = true;
        while (more && have < wanted) {
            std::uint32_t got = 0;
            more = in->read(buffer + 4 + have, wanted - have, &got);
            have += got;
        }
        if (have < wanted)
            throw std::runtime_error("cannot read typeface");
    }
    kstd::MD5 md5;
    md5.update(buffer, sizeof buffer);
    // The faces of one collection file share its first bytes; the face
    // index tells them apart. Face 0 keeps the plain digest.
    const long index = record_->face_index();
    if (index != 0) {
        unsigned char tail[4] = {
            static_cast<unsigned char>(index), static_cast<unsigned char>(index >> 8),
            static_cast<unsigned char>(index >> 16), static_cast<unsigned char>(index >> 24)};
        md5.update(tail, sizeof tail);
    }
    md5.final(fingerprint_.data());
}

void TypefaceImpl::detect_type()
{
    FT_Face face = face_.get();
    if (FT_IS_SFNT(face)) {
        // The glyf table is looked for first, so a face with both tables counts as TrueType. A
        // face that is not SFNT keeps the initial type_ of -1 and is refused below.
        if (has_table(face, TTAG_glyf))
            type_ = typeface_truetype;
        else if (has_table(face, TTAG_CFF))
            type_ = typeface_cff;
    }
    if (type_ != typeface_truetype && type_ != typeface_cff)
        throw exception_invalid_input(msg_unknown_font_format());
    FT_Bool cid = 0;
    cid_keyed_ = type_ == typeface_cff &&
                 FT_Get_CID_Is_Internally_CID_Keyed(face, &cid) == 0 && cid;
    const char* registry = nullptr;
    const char* ordering = nullptr;
    FT_Int supplement = 0;
    if (cid_keyed_ &&
        FT_Get_CID_Registry_Ordering_Supplement(face, &registry, &ordering, &supplement) == 0 &&
        registry && ordering) {
        ros_ = true;
        registry_ = registry;
        ordering_ = ordering;
        supplement_ = supplement;
    }
    if (cid_keyed_) {
        // Most CID-keyed fonts (Noto Sans CJK, Source Han) number their
        // glyphs by CID; the others need the map.
        bool identity = true;
        // Glyph indices are 16-bit here, so 0x10000 entries cover 0 to 65535. The max below keeps
        // a negative count from becoming a huge size.
        const FT_Long count = std::min<FT_Long>(face->num_glyphs, 0x10000);
        cids_.resize(static_cast<std::size_t>(std::max<FT_Long>(count, 0)));
        for (FT_Long g = 0; g < count; ++g) {
            FT_UInt c = static_cast<FT_UInt>(g);
            // A glyph without a CID, or with one beyond 16 bits, falls back to its own index,
            // which leaves identity unchanged.
            if (FT_Get_CID_From_Glyph_Index(face, static_cast<FT_UInt>(g), &c) != 0 || c > 0xFFFF)
                c = static_cast<FT_UInt>(g);
            cids_[static_cast<std::size_t>(g)] = static_cast<std::uint16_t>(c);
            identity = identity && c == static_cast<FT_UInt>(g);
        }
        // An empty cids_ makes glyph_cid return the glyph index itself and cids_differ return
        // false. The swap also gives the memory back, which clear() need not do.
        if (identity)
            std::vector<std::uint16_t>().swap(cids_);
    }
    // Later code point lookups go through this character map, and a face without a Unicode one is
    // refused.
    const FT_Error error = FT_Select_Charmap(face, FT_ENCODING_UNICODE);
    if (error)
        freetype_failed(error, record_->name());
}

void TypefaceImpl::read_properties()
{
    FT_Face face = face_.get();
    // Every scaled value divides by the units per em.
    if (face->units_per_EM == 0)
        throw exception_invalid_input(msg_unknown_font_format());

    metrics_.units_per_em = face->units_per_EM;
    metrics_.bbox_xmin = clamp32(face->bbox.xMin);
    metrics_.bbox_ymin = clamp32(face->bbox.yMin);
    metrics_.bbox_xmax = clamp32(face->bbox.xMax);
    metrics_.bbox_ymax = clamp32(face->bbox.yMax);
    metrics_.height = face->height;
    metrics_.ascender = face->ascender;
    metrics_.descender = face->descender;
    metrics_.max_width = face->max_advance_width;

    FT_Error error = FT_Load_Glyph(face, 0, FT_LOAD_NO_SCALE);
    if (error)
        freetype_failed(error, record_->name());
    // Taken now because the FT_Load_Char calls below may overwrite face->glyph.
    metrics_.missing_width = clamp32(face->glyph->advance.x);

    const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (!os2)
        throw exception_invalid_input(msg_truetype_table_not_found("os2"));
    // FreeType hands out a zeroed post record when the table is missing, so
    // its presence is checked in the table directory.
    const TT_Postscript* post =
        static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (!post || !has_table(face, TTAG_post))
        throw exception_invalid_input(msg_truetype_table_not_found("post"));

    fs_type_ = os2->fsType;
    // Either permissive bit outweighs the restricted one: 0x0002 refuses embedding, 0x0006 allows
    // it because 0x0006 & 0x000C is 0x0004, and 0 allows it too.
    can_embed_ = (fs_type_ & k_fs_preview_print_editable) != 0 || (fs_type_ & k_fs_restricted) == 0;
    bool unicode_format4 = false;
    // The search covers the whole list of character maps, as the selected one may have another
    // format (12, say) while a format 4 map stands beside it.
    for (FT_Int i = 0; i < face->num_charmaps; ++i) {
        const FT_CharMap map = face->charmaps[i];
        const bool unicode =
            map->platform_id == 0 || (map->platform_id == 3 && map->encoding_id == 1);
        if (unicode && FT_Get_CMap_Format(map) == 4)
            unicode_format4 = true;
    }
    // The TrueType subsetter writes a format 4 cmap from the face's own;
    // CFF subsets keep the charstrings alone.
    can_subset_ = (fs_type_ & k_fs_no_subsetting) == 0 && (type_ == typeface_cff || unicode_format4);

    metrics_.avg_width = os2->xAvgCharWidth;
    // OS/2 has the two heights from version 2 on, and 0xFFFF is FreeType's mark for no table.
    // Otherwise they come from PCLT or, failing that, from measuring 'H' and 'x'.
    if (os2->version >= 2 && os2->version != 0xFFFF) {
        metrics_.cap_height = os2->sCapHeight;
        metrics_.x_height = os2->sxHeight;
    } else if (const TT_PCLT* pclt =
                   static_cast<const TT_PCLT*>(FT_Get_Sfnt_Table(face, FT_SFNT_PCLT))) {
        metrics_.cap_height = pclt->CapHeight;
        metrics_.x_height = pclt->xHeight;
    } else {
        metrics_.cap_height = FT_Load_Char(face, 'H', FT_LOAD_NO_SCALE) == 0
                                  ? clamp32(face->glyph->metrics.height)
                                  : metrics_.ascender;
        metrics_.x_height = FT_Load_Char(face, 'x', FT_LOAD_NO_SCALE) == 0
                                ? clamp32(face->glyph->metrics.height)
                                : 0;
    }

    weight_class_ = os2->usWeightClass;
    width_class_ = os2->usWidthClass;
    // The angle is 16.16 fixed point: -786432 / 65536 = -12.0 degrees.
    italic_angle_ = static_cast<double>(post->italicAngle) / 65536.0;
    std::memcpy(panose_.data(), os2->panose, 10);
    fixed_width_ = FT_IS_FIXED_WIDTH(face) != 0;

    if (face->family_name)
        family_name_ = face->family_name;
    if (face->style_name)
        style_name_ = face->style_name;
    // Family "Sample" with style "Bold" gives "Sample Bold"; a style of "Regular" in any letter
    // case, or none, leaves the family name alone.
    full_name_ = family_name_;
    if (face->style_name && strcasecmp(face->style_name, "regular") != 0) {
        full_name_ += ' ';
        full_name_ += style_name_;
    }
    if (const char* ps = FT_Get_Postscript_Name(face))
        postscript_name_ = ps;
}

bool TypefaceImpl::is_bold() const
{
    return (face_->style_flags & FT_STYLE_FLAG_BOLD) != 0;
}

bool TypefaceImpl::is_italic() const
{
    return (face_->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
}

int TypefaceImpl::char_advance(std::uint32_t code) const
{
    return gid_advance(char_to_gid(code));
}

int TypefaceImpl::gid_advance(std::uint16_t gid) const
{
    if (advances_.empty())
        advances_.assign(static_cast<std::size_t>(std::max<FT_Long>(face_->num_glyphs, 0)), -1);
    if (gid < advances_.size() && advances_[gid] >= 0)
        return advances_[gid];
    // The advance alone: loading the glyph would read its outline too.
    FT_Fixed advance = 0;
    // A failed read counts as width 0 and is stored like other values, so FreeType is not asked
    // again for that glyph.
    const int value =
        FT_Get_Advance(face_.get(), gid, FT_LOAD_NO_SCALE, &advance) != 0 ? 0 : clamp32(advance);
    // A negative advance is returned but not stored, since a value below 0 means not read yet.
    if (gid < advances_.size() && value >= 0)
        advances_[gid] = value;
    return value;
}

int TypefaceImpl::gid_kerning(std::uint16_t left, std::uint16_t right) const
{
    FT_Vector kerning = {0, 0};
    const FT_Error error = FT_Get_Kerning(face_.get(), left, right, FT_KERNING_UNSCALED, &kerning);
    if (error)
        freetype_failed(error, record_->name());
    return clamp32(kerning.x);
}

int TypefaceImpl::char_kerning(std::uint32_t left, std::uint32_t right) const
{
    return gid_kerning(char_to_gid(left), char_to_gid(right));
}

// Each code point has one possible slot, so a lookup costs one comparison. 0x41 and 0x241 (65 and
// 577) both use slot 65 and replace each other. Entries hold for the Unicode map selected at load;
// selecting another on the face would leave them stale.
std::uint16_t TypefaceImpl::char_to_gid(std::uint32_t code) const
{
    // Text asks for the same few characters over and over (measuring one
    // asks three times, for the advance and both sides of the kerning).
    cmap_entry& e = cmap_cache_[code % cmap_cache_.size()];
    if (e.code == code)
        return e.gid;
    // Glyph indices of TrueType and CFF faces are 16-bit.
    const FT_UInt gid = FT_Get_Char_Index(face_.get(), code);
    e.code = code;
    e.gid = gid > 0xFFFF ? 0 : static_cast<std::uint16_t>(gid);
    return e.gid;
}

const unsigned char* TypefaceImpl::font_data(std::size_t* size) const
{
    if (size)
        *size = static_cast<std::size_t>(record_->data_size(0));
    return record_->data();
}

// The iterator keeps a plain pointer to the face, so it must not outlive this typeface.
CodepointIterator TypefaceImpl::codepoint_iterator() const
{
    return CodepointIterator(face_.get());
}

// With the CFF flag the index is ignored and the stream gets its own copy of that table alone;
// without it the stream reads the record's bytes in place and must not outlive the typeface.
std::unique_ptr<kstd::IStreamInput> TypefaceImpl::font_program(int index, unsigned flags) const
{
    if (flags & font_program_cff_table) {
        FT_ULong length = 0;
        FT_Error error = FT_Load_Sfnt_Table(face_.get(), TTAG_CFF, 0, nullptr, &length);
        if (error)
            freetype_failed(error, record_->name());
        if (length > std::numeric_limits<std::uint32_t>::max())
            throw exception_invalid_input(msg_truetype_table_size_wrong());
        std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[length ? length : 1]);
        error = FT_Load_Sfnt_Table(face_.get(), TTAG_CFF, 0, data.get(), &length);
        if (error)
            freetype_failed(error, record_->name());
        std::unique_ptr<kstd::IStreamInput> in(
            new kstd::MemoryStreamInput(data.get(), static_cast<std::uint32_t>(length), true));
        // Released only once the stream exists, so the buffer is freed if making the stream
        // throws.
        data.release();
        return in;
    }
    if (index < 0 || index >= record_->source_count())
        throw exception_internal_error(msg_internal_error());
    // The bytes read at load, which the record keeps as long as the face.
    return std::unique_ptr<kstd::IStreamInput>(new kstd::MemoryStreamInput(
        record_->data(), static_cast<std::uint32_t>(record_->data_size(0)), false));
}

}  // namespace resources
}  // namespace kest
