// TypefaceImpl: a TrueType or OpenType face read through FreeType, from a
// font file or from a stream record (an installed font, data in memory).
#ifndef FOLVANE_RESOURCES_FONTS_TYPEFACE_IMPL_H
#define FOLVANE_RESOURCES_FONTS_TYPEFACE_IMPL_H

#include "resources/fonts/font_file_record.h"
#include "resources/fonts/ft_library.h"
#include "resources/fonts/typeface.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace resources {

class TypefaceImpl : public ITypeface {
public:
    // Opens face 0 of the record's data (the first font of a collection,
    // unless the record names another face) and reads its properties. Takes
    // ownership of the record; holds a reference to the library until it is
    // destroyed. Raises:
    //   err_operation_failed "FreeType call failed with code %1%." when
    //     FreeType cannot open the face, select its Unicode character map or
    //     load glyph 0;
    //   err_invalid_input "Unknown font format." for a face with neither
    //     TrueType nor CFF outlines (Type 1, bitmap-only and other formats);
    //   err_invalid_input "TrueType table %1% not found." without an OS/2
    //     ("os2") or post ("post") table;
    //   err_invalid_input "Font does not define a family name.";
    //   std::runtime_error "cannot read typeface" when the data for the
    //     fingerprint cannot be read (not a library exception).
    // Everything acquired is released on failure.
    TypefaceImpl(ft_library_ptr library, std::unique_ptr<FontFileRecord> record);
    ~TypefaceImpl() override;

    int typeface_type() const override { return type_; }
    const TypefaceMetrics& metrics() const override { return metrics_; }
    panose_block panose() const override { return panose_; }
    int weight_class() const override { return weight_class_; }
    int width_class() const override { return width_class_; }
    double italic_angle() const override { return italic_angle_; }
    bool fixed_width() const override { return fixed_width_; }
    bool is_bold() const override;
    bool is_italic() const override;
    const char* family_name() const override { return family_name_.c_str(); }
    const char* style_name() const override { return style_name_.c_str(); }
    const char* full_name() const override { return full_name_.c_str(); }
    const char* postscript_name() const override { return postscript_name_.c_str(); }

    int char_advance(std::uint32_t code) const override;
    bool has_char(std::uint32_t code) const override { return char_to_gid(code) != 0; }
    int gid_advance(std::uint16_t gid) const override;
    int gid_kerning(std::uint16_t left, std::uint16_t right) const override;
    int char_kerning(std::uint32_t left, std::uint32_t right) const override;

    bool can_embed() const override { return can_embed_; }
    bool can_subset() const override { return can_subset_; }
    std::uint16_t char_to_gid(std::uint32_t code) const override;
    CodepointIterator codepoint_iterator() const override;
    const char* encoding_scheme() const override { return ""; }
    int font_program_count() const override { return record_->source_count(); }
    std::unique_ptr<kstd::IStreamInput> font_program(int index, unsigned flags) const override;
    long face_index() const override { return record_->face_index(); }
    int glyph_count() const override { return static_cast<int>(face_->num_glyphs); }
    const typeface_fingerprint& fingerprint() const override { return fingerprint_; }
    const unsigned char* font_data(std::size_t* size) const override;
    bool cid_keyed() const override { return cid_keyed_; }
    std::uint16_t glyph_cid(std::uint16_t gid) const override
    {
        return gid < cids_.size() ? cids_[gid] : gid;
    }
    bool cids_differ() const override { return !cids_.empty(); }
    const char* cid_registry() const override { return ros_ ? registry_.c_str() : nullptr; }
    const char* cid_ordering() const override { return ros_ ? ordering_.c_str() : nullptr; }
    int cid_supplement() const override { return supplement_; }

    // The OS/2 fsType embedding bits.
    unsigned fs_type() const { return fs_type_; }
    // The FreeType face, for the subsetter (which reads SFNT tables). Owned
    // by the typeface.
    FT_Face face() const { return face_.get(); }
    const FontFileRecord& record() const { return *record_; }

private:
    struct face_closer {
        void operator()(FT_Face face) const { FT_Done_Face(face); }
    };

    void compute_fingerprint();
    void detect_type();
    void read_properties();

    // Declared in destruction order reversed: the face goes first (it may
    // close the record's stream), then the record, then the library.
    ft_library_ptr library_;
    std::unique_ptr<FontFileRecord> record_;
    std::unique_ptr<FT_FaceRec, face_closer> face_;
    typeface_fingerprint fingerprint_{};
    int type_ = -1;
    bool can_embed_ = false;
    bool can_subset_ = false;
    bool cid_keyed_ = false;
    // The CID of each glyph of a CID-keyed face whose CIDs are not its
    // glyph indices; empty otherwise.
    std::vector<std::uint16_t> cids_;
    bool ros_ = false;
    std::string registry_;
    std::string ordering_;
    int supplement_ = 0;
    unsigned fs_type_ = 0;
    TypefaceMetrics metrics_{};
    panose_block panose_{};
    int weight_class_ = 0;
    int width_class_ = 0;
    double italic_angle_ = 0;
    bool fixed_width_ = false;
    std::string family_name_;
    std::string style_name_;
    std::string full_name_;
    std::string postscript_name_;
    // Advances by glyph index as they are asked for (-1: not read yet):
    // FreeType reads them from the font data each time, which for a file
    // read on demand is a system call per glyph.
    mutable std::vector<std::int32_t> advances_;
    // The glyphs of the code points asked for last, by code point modulo
    // the size; no code point is 0xFFFFFFFF, the mark of a free entry.
    struct cmap_entry {
        std::uint32_t code = 0xFFFFFFFF;
        std::uint16_t gid = 0;
    };
    mutable std::array<cmap_entry, 512> cmap_cache_{};
};

}  // namespace resources
}  // namespace kest

#endif
