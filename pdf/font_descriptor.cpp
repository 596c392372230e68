/*
 * Makes the two parts of a PDF font name.
 */
#include "pdf/font_descriptor.h"

#include <cctype>
#include <cstdlib>

namespace kest {
namespace pdf {

std::string subset_tag()
{
    // The loop overwrites the first six signs; the seventh stays as the separator.
    std::string tag(7, '+');
    for (int i = 0; i < 6; ++i)
        tag[i] = static_cast<char>('A' + std::rand() % 26);
    return tag;
}

std::string base_font_name(const char* postscript_name, const char* family_name)
{
    // An empty PostScript name counts as none.
    if (postscript_name && *postscript_name)
        return postscript_name;
    std::string name;
    for (const char* p = family_name; p && *p; ++p)
        if (!std::isspace(static_cast<unsigned char>(*p)))
            name += *p;
    return name;
}

}  // namespace pdf
}  // namespace kest
