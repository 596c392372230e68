/*
 * Makes a link's URI plain ASCII once, at construction, and later writes it as the annotation's
 * Subtype and A entries.
 */
#include "pdf/navigation/annotation_uri.h"

namespace kest {
namespace pdf {

AnnotationURI::AnnotationURI(const char* uri) : uri_(percent_encoded(uri)) {}

std::string AnnotationURI::percent_encoded(const char* uri)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string out;
    // The bytes are read as unsigned, because a signed char would make those above 127 negative.
    // The two bytes C3 A9 become "%C3%A9", while a "%" already in the text stays as it is.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(uri); *p; ++p) {
        if (*p < 0x80) {
            out += static_cast<char>(*p);
        } else {
            out += '%';
            out += k_hex[*p >> 4];
            out += k_hex[*p & 15];
        }
    }
    return out;
}

void AnnotationURI::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("Subtype");
    b.name("Link");
    b.name("A");
    b.dict_start();
    b.name("S");
    b.name("URI");
    b.name("URI");
    // ASCII by construction: a string, never a converted text string.
    b.text_string(uri_.data(), uri_.size(), false);
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
