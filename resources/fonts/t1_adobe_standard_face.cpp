/*
 * Serves the standard fonts from static records, found by name with a linear scan. Widths and
 * glyph presence both go through find, a binary search keyed by character code for symbolic faces
 * and by code point for the others, while kerning is passed on to StandardKerningTable. Operations
 * that need glyph indices or a character map raise exceptions, since these faces are addressed by
 * character alone.
 */
#include "resources/fonts/t1_adobe_standard_face.h"

#include "foundation/messages.h"
#include "resources/fonts/standard_kerning_table.h"

#include <algorithm>
#include <cstring>

namespace kest {
namespace resources {

const StandardFaceRecord* find_standard_face(const char* name)
{
    if (!name)
        return nullptr;
    for (const StandardFaceRecord& r : standard_face_records) {
        if (std::strcmp(r.postscript_name, name) == 0)
            return &r;
    }
    return nullptr;
}

std::unique_ptr<T1AdobeStandardFace> T1AdobeStandardFace::create(const char* name)
{
    // The record is static, so the new face can keep a reference to it. A null name finds nothing
    // and is reported as an empty one.
    const StandardFaceRecord* record = find_standard_face(name);
    if (!record)
        throw exception_operation_failed(msg_typeface_not_found(name ? name : ""));
    return std::unique_ptr<T1AdobeStandardFace>(new T1AdobeStandardFace(*record));
}

panose_block T1AdobeStandardFace::panose() const
{
    throw exception_invalid_operation(msg_invalid_operation());
}

// The binary search needs the record's glyphs sorted by the field it compares: code for a symbolic
// face, codepoint otherwise. A code of 0xFFFFFFFF is compared as 4294967295, not as -1.
const StandardGlyph* T1AdobeStandardFace::find(std::uint32_t code) const
{
    // A code beyond the int32 range cannot be in the table; comparing in
    // 64 bits keeps it from wrapping onto a real entry.
    const std::int64_t wanted = code;
    const StandardGlyph* begin = record_.glyphs;
    const StandardGlyph* end = begin + record_.glyph_count;
    const StandardGlyph* it;
    if (record_.symbolic) {
        it = std::lower_bound(begin, end, wanted,
                              [](const StandardGlyph& g, std::int64_t v) { return g.code < v; });
        if (it != end && it->code == wanted)
            return it;
    } else {
        it = std::lower_bound(begin, end, wanted, [](const StandardGlyph& g, std::int64_t v) {
            return g.codepoint < v;
        });
        // Code point 0 marks glyphs without one; it measures as missing.
        if (it != end && it->codepoint == wanted && wanted != 0)
            return it;
    }
    return nullptr;
}

int T1AdobeStandardFace::char_advance(std::uint32_t code) const
{
    const StandardGlyph* g = find(code);
    // A character without an entry still advances, by the record's missing width.
    return g ? g->width : record_.metrics.missing_width;
}

bool T1AdobeStandardFace::has_codepoint(std::uint32_t codepoint) const
{
    // Symbolic faces are looked up by code, not by code point.
    return !record_.symbolic && find(codepoint) != nullptr;
}

int T1AdobeStandardFace::gid_advance(std::uint16_t) const
{
    throw exception_invalid_operation(msg_invalid_operation());
}

// Kerning for these faces is available by character only, through char_kerning.
int T1AdobeStandardFace::gid_kerning(std::uint16_t, std::uint16_t) const
{
    throw exception_internal_error(msg_internal_error());
}

int T1AdobeStandardFace::char_kerning(std::uint32_t left, std::uint32_t right) const
{
    // A negative column marks a face without kerning. It must not reach the lookup, which takes
    // columns 0 to 7.
    if (record_.kerning_column < 0)
        return 0;
    return StandardKerningTable::lookup(record_.kerning_column, left, right);
}

std::uint16_t T1AdobeStandardFace::char_to_gid(std::uint32_t) const
{
    throw exception_invalid_operation(msg_invalid_operation());
}

CodepointIterator T1AdobeStandardFace::codepoint_iterator() const
{
    throw exception_invalid_operation(msg_invalid_operation());
}

std::unique_ptr<kstd::IStreamInput> T1AdobeStandardFace::font_program(int, unsigned) const
{
    // Null agrees with a font_program_count of 0: there is no source to open, whatever the index
    // or flags.
    return nullptr;
}

const typeface_fingerprint& T1AdobeStandardFace::fingerprint() const
{
    // The value is stored in the record, so two faces made from one record compare equal and
    // TypeManImpl::adopt keeps just the first.
    return record_.fingerprint;
}

}  // namespace resources
}  // namespace kest
