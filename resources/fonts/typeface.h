// ITypeface: one font face with its design metrics, widths, kerning and, for
// embeddable faces, its font data. Two kinds exist: the 14 standard PDF fonts
// with built-in metrics (T1AdobeStandardFace) and TrueType/OpenType faces
// read through FreeType (TypefaceImpl). Every value is in font units; the
// standard faces have 1000 units per em.
#ifndef FOLVANE_RESOURCES_FONTS_TYPEFACE_H
#define FOLVANE_RESOURCES_FONTS_TYPEFACE_H

#include "foundation/stream_interfaces.h"

#include <array>
#include <cstdint>
#include <memory>

struct FT_FaceRec_;

namespace kest {
namespace resources {

struct TypefaceMetrics {
    std::int32_t units_per_em;
    std::int32_t bbox_xmin;
    std::int32_t bbox_ymin;
    std::int32_t bbox_xmax;
    std::int32_t bbox_ymax;
    std::int32_t height;  // baseline-to-baseline distance
    std::int32_t ascender;
    std::int32_t descender;
    std::int32_t avg_width;
    std::int32_t max_width;
    std::int32_t missing_width;  // advance used for characters the face lacks
    std::int32_t cap_height;
    std::int32_t x_height;
};

// The 10 PANOSE bytes of the OS/2 table; the last two bytes carry nothing.
typedef std::array<std::uint8_t, 12> panose_block;
// Identity of a typeface: equal fingerprints mean the same face.
typedef std::array<std::uint8_t, 16> typeface_fingerprint;

enum typeface_kind {
    typeface_truetype = 0,  // TrueType outlines ('glyf')
    typeface_cff = 1,       // OpenType with CFF outlines ('CFF ')
    typeface_standard = 3,  // one of the 14 standard PDF fonts
};

// Flags of ITypeface::font_program.
enum font_program_flags {
    font_program_cff_table = 1,  // the bare 'CFF ' table instead of the file
};

// Walks the Unicode character map of a face: (code point, glyph index)
// pairs in increasing code point order. Refers to the face without owning
// it; the typeface must outlive it.
class CodepointIterator {
public:
    explicit CodepointIterator(FT_FaceRec_* face);

    bool done() const { return gid_ == 0; }
    std::uint32_t codepoint() const { return codepoint_; }
    std::uint16_t gid() const { return static_cast<std::uint16_t>(gid_); }
    void next();

private:
    FT_FaceRec_* face_;
    unsigned long codepoint_;
    unsigned gid_;
};

class ITypeface {
public:
    ITypeface() = default;
    ITypeface(const ITypeface&) = delete;
    ITypeface& operator=(const ITypeface&) = delete;

    // typeface_kind.
    virtual int typeface_type() const = 0;
    virtual const TypefaceMetrics& metrics() const = 0;
    // Raises err_invalid_operation "Invalid operation." on a standard face.
    virtual panose_block panose() const = 0;
    virtual int weight_class() const = 0;
    virtual int width_class() const = 0;
    // Degrees, negative for faces that lean to the right.
    virtual double italic_angle() const = 0;
    virtual bool fixed_width() const = 0;
    virtual bool is_bold() const = 0;
    virtual bool is_italic() const = 0;
    // Names live as long as the typeface; never null.
    virtual const char* family_name() const = 0;
    virtual const char* style_name() const = 0;
    virtual const char* full_name() const = 0;
    virtual const char* postscript_name() const = 0;

    // Advance width of a character: a Unicode code point, or for the
    // symbolic standard faces a code of their own encoding. Characters the
    // face lacks get the advance of glyph 0 (FreeType faces) or the missing
    // width (standard faces).
    virtual int char_advance(std::uint32_t code) const = 0;
    // Whether the face has a glyph for a character (codes as for
    // char_advance).
    virtual bool has_char(std::uint32_t code) const = 0;
    // Advance of a glyph index, 0 when the glyph cannot be loaded. Raises
    // err_invalid_operation on a standard face.
    virtual int gid_advance(std::uint16_t gid) const = 0;
    // Horizontal kerning between two glyphs ('kern' table). Raises
    // err_operation_failed "FreeType call failed with code %1%." when
    // FreeType fails, err_internal_error on a standard face.
    virtual int gid_kerning(std::uint16_t left, std::uint16_t right) const = 0;
    // Kerning between two characters (codes as for char_advance); 0 for
    // pairs the face does not kern.
    virtual int char_kerning(std::uint32_t left, std::uint32_t right) const = 0;

    // Whether the font's licence (OS/2 fsType) allows embedding in a PDF
    // file, and embedding a subset. Always false for standard faces, which
    // are never embedded.
    virtual bool can_embed() const = 0;
    virtual bool can_subset() const = 0;

    // Glyph index of a Unicode code point, 0 when unmapped. Raises
    // err_invalid_operation on a standard face.
    virtual std::uint16_t char_to_gid(std::uint32_t code) const = 0;
    // The Unicode map from its first entry. Raises err_invalid_operation on
    // a standard face.
    virtual CodepointIterator codepoint_iterator() const = 0;

    // The built-in encoding's name: "AdobeStandardEncoding" or
    // "FontSpecific" for standard faces, empty for faces read from font data.
    virtual const char* encoding_scheme() const = 0;

    // Number of font data sources: 1 for FreeType faces, 0 for standard ones.
    virtual int font_program_count() const = 0;
    // A new stream over the font data of source index (font_program_flags:
    // 0 for the whole font file, font_program_cff_table for the 'CFF '
    // table), owned by the caller; null for standard faces. Raises the
    // errors of the stream it opens, err_operation_failed "FreeType call
    // failed with code %1%." when the CFF table cannot be loaded and
    // err_internal_error for a source index the face does not have.
    virtual std::unique_ptr<kstd::IStreamInput> font_program(int index, unsigned flags) const = 0;
    // The face of a font collection (.ttc) that the font data of
    // font_program stands for; 0 for a single font and for standard faces.
    virtual long face_index() const = 0;
    // The number of glyphs of a FreeType face (glyph indices run below
    // it); 0 for standard faces, which are not shown by glyph index.
    virtual int glyph_count() const = 0;

    virtual const typeface_fingerprint& fingerprint() const = 0;

    // The whole font data, as read when the face was loaded (the file of a
    // collection, all of it), and its size; null for standard faces. Valid
    // as long as the typeface.
    virtual const unsigned char* font_data(std::size_t* size) const = 0;
    // Whether the CFF outlines are CID-keyed (their charset maps glyphs to
    // CIDs); false for TrueType and standard faces.
    virtual bool cid_keyed() const = 0;
    // The CID of a glyph of a CID-keyed CFF face (its charset's entry),
    // which is what a PDF content stream shows for it; the glyph index
    // itself for every other face, and for glyphs past the face's count.
    virtual std::uint16_t glyph_cid(std::uint16_t gid) const = 0;
    // Whether some glyph's CID differs from its index (glyph_cid is not the
    // identity).
    virtual bool cids_differ() const = 0;
    // The registry, ordering and supplement of a CID-keyed CFF face's
    // character collection (its ROS); null for other faces.
    virtual const char* cid_registry() const = 0;
    virtual const char* cid_ordering() const = 0;
    virtual int cid_supplement() const = 0;

    virtual ~ITypeface() = default;
};

}  // namespace resources
}  // namespace kest

#endif
