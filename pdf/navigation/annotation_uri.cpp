/*
 * Turns a link's URI text into the ASCII string its action holds, and writes that action. The
 * constructor does all the conversion, utf8_of first and percent_encoded on its result, so
 * ill-formed text fails when the link is made and write_entries only puts out the stored string.
 */
#include "pdf/navigation/annotation_uri.h"

#include "foundation/converter.h"

#include <cstring>
#include <vector>

namespace kest {
namespace pdf {

AnnotationURI::AnnotationURI(const char* uri, const char* encoding)
    : uri_(percent_encoded(utf8_of(uri, encoding).c_str()))
{
}

std::string AnnotationURI::utf8_of(const char* text, const char* encoding)
{
    const char* end = text + std::strlen(text);
    // Plain ASCII is UTF-8 as it stands.
    bool ascii = true;
    for (const char* p = text; p != end && ascii; ++p)
        ascii = static_cast<unsigned char>(*p) < 0x80;
    // The shortcut needs both conditions: in a named encoding, bytes below 128 need not stand for
    // the ASCII characters, so such text is converted even when it looks plain.
    if (ascii && (!encoding || !*encoding))
        return std::string(text, end);
    // Text that is already UTF-8 but not ASCII takes the round trip through UTF-16 too, which is
    // what finds ill-formed sequences.
    kstd::Converter from(encoding && *encoding ? encoding : "UTF-8");
    from.stop_on_illegal_input();
    std::vector<char16_t> units;
    kstd::to_utf16(from, text, end, units);
    kstd::Converter to("UTF-8");
    to.stop_on_illegal_input();
    std::vector<unsigned char> bytes;
    kstd::from_utf16(to, units.data(), units.data() + units.size(), bytes);
    return std::string(bytes.begin(), bytes.end());
}

std::string AnnotationURI::percent_encoded(const char* uri)
{
    static const char k_hex[] = "0123456789ABCDEF";
    std::string out;
    // Read as unsigned bytes, so that the shift below gives an index from 8 to 15. The bytes C3 A9
    // become "%C3%A9", while a "%20" already in the text passes unchanged and is not escaped
    // twice.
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
