// Font: a typeface at a size in one encoding, owned by its document.
FOLVANE_OWNED_CLASS(kest::IFont, Font, font)

%typemap(javaclassmodifiers) kest::IFont %{
/**
 * A font loaded by {@link Document#font_load(String)}: a typeface at a size
 * in one encoding. Values are in text space units at the font size. The
 * document owns the font; it is valid until the document is closed, after
 * which every method raises {@link IllegalStateException}.
 */
public class%}

namespace kest {
%rename(Font) IFont;
class IFont {
public:
    int is_bold() const;
    int is_italic() const;
    double size() const;
    const char* family_name() const;
    double advance(const char* text);
    double glyph_width(int glyph) const;
    double height() const;
    double ascender() const;
    double descender() const;
    double bbox_xmin() const;
    double bbox_ymin() const;
    double bbox_xmax() const;
    double bbox_ymax() const;
};
}  // namespace kest
