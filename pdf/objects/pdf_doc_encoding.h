// PDFDocEncoding (PDF Reference, appendix D): the single-byte encoding of
// the standard security handler's passwords (revisions 2 to 4).
#ifndef FOLVANE_PDF_OBJECTS_PDF_DOC_ENCODING_H
#define FOLVANE_PDF_OBJECTS_PDF_DOC_ENCODING_H

#include <cstdint>
#include <string>

namespace kest {
namespace pdf {

// The PDFDocEncoding byte of a Unicode code point; false when the encoding
// has none.
bool pdf_doc_byte(std::uint32_t codepoint, std::uint8_t& byte);

// Converts text in the named encoding (any name the converter library
// knows; empty: UTF-8, the text of this build) to PDFDocEncoding. Throws
// err_invalid_input "ICU failed with code %1%: %2%." with
// U_INVALID_CHAR_FOUND for a character that has no PDFDocEncoding byte, and
// with the converter's code for ill-formed text. The messages never quote
// the text.
std::string to_pdf_doc_encoding(const std::string& text, const char* encoding);

}  // namespace pdf
}  // namespace kest

#endif
