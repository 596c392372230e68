// EmbeddedStandardFace: one of the 14 standard PDF fonts embedded as its
// metric-compatible URW equivalent (Debian's fonts-urw-base35): Helvetica
// as Nimbus Sans, Times as Nimbus Roman, Courier as Nimbus Mono PS, Symbol
// as Standard Symbols PS, ZapfDingbats as D050000L. The face behaves as the
// standard face it stands for (its encodings, its AFM kerning and
// metrics), but its widths are the embedded program's, so that text is
// measured as it is drawn. Made when the profile option
// fonts.embed_standard is on.
#ifndef FOLVANE_RESOURCES_FONTS_EMBEDDED_STANDARD_FACE_H
#define FOLVANE_RESOURCES_FONTS_EMBEDDED_STANDARD_FACE_H

#include "resources/fonts/ft_library.h"
#include "resources/fonts/t1_adobe_standard_face.h"
#include "resources/fonts/typeface_impl.h"

#include <memory>

namespace kest {
namespace resources {

class EmbeddedStandardFace : public T1AdobeStandardFace {
public:
    // The standard face named name (as T1AdobeStandardFace::create) with
    // its URW font, found through fontconfig. Raises what
    // T1AdobeStandardFace::create raises, err_operation_failed "The font
    // %1% for %2% is not installed (Debian package fonts-urw-base35)."
    // when fontconfig has no OpenType file of the URW family and style, and
    // the errors of loading that file.
    static std::unique_ptr<EmbeddedStandardFace> create(const ft_library_ptr& library,
                                                        const char* name);

    // The advance of the URW glyph of a code (a code point, or a code of
    // the symbolic faces' own encoding), in 1/1000 em; the standard
    // face's missing width for codes it has no glyph for.
    int char_advance(std::uint32_t code) const override;
    bool can_embed() const override { return true; }
    bool can_subset() const override { return program_->can_subset(); }
    const typeface_fingerprint& fingerprint() const override { return fingerprint_; }

    // The URW face that is embedded. Owned by this face.
    const TypefaceImpl& program_face() const { return *program_; }
    // The URW glyph of a code (as for char_advance), 0 when it has none.
    std::uint16_t program_glyph(std::uint32_t code) const;

private:
    EmbeddedStandardFace(const StandardFaceRecord& record, std::unique_ptr<TypefaceImpl> program);

    std::unique_ptr<TypefaceImpl> program_;
    typeface_fingerprint fingerprint_{};
};

}  // namespace resources
}  // namespace kest

#endif
