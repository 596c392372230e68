// Font: a typeface at a size in one encoding, owned by its document.
FOLVANE_OWNED_CLASS(kest::IFont, Font, font)
FOLVANE_OWNED_RESULT(kest::IFont, Font, -1)

%typemap(javaclassmodifiers) kest::IFont %{
/**
 * A font loaded by {@link Document#font_load(String)}: a typeface at a size
 * in one encoding. Values are in text space units at the font size. The
 * document owns the font; it is valid until the document is closed, after
 * which every method raises {@link IllegalStateException}.
 */
public class%}

// Javadoc from the contracts of folvane/font.h.
%javamethodmodifiers kest::IFont::advance "
  /**
   * The width of a text shown in this font, kerned when text.kerning was on when the
   * font was loaded; a null text measures 0.
   */
  public";
%javamethodmodifiers kest::IFont::glyph_width "
  /**
   * The advance of a glyph index, 0 for a glyph the font cannot load.
   * @throws FolvaneException \"Invalid operation.\" for standard fonts
   */
  public";
%javamethodmodifiers kest::IFont::family_name "
  /**
   * The family name, a new string.
   */
  public";
%javamethodmodifiers kest::IFont::height "
  /**
   * Baseline-to-baseline distance.
   */
  public";

%javamethodmodifiers kest::IFont::is_embedded "
  /**
   * Whether the document embeds the font's program (standard fonts only with
   * fonts.embed_standard on), decided when the font was loaded.
   */
  public";
%javamethodmodifiers kest::IFont::is_subset "
  /**
   * Whether the embedded program is a subset of the glyphs shown.
   */
  public";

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
    bool is_embedded() const;
    bool is_subset() const;
};
}  // namespace kest
