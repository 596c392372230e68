// T1AdobeStandardFace: one of the 14 standard PDF fonts, measured from its
// built-in metrics. Readers supply these fonts, so the face has no font data
// and is never embedded.
#ifndef FOLVANE_RESOURCES_FONTS_T1_ADOBE_STANDARD_FACE_H
#define FOLVANE_RESOURCES_FONTS_T1_ADOBE_STANDARD_FACE_H

#include "resources/fonts/standard_face_record.h"
#include "resources/fonts/typeface.h"

#include <memory>

namespace kest {
namespace resources {

class T1AdobeStandardFace : public ITypeface {
public:
    // The face of a record; the record is static data.
    explicit T1AdobeStandardFace(const StandardFaceRecord& record) : record_(record) {}

    // The face whose PostScript name equals name exactly (case-sensitive:
    // "Helvetica-Bold", "Times-Roman", ...). Raises err_operation_failed
    // "Cannot find typeface '%1%'." naming it otherwise.
    static std::unique_ptr<T1AdobeStandardFace> create(const char* name);

    int typeface_type() const override { return typeface_standard; }
    const TypefaceMetrics& metrics() const override { return record_.metrics; }
    panose_block panose() const override;
    int weight_class() const override { return record_.weight; }
    int width_class() const override { return 5; }
    double italic_angle() const override { return record_.italic_angle; }
    bool fixed_width() const override { return record_.fixed_pitch; }
    bool is_bold() const override { return record_.weight >= 700; }
    bool is_italic() const override { return record_.italic_angle < 0; }
    const char* family_name() const override { return record_.family_name; }
    const char* style_name() const override { return ""; }
    const char* full_name() const override { return record_.full_name; }
    const char* postscript_name() const override { return record_.postscript_name; }

    int char_advance(std::uint32_t code) const override;
    // Whether a face with code point encodings (all but Symbol and
    // ZapfDingbats) has a glyph for codepoint.
    bool has_codepoint(std::uint32_t codepoint) const;
    bool has_char(std::uint32_t code) const override { return find(code) != nullptr; }
    int gid_advance(std::uint16_t gid) const override;
    int gid_kerning(std::uint16_t left, std::uint16_t right) const override;
    int char_kerning(std::uint32_t left, std::uint32_t right) const override;

    bool can_embed() const override { return false; }
    bool can_subset() const override { return false; }
    std::uint16_t char_to_gid(std::uint32_t code) const override;
    CodepointIterator codepoint_iterator() const override;
    const char* encoding_scheme() const override { return record_.encoding_scheme; }
    int font_program_count() const override { return 0; }
    std::unique_ptr<kstd::IStreamInput> font_program(int index, unsigned flags) const override;
    long face_index() const override { return 0; }
    int glyph_count() const override { return 0; }
    const typeface_fingerprint& fingerprint() const override;
    const unsigned char* font_data(std::size_t* size) const override
    {
        if (size)
            *size = 0;
        return nullptr;
    }
    bool cid_keyed() const override { return false; }
    std::uint16_t glyph_cid(std::uint16_t gid) const override { return gid; }
    bool cids_differ() const override { return false; }
    const char* cid_registry() const override { return nullptr; }
    const char* cid_ordering() const override { return nullptr; }
    int cid_supplement() const override { return 0; }

    const StandardFaceRecord& record() const { return record_; }

private:
    // The width table's entry of a code, or null.
    const StandardGlyph* find(std::uint32_t code) const;

    const StandardFaceRecord& record_;
};

}  // namespace resources
}  // namespace kest

#endif
