/*
 * Finds the break points of a word with libhyphen. The constructor turns a language tag into a
 * dictionary path and takes the dictionary from a process-wide cache, loading it on first use.
 * points lower-cases the word, encodes it as the dictionary expects while noting which character
 * each byte belongs to, and maps libhyphen's byte marks back to character counts. Hyphenators that
 * resolve to one file share its dictionary, while the work buffers belong to each object.
 */
#include "pdf/layout/hyphenator.h"

#include "foundation/converter.h"
#include "foundation/messages.h"

#include <hyphen.h>
#include <unicode/uchar.h>
#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <mutex>
#include <unistd.h>

namespace kest {
namespace pdf {

namespace {

const char* const k_directory = "/usr/share/hyphen/";

bool readable(const std::string& path)
{
    return access(path.c_str(), R_OK) == 0;
}

// The Debian package that holds a language's dictionary.
std::string package_of(const std::string& language, const std::string& region)
{
    if (language == "en")
        return region == "GB" ? "hyphen-en-gb" : "hyphen-en-us";
    return "hyphen-" + language;
}

}  // namespace

struct Hyphenator::dictionary {
    HyphenDict* dict = nullptr;
    UConverter* converter = nullptr;  // to the dictionary's encoding; null: UTF-8
    std::mutex mutex;                 // the converter is used by one call at a time
    ~dictionary()
    {
        if (converter)
            ucnv_close(converter);
        if (dict)
            hnj_hyphen_free(dict);
    }
};

Hyphenator::Hyphenator(const std::string& tag)
{
    std::string language, region;
    std::size_t i = 0;
    while (i < tag.size() && std::isalpha(static_cast<unsigned char>(tag[i])))
        language += static_cast<char>(std::tolower(static_cast<unsigned char>(tag[i++])));
    // "de_ch" gives de and CH. A third part, as in "sr-Latn-RS", leaves i short of the end, and
    // then no file is tried.
    if (i < tag.size() && (tag[i] == '-' || tag[i] == '_')) {
        ++i;
        while (i < tag.size() && std::isalpha(static_cast<unsigned char>(tag[i])))
            region += static_cast<char>(std::toupper(static_cast<unsigned char>(tag[i++])));
    }
    std::vector<std::string> names;
    if (!language.empty() && i == tag.size() && language.size() <= 3 && region.size() <= 3) {
        // A region asked for is that region's dictionary; a language alone
        // is its own, or its main region's.
        if (!region.empty()) {
            names.push_back(language + "_" + region);
        } else {
            // "de" tries hyph_de.dic and then hyph_de_DE.dic; the first readable one wins.
            names.push_back(language);
            std::string main_region = language;
            std::transform(main_region.begin(), main_region.end(), main_region.begin(),
                           ::toupper);
            if (language == "en")
                main_region = "US";
            names.push_back(language + "_" + main_region);
        }
    }
    std::string path;
    for (const std::string& n : names)
        if (path.empty() && readable(k_directory + ("hyph_" + n + ".dic")))
            path = k_directory + ("hyph_" + n + ".dic");
    if (path.empty())
        throw exception_invalid_value(
            msg_no_hyphenation_dictionary(tag, package_of(language.empty() ? tag : language, region)));

    static std::mutex cache_mutex;
    // Kept for the life of the process: a large dictionary takes libhyphen
    // a second or more to load (German: 1.6 s).
    static std::map<std::string, std::shared_ptr<dictionary>> cache;
    // Held through the load, so that two threads asking for the same file do not both read it.
    std::lock_guard<std::mutex> lock(cache_mutex);
    // A failed load leaves a null entry here, so the next request tries again.
    dict_ = cache[path];
    if (dict_)
        return;
    auto d = std::make_shared<dictionary>();
    d->dict = hnj_hyphen_load(path.c_str());
    if (!d->dict)
        throw exception_invalid_value(
            msg_no_hyphenation_dictionary(tag, package_of(language, region)));
    const std::string cset(d->dict->cset);
    if (cset.compare(0, 5, "UTF-8") != 0) {
        UErrorCode status = U_ZERO_ERROR;
        d->converter = ucnv_open(cset.c_str(), &status);
        if (U_FAILURE(status))
            kstd::throw_icu_failure(status);
        // By default ICU puts a substitute character for one the encoding lacks; stopping instead
        // makes points see the error and give no breaks.
        ucnv_setFromUCallBack(d->converter, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                              &status);
    }
    cache[path] = d;
    dict_ = d;
}

Hyphenator::~Hyphenator() = default;

void Hyphenator::points(const std::uint32_t* word, std::size_t length,
                        std::vector<std::size_t>& out)
{
    out.clear();
    const std::size_t left = dict_->dict->lhmin > 0 ? static_cast<std::size_t>(dict_->dict->lhmin) : 2;
    const std::size_t right = dict_->dict->rhmin > 0 ? static_cast<std::size_t>(dict_->dict->rhmin) : 3;
    // With the defaults, a word under five characters has no room for a break.
    if (length < left + right || length > 200)
        return;
    // The dictionaries hold lower-case patterns in their own encoding.
    bytes_.clear();
    of_byte_.clear();
    for (std::size_t k = 0; k < length; ++k) {
        // The simple mapping gives one code point for one, so the counts in out also hold for the
        // word as written.
        const UChar32 c = u_tolower(static_cast<UChar32>(word[k]));
        char encoded[8];
        std::size_t n = 0;
        if (!dict_->converter) {
            std::int32_t m = 0;
            U8_APPEND_UNSAFE(reinterpret_cast<std::uint8_t*>(encoded), m, c);
            n = static_cast<std::size_t>(m);
        } else {
            UChar units[2];
            std::int32_t count = 0;
            U16_APPEND_UNSAFE(units, count, c);
            UErrorCode status = U_ZERO_ERROR;
            // The converter carries state and is shared with the other hyphenators of this
            // dictionary.
            std::lock_guard<std::mutex> lock(dict_->mutex);
            const std::int32_t m = ucnv_fromUChars(dict_->converter, encoded, sizeof encoded,
                                                   units, count, &status);
            ucnv_reset(dict_->converter);
            if (U_FAILURE(status) || m <= 0)
                return;  // a character the dictionary cannot hold: no breaks
            n = static_cast<std::size_t>(m);
        }
        bytes_.append(encoded, n);
        // Each byte gets the count of characters up to and including its own: "für" in UTF-8 gives
        // 1, 2, 2, 3.
        of_byte_.insert(of_byte_.end(), n, k + 1);
    }
    // libhyphen needs room for five bytes more than the word has.
    hyphens_.assign(bytes_.size() + 5, '0');
    char** rep = nullptr;
    int* pos = nullptr;
    int* cut = nullptr;
    hnj_hyphen_hyphenate2(dict_->dict, bytes_.data(), static_cast<int>(bytes_.size()),
                          hyphens_.data(), nullptr, &rep, &pos, &cut);
    // An odd digit at b allows a break after that byte. The last byte is left out, since a break
    // there would follow the whole word.
    for (std::size_t b = 0; b + 1 < bytes_.size(); ++b) {
        // Breaks that change the letters (non-standard hyphenation) are
        // not taken: the word is shown as written.
        if (!(hyphens_[b] & 1) || (rep && rep[b]))
            continue;
        const std::size_t k = of_byte_[b];
        if (of_byte_[b + 1] == k)
            continue;  // inside a character's bytes
        // With minimums of 2 and 3, a word of 7 characters can break after 2, 3 or 4. The points
        // come out in rising order, which the paragraph layout's search by halving relies on.
        if (k >= left && length - k >= right)
            out.push_back(k);
    }
    // libhyphen allocates these arrays only when a non-standard break applies, and the caller must
    // free them.
    if (rep) {
        for (std::size_t b = 0; b < bytes_.size(); ++b)
            std::free(rep[b]);
        std::free(rep);
        std::free(pos);
        std::free(cut);
    }
}

}  // namespace pdf
}  // namespace kest
