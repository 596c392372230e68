// FontRegistry: the PDF side of a document's fonts. Every font the document
// loads is registered here; the registration decides whether it becomes a
// simple font (one byte per character) or a composite font (glyph indices,
// Identity-H), and fonts that would give the same PDF object share one
// font dictionary, whatever their sizes. At finalize the registry writes
// the dictionaries that pages referred to, with their descriptors, font
// programs, ToUnicode maps and encoding dictionaries.
#ifndef FOLVANE_PDF_TEXT_FONT_REGISTRY_H
#define FOLVANE_PDF_TEXT_FONT_REGISTRY_H

#include "foundation/converter.h"
#include "pdf/objects/resource_list.h"
#include "pdf/text/font_dictionary.h"
#include "pdf/text/gstate_font.h"
#include "resources/fonts/font_ex.h"

#include <array>
#include <boost/optional.hpp>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

namespace kest {
namespace pdf {

class FontRegistry;

// One registered font: the font, its dictionary (none for a multi-encoding
// font, which shows its runs in the fonts of its code pages) and, for a
// composite font, the converter that decodes text in the font's encoding.
// As the font parameter of the graphics state it selects its dictionary
// with " Tf ".
class FontRegistration : public IGStateFont {
public:
    FontRegistration(resources::IFontEx& font, FontDictionary* dictionary, FontRegistry& registry,
                     const std::string& converter_name);
    virtual ~FontRegistration() = default;

    resources::IFontEx& font() const { return font_; }
    FontDictionary* dictionary() const { return dictionary_; }
    // The converter of the font's encoding for composite fonts, else null.
    kstd::Converter* converter() { return converter_.acquire(); }
    // The splitter of a multi-encoding font, else null.
    kstd::MultiEncodingSplitter* splitter() { return font_.splitter(); }
    // The registration of a multi-encoding font's code page font, registered
    // on first use.
    FontRegistration& registration_for_encoding(int id);

    // Reports a character that text output could not show with this font,
    // once per character: through the dictionary when there is one, else
    // (a multi-encoding font) under the full name of its face.
    void report_unshown(std::uint32_t c);

    // Whether the font's program is embedded, and as a subset (IFont's
    // is_embedded and is_subset), decided at registration.
    bool embedded() const { return embedded_; }
    bool subset() const { return subset_; }
    void set_embedding(bool embedded, bool subset)
    {
        embedded_ = embedded;
        subset_ = subset;
    }

    FontRegistration& registration() override { return *this; }
    int font_dictionary_id() const override { return dictionary_ ? dictionary_->id() : 0; }
    double font_size() const override { return font_.size(); }

private:
    resources::IFontEx& font_;
    FontDictionary* dictionary_;
    FontRegistry& registry_;
    kstd::LazyConverter converter_;
    std::map<int, FontRegistration*> code_pages_;
    std::set<std::uint32_t> unshown_;
    bool embedded_ = false;
    bool subset_ = false;
};

class FontRegistry {
public:
    explicit FontRegistry(IDocServices& doc);
    ~FontRegistry();
    FontRegistry(const FontRegistry&) = delete;
    FontRegistry& operator=(const FontRegistry&) = delete;

    IDocServices& doc() { return doc_; }

    // Loads a font through the document's type manager and registers it.
    // Raises what the type manager raises and what register_font raises.
    FontRegistration& font_load(const char* spec);
    // The registration of a font (the first one when it was registered
    // before); owned by the registry. Raises err_invalid_operation
    // "Composite fonts supported since PDF 1.3." for a font that would be
    // composite in a document of version 1.2, and for a TrueType face whose
    // data cannot be read as the subsetter reads it, the errors of
    // check_subset_input (err_invalid_input, err_io_error).
    FontRegistration& register_font(resources::IFontEx& font);
    // The encoding dictionary of a code page with a Differences text,
    // written on first use and shared by every standard font.
    object_ref encoding_dictionary(int id);
    // The dictionary of an id, or null.
    FontDictionary* dictionary(int id) const;

    // Writes the font dictionaries of used (those the resource dictionaries
    // referred to) in order of their ids, then their descriptors with the
    // font programs. Raises err_operation_failed "Cannot output font %1%."
    // for a dictionary that cannot be written (cause: the failure, "Font
    // referenced but no characters were used." when its fonts showed
    // nothing), and the errors of the font programs unchanged.
    void output_fonts(const ResourceList::font_map& used);

private:
    typedef std::tuple<resources::typeface_fingerprint, bool, int> dictionary_key;

    IDocServices& doc_;
    std::map<dictionary_key, std::unique_ptr<FontDictionary>> dictionaries_;
    std::vector<FontDictionary*> by_id_;
    std::map<const resources::IFontEx*, std::unique_ptr<FontRegistration>> registrations_;
    std::vector<boost::optional<object_ref>> encodings_;
    // TrueType faces by fingerprint: whether their data can be subset.
    std::map<resources::typeface_fingerprint, bool> subsettable_;
    int counter_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
