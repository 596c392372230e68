// Hyphenator: the places inside a word where a language allows it to be
// broken with a hyphen, from that language's libhyphen dictionary (the
// hyphen-* packages, in /usr/share/hyphen). Dictionaries are loaded once per
// process and kept; a hyphenator is used by one thread at a time.
#ifndef FOLVANE_PDF_LAYOUT_HYPHENATOR_H
#define FOLVANE_PDF_LAYOUT_HYPHENATOR_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _HyphenDict;
struct UConverter;

namespace kest {
namespace pdf {

class Hyphenator {
public:
    // The dictionary of language, a BCP 47 tag ("en-US", "de", "fr-CH",
    // "pl", "ru"; '_' is taken for '-'): hyph_<lang>_<REGION>.dic, else the
    // language's own or its main region's. Throws err_invalid_value "No
    // hyphenation dictionary for language '%1%' in /usr/share/hyphen:
    // install the package %2%." naming the Debian package that has it.
    explicit Hyphenator(const std::string& language);
    ~Hyphenator();

    // The places in word (code points, letters only) where it may be
    // broken: k in out means after the first k code points. Respects the
    // dictionary's minimum lengths before and after a break (2 and 3 when
    // it has none). out is cleared first.
    void points(const std::uint32_t* word, std::size_t length, std::vector<std::size_t>& out);

private:
    struct dictionary;
    std::shared_ptr<dictionary> dict_;
    std::string bytes_;                 // the word in the dictionary's encoding
    std::vector<std::size_t> of_byte_;  // code points before the end of each byte
    std::vector<char> hyphens_;
};

}  // namespace pdf
}  // namespace kest

#endif
