#include "foundation/option_string.h"

#include "foundation/messages.h"
#include "foundation/number_syntax.h"

#include <cstring>
#include <limits>

namespace kest {
namespace kstd {

namespace {

// Narrows [begin, end) in place. A blank range ends with begin equal to end, which the parser uses
// to skip empty items.
void trim(std::size_t& begin, std::size_t& end, const std::string& text)
{
    while (begin != end && is_text_space(text[begin]))
        ++begin;
    while (end != begin && is_text_space(text[end - 1]))
        --end;
}

const char* skip_space(const char* p, const char* end)
{
    while (p != end && is_text_space(*p))
        ++p;
    return p;
}

}  // namespace

bool SymbolTable::find(const char* begin, const char* end, int& id) const
{
    const std::size_t n = static_cast<std::size_t>(end - begin);
    for (const symbol* s = begin_; s != end_; ++s) {
        // The range has no terminating null, so lengths are compared first; this also rules out
        // prefixes and keeps memcmp within both words.
        if (std::strlen(s->word) == n && std::memcmp(s->word, begin, n) == 0) {
            id = s->id;
            return true;
        }
    }
    return false;
}

const ParseInfo::range* ParseInfo::find(int option, int position) const
{
    std::map<std::pair<int, int>, range>::const_iterator it =
        values_.find(std::make_pair(option, position));
    return it == values_.end() ? nullptr : &it->second;
}

std::int32_t ParseInfo::option_int(int option, int position, std::int32_t def) const
{
    const range* r = find(option, position);
    // The default covers only an absent position: a value given as empty text reaches the
    // conversion and throws.
    return r ? option_value_int(text_.substr(r->begin, r->end - r->begin)) : def;
}

double ParseInfo::option_double(int option, int position, double def) const
{
    const range* r = find(option, position);
    return r ? option_value_double(text_.substr(r->begin, r->end - r->begin)) : def;
}

std::string ParseInfo::option_string(int option, int position, const char* def) const
{
    if (const range* r = find(option, position))
        return text_.substr(r->begin, r->end - r->begin);
    return def ? def : "";
}

std::string ParseInfo::option_text(int option, const char* def) const
{
    std::map<int, range>::const_iterator it = whole_.find(option);
    if (it != whole_.end())
        return text_.substr(it->second.begin, it->second.end - it->second.begin);
    return def ? def : "";
}

bool ParseInfo::has_option(int option) const
{
    return find(option, 0) != nullptr;
}

int ParseInfo::option_count(int option) const
{
    // The positions of an option are always 0..n-1.
    std::map<std::pair<int, int>, range>::const_iterator it =
        values_.upper_bound(std::make_pair(option, std::numeric_limits<int>::max()));
    // Keys sort by option, then position, so the entry before the bound is this option's last one,
    // or a smaller option's when it has no values.
    if (it == values_.begin())
        return 0;
    --it;
    return it->first.first == option ? it->first.second + 1 : 0;
}

bool ParseInfo::has_keyword(int keyword) const
{
    return keywords_.count(keyword) != 0;
}

parse_info_ptr parse_option_string(const char* text, const OptionGrammar& grammar)
{
    boost::shared_ptr<ParseInfo> info(new ParseInfo);
    if (text)
        info->text_ = text;
    const std::string& s = info->text_;
    const std::size_t size = s.size();

    std::size_t item = 0;
    while (item <= size) {
        std::size_t item_end = s.find(';', item);
        if (item_end == std::string::npos)
            item_end = size;
        std::size_t b = item;
        std::size_t e = item_end;
        item = item_end + 1;
        trim(b, e, s);
        if (b == e)
            continue;

        const std::size_t eq = s.find('=', b);
        if (eq == std::string::npos || eq >= e) {
            int id = 0;
            if (!grammar.keywords().find(s.data() + b, s.data() + e, id))
                throw exception_invalid_value(msg_unrecognized_token(s.substr(b, e - b)));
            info->keywords_.insert(id);
            continue;
        }

        std::size_t name_end = eq;
        trim(b, name_end, s);
        int option = 0;
        if (!grammar.options().find(s.data() + b, s.data() + name_end, option))
            throw exception_invalid_value(msg_unrecognized_token(s.substr(b, name_end - b)));

        std::size_t wb = eq + 1;
        std::size_t we = e;
        trim(wb, we, s);
        info->whole_.emplace(option, ParseInfo::range{wb, we});
        int position = 0;
        std::size_t value = eq + 1;
        for (;;) {
            std::size_t value_end = s.find(',', value);
            if (value_end == std::string::npos || value_end > e)
                value_end = e;
            std::size_t vb = value;
            std::size_t ve = value_end;
            trim(vb, ve, s);
            // emplace keeps an existing entry: the first occurrence wins.
            info->values_.emplace(std::make_pair(option, position), ParseInfo::range{vb, ve});
            if (value_end == e)
                break;
            value = value_end + 1;
            ++position;
        }
    }
    return info;
}

std::int32_t option_value_int(const std::string& raw)
{
    const char* end = raw.data() + raw.size();
    std::int32_t value = 0;
    // Only leading space is skipped: " 12" gives 12, but "12 " throws.
    if (!parse_int32(skip_space(raw.data(), end), end, value))
        throw exception_invalid_value(msg_unrecognized_value(raw));
    return value;
}

double option_value_double(const std::string& raw)
{
    const char* end = raw.data() + raw.size();
    double value = 0;
    if (!parse_double(skip_space(raw.data(), end), end, value))
        throw exception_invalid_value(msg_unrecognized_value(raw));
    return value;
}

}  // namespace kstd
}  // namespace kest
