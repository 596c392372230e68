// Option strings: the short texts that specify fonts, color spaces,
// functions, shadings, patterns, destinations, viewer preferences and
// permissions. Items are separated by ";"; an item is a bare keyword, or a
// name, "=" and values separated by ",". White space around items, names
// and values is insignificant. Each user declares its vocabulary as two
// static tables:
//
//   enum { opt_name = 1, opt_size, kw_standard = 1 };
//   constexpr kstd::symbol font_options[] = {{"name", opt_name}, {"size", opt_size}};
//   constexpr kstd::symbol font_keywords[] = {{"standard", kw_standard}};
//   constexpr kstd::OptionGrammar font_grammar(font_options, font_keywords);
//
// (an empty table is written {}), then parses with parse_option_string and
// reads the result through the ParseInfo accessors.
#ifndef FOLVANE_FOUNDATION_OPTION_STRING_H
#define FOLVANE_FOUNDATION_OPTION_STRING_H

#include <boost/shared_ptr.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>

namespace kest {
namespace kstd {

struct symbol {
    const char* word;
    int id;
};

// Whole words and their ids. Refers to a table it does not own; the table
// must outlive it (a static array in practice).
class SymbolTable {
public:
    constexpr SymbolTable() : begin_(nullptr), end_(nullptr) {}
    template <std::size_t N>
    constexpr SymbolTable(const symbol (&table)[N]) : begin_(table), end_(table + N)
    {
    }
    constexpr SymbolTable(const symbol* begin, const symbol* end) : begin_(begin), end_(end) {}

    // Stores the id of the word [begin, end) and returns true when the table
    // holds exactly that word (case-sensitive; a prefix is no match).
    bool find(const char* begin, const char* end, int& id) const;

private:
    const symbol* begin_;
    const symbol* end_;
};

class OptionGrammar {
public:
    // options: names that take values after "="; keywords: bare words.
    constexpr OptionGrammar(SymbolTable options, SymbolTable keywords)
        : options_(options), keywords_(keywords)
    {
    }
    const SymbolTable& options() const { return options_; }
    const SymbolTable& keywords() const { return keywords_; }

private:
    SymbolTable options_;
    SymbolTable keywords_;
};

class ParseInfo;
typedef boost::shared_ptr<const ParseInfo> parse_info_ptr;

// The result of one parse. Option and keyword ids are the grammar's;
// positions count the values of one option from 0. It keeps its own copy of
// the parsed text, so the text given to the parser may go away.
class ParseInfo {
public:
    // The value at (option, position) as a signed 32-bit integer, or def
    // when no such value was given. Throws err_invalid_value "Unrecognized
    // value '%1%'." when the value is not a whole decimal integer (an empty
    // value included).
    std::int32_t option_int(int option, int position, std::int32_t def) const;
    // The same as a double (decimal with optional fraction and exponent).
    double option_double(int option, int position, double def) const;
    // The value's text, or def (null: the empty text).
    std::string option_string(int option, int position, const char* def = nullptr) const;
    // The whole value of the option's first occurrence as it stands, commas
    // included (a text such as an alternative description), or def.
    std::string option_text(int option, const char* def = nullptr) const;
    // True when the option has a value at position 0.
    bool has_option(int option) const;
    // The number of values stored for the option.
    int option_count(int option) const;
    // True when the bare keyword occurred.
    bool has_keyword(int keyword) const;

    // Use parse_option_string.
    ParseInfo() = default;

private:
    friend parse_info_ptr parse_option_string(const char* text, const OptionGrammar& grammar);

    struct range {
        std::size_t begin;
        std::size_t end;
    };
    const range* find(int option, int position) const;

    std::string text_;
    std::map<std::pair<int, int>, range> values_;
    // Of each option, its first occurrence's whole value.
    std::map<int, range> whole_;
    std::set<int> keywords_;
};

// Parses text (null: the empty text) against grammar. Throws err_invalid_value
// "Unrecognized token '%1%'." for a bare word that is not a keyword (%1% =
// the item) or a name before "=" that is not an option name (%1% = the
// name). When an option occurs more than once, the first value given for
// each position is kept; later occurrences only add positions.
parse_info_ptr parse_option_string(const char* text, const OptionGrammar& grammar);

// The conversions of option_int and option_double: leading white space is
// skipped, then the whole rest must be a number. Both throw err_invalid_value
// "Unrecognized value '%1%'." naming raw.
std::int32_t option_value_int(const std::string& raw);
double option_value_double(const std::string& raw);

}  // namespace kstd
}  // namespace kest

#endif
