// OutputIntent: the PDF/A output intent (ISO 19005-1, 6.2.2): the
// /OutputIntents entry of the catalog with subtype GTS_PDFA1 and the ICC
// profile of the device the document's colors are meant for, the built-in
// sRGB profile or a profile file (doc.output_intent).
#ifndef FOLVANE_PDF_DOCUMENT_OUTPUT_INTENT_H
#define FOLVANE_PDF_DOCUMENT_OUTPUT_INTENT_H

#include "pdf/objects/content_stream.h"

#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

class OutputIntent {
public:
    // file empty: the built-in sRGB profile. Otherwise the file is read
    // once, here, into memory: it is the profile that gets written whatever
    // happens to the file later. Throws the file's "Cannot open file." or
    // "Cannot read from file.", and err_invalid_value "The output intent
    // profile '%1%' is not an ICC profile of 1, 3 or 4 components." for a
    // file that is no ICC profile of a monitor or printer (the device
    // classes PDF/A allows) in gray, RGB or CMYK.
    OutputIntent(IDocServices& doc, const std::string& file);

    // 1 (gray), 3 (RGB) or 4 (CMYK).
    int components() const { return components_; }
    // The catalog's "/OutputIntents [...]" entry; numbers the profile
    // stream.
    void write_entry(ObjFmt& fmt);
    // Writes the profile stream.
    void output();

private:
    int components_ = 3;
    std::string identifier_;
    std::vector<std::uint8_t> bytes_;
    std::unique_ptr<ContentStream> stream_;
};

}  // namespace pdf
}  // namespace kest

#endif
