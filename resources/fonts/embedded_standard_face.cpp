/*
 * Builds standard faces that keep the standard font's record but are measured with an installed
 * URW program. create() loads the standard face, maps its name to a URW family and style, has
 * fontconfig find the CFF file and loads it; the constructor joins both parts and derives a
 * fingerprint of their own. Widths then come from the program, with the base class answering for
 * codes that either part lacks.
 */
#include "resources/fonts/embedded_standard_face.h"

#include "foundation/md5.h"
#include "foundation/messages.h"
#include "resources/fonts/fc_handles.h"

#include <cstring>
#include <memory>
#include <string>

namespace kest {
namespace resources {

namespace {

// Releases the property list of a font query when its handle goes out of scope, on early returns
// and exceptions too.
struct object_set_deleter {
    void operator()(FcObjectSet* s) const { fontconfig().FcObjectSetDestroy(s); }
};
typedef std::unique_ptr<FcObjectSet, object_set_deleter> fc_object_set_ptr;

// The standard name is the key, compared exactly and with case. Family and style serve twice: as
// the fontconfig query and as the font's name in the error message. "Helvetica-Oblique" leads to
// "Nimbus Sans" and "Italic".
struct urw_entry {
    const char* standard;
    const char* family;
    const char* style;
};

// The URW fonts made to the metrics of the standard 14.
const urw_entry k_urw_fonts[] = {
    {"Courier", "Nimbus Mono PS", "Regular"},
    {"Courier-Bold", "Nimbus Mono PS", "Bold"},
    {"Courier-Oblique", "Nimbus Mono PS", "Italic"},
    {"Courier-BoldOblique", "Nimbus Mono PS", "Bold Italic"},
    {"Helvetica", "Nimbus Sans", "Regular"},
    {"Helvetica-Bold", "Nimbus Sans", "Bold"},
    {"Helvetica-Oblique", "Nimbus Sans", "Italic"},
    {"Helvetica-BoldOblique", "Nimbus Sans", "Bold Italic"},
    {"Times-Roman", "Nimbus Roman", "Regular"},
    {"Times-Bold", "Nimbus Roman", "Bold"},
    {"Times-Italic", "Nimbus Roman", "Italic"},
    {"Times-BoldItalic", "Nimbus Roman", "Bold Italic"},
    {"Symbol", "Standard Symbols PS", "Regular"},
    {"ZapfDingbats", "D050000L", "Regular"},
};

// The OpenType (CFF) file of family and style that fontconfig knows, or an
// empty string. The Type 1 files of the same package are passed over.
std::string find_urw_file(const char* family, const char* style)
{
    fc_pattern_ptr pattern(fontconfig().FcPatternCreate());
    if (!pattern)
        throw exception_internal_error(msg_internal_error());
    fontconfig().FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    fontconfig().FcPatternAddString(pattern.get(), FC_STYLE, reinterpret_cast<const FcChar8*>(style));
    fontconfig().FcPatternAddString(pattern.get(), FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("CFF"));
    // The listed fonts carry only the properties named here, so FC_FILE must stay in the list or
    // the loop below finds no path. The cast makes the terminator a real pointer, which a variadic
    // call does not ensure for a plain NULL.
    fc_object_set_ptr objects(fontconfig().FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, FC_FONTFORMAT,
                                               static_cast<char*>(nullptr)));
    // FcFontList returns only fonts that match the pattern. FcFontMatch would offer the nearest
    // substitute, and a missing URW font would go unnoticed.
    fc_font_set_ptr fonts(fontconfig().FcFontList(nullptr, pattern.get(), objects.get()));
    if (!fonts)
        return std::string();
    for (int i = 0; i < fonts->nfont; ++i) {
        FcChar8* file = nullptr;
        if (fontconfig().FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file)
            return reinterpret_cast<const char*>(file);
    }
    return std::string();
}

}  // namespace

std::unique_ptr<EmbeddedStandardFace> EmbeddedStandardFace::create(const ft_library_ptr& library,
                                                                   const char* name)
{
    // This runs first so that a name the standard faces refuse raises their own error, before
    // fontconfig is asked.
    std::unique_ptr<T1AdobeStandardFace> standard = T1AdobeStandardFace::create(name);
    const urw_entry* urw = nullptr;
    for (const urw_entry& e : k_urw_fonts)
        if (std::strcmp(e.standard, name) == 0)
            urw = &e;
    // Reached only when the standard face exists but the table has no row for it, so the two lists
    // disagree; hence an internal error and not a missing font.
    if (!urw)
        throw exception_internal_error(msg_internal_error());
    const std::string path = find_urw_file(urw->family, urw->style);
    const std::string display = std::string(urw->family) + " " + urw->style;
    if (path.empty())
        throw exception_operation_failed(msg_standard_font_not_installed(display, name));
    std::unique_ptr<TypefaceImpl> program(new TypefaceImpl(library, FontFileRecord::from_path(path)));
    // The format in the query is fontconfig's word; this tests what was really loaded. Another
    // type is reported like a font that is not installed.
    if (program->typeface_type() != typeface_cff)
        throw exception_operation_failed(msg_standard_font_not_installed(display, name));
    return std::unique_ptr<EmbeddedStandardFace>(
        new EmbeddedStandardFace(standard->record(), std::move(program)));
}

EmbeddedStandardFace::EmbeddedStandardFace(const StandardFaceRecord& record,
                                           std::unique_ptr<TypefaceImpl> program)
    : T1AdobeStandardFace(record), program_(std::move(program))
{
    // Apart from the standard face that is not embedded, and from the URW
    // font loaded by file.
    kstd::MD5 md5;
    // Both fingerprints go into the digest, the standard one first. Changing the order would
    // change the fingerprint of each such face.
    md5.update(record.fingerprint.data(), record.fingerprint.size());
    md5.update(program_->fingerprint().data(), program_->fingerprint().size());
    md5.final(fingerprint_.data());
}

std::uint16_t EmbeddedStandardFace::program_glyph(std::uint32_t code) const
{
    // The symbolic URW fonts map their own codes in their character maps,
    // as the standard faces number them.
    return program_->char_to_gid(code);
}

int EmbeddedStandardFace::char_advance(std::uint32_t code) const
{
    // The standard face decides first whether the code exists at all; the program is asked only
    // for codes it has. Glyph 0 is the missing glyph, so its width is not used either.
    if (!has_char(code))
        return T1AdobeStandardFace::char_advance(code);
    const std::uint16_t gid = program_glyph(code);
    if (gid == 0)
        return T1AdobeStandardFace::char_advance(code);
    // Scales from font units to 1/1000 em: an advance of 1229 at 2048 units per em gives 1229000 /
    // 2048 = 600, the fraction being dropped. The product is formed in 64 bits, so it cannot
    // overflow.
    const std::int64_t upem = program_->metrics().units_per_em;
    const std::int64_t advance = program_->gid_advance(gid);
    return static_cast<int>(upem == 1000 ? advance : advance * 1000 / upem);
}

}  // namespace resources
}  // namespace kest
