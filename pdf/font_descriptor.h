// FontDescriptor: the font descriptor of a font that is not one of the
// standard 14, with the embedding and subsetting decisions and the
// embedded font program.
#ifndef FOLVANE_PDF_FONT_DESCRIPTOR_H
#define FOLVANE_PDF_FONT_DESCRIPTOR_H

#include <string>

namespace kest {
namespace pdf {

// A subset tag: six capital letters drawn from the C library's rand(), and
// "+" (PDF Reference 5.5.3).
std::string subset_tag();

// The name of a face in PDF: its PostScript name, or when it has none its
// family name without white space.
std::string base_font_name(const char* postscript_name, const char* family_name);

}  // namespace pdf
}  // namespace kest

#endif
