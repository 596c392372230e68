// IGStateFont: what the graphics state knows of the font that text sets,
// so that the graphics state needs nothing else of the font registry.
#ifndef FOLVANE_PDF_TEXT_GSTATE_FONT_H
#define FOLVANE_PDF_TEXT_GSTATE_FONT_H

namespace kest {
namespace pdf {

class FontRegistration;

// The font parameter as text sets it: a registered font at its size.
class IGStateFont {
public:
    // The registration this font parameter is (text shows through it):
    // a virtual call, where a cast would cost a search of the class
    // hierarchy on every text call.
    virtual FontRegistration& registration() = 0;
    // The id of the font dictionary that " Tf " names, or 0 for fonts that
    // select their dictionaries while text is shown (nothing is written).
    virtual int font_dictionary_id() const = 0;
    virtual double font_size() const = 0;

protected:
    ~IGStateFont() = default;
};

}  // namespace pdf
}  // namespace kest

#endif
