// Option strings: items, values, first-wins repetition, unknown tokens and
// the number syntax of the typed accessors.
#include "foundation/option_string.h"

#include <folvane/exception.h>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace kest;
using kstd::OptionGrammar;
using kstd::parse_info_ptr;
using kstd::parse_option_string;

namespace {

// Options and keywords share the numbers 1 and 2, so a lookup that mixed up the two kinds would
// show up in these tests.
enum { opt_a = 1, opt_b = 2, kw_k = 1, kw_kk = 2 };
constexpr kstd::symbol k_options[] = {{"a", opt_a}, {"b", opt_b}};
constexpr kstd::symbol k_keywords[] = {{"k", kw_k}, {"kk", kw_kk}};
constexpr OptionGrammar k_grammar(k_options, k_keywords);

using testsupport::failure;

parse_info_ptr parse(const char* text)
{
    return parse_option_string(text, k_grammar);
}

}  // namespace

TEST(OptionString, ValuesWithAnEmptyMiddleAndAKeyword)
{
    // The text splits into a with the values "1", "" and "3", then an empty item that is skipped,
    // then the keyword k.
    parse_info_ptr info = parse("a=1,,3;;k");
    EXPECT_EQ(3, info->option_count(opt_a));
    EXPECT_EQ(1, info->option_int(opt_a, 0, 7));
    // An empty value counts as present, so the default is not used. Read as an integer, the same
    // value is an error; only a position past the end, such as 5, falls back to the default.
    EXPECT_EQ("", info->option_string(opt_a, 1, "dflt"));
    EXPECT_EQ(3, info->option_int(opt_a, 2, 7));
    EXPECT_EQ("05-5000b Unrecognized value ''.\n", failure([&] { info->option_int(opt_a, 1, 7); }));
    EXPECT_EQ(7, info->option_int(opt_a, 5, 7));
    EXPECT_TRUE(info->has_option(opt_a));
    EXPECT_TRUE(info->has_keyword(kw_k));
    // "k" is a prefix of "kk" and must not match it, nor the other way round.
    EXPECT_FALSE(info->has_keyword(kw_kk));
    EXPECT_FALSE(info->has_option(opt_b));
    EXPECT_EQ(0, info->option_count(opt_b));

    parse_info_ptr kk = parse("kk");
    EXPECT_TRUE(kk->has_keyword(kw_kk));
    EXPECT_FALSE(kk->has_keyword(kw_k));
}

TEST(OptionString, RepeatedOptionFirstValueWinsPerPosition)
{
    // Repetition is settled by position: 2 loses to the 1 already at position 0, while 3 fills the
    // free position 1.
    parse_info_ptr info = parse("a=1;a=2,3");
    EXPECT_EQ(2, info->option_count(opt_a));
    EXPECT_EQ(1, info->option_int(opt_a, 0, 0));
    EXPECT_EQ(3, info->option_int(opt_a, 1, 0));

    // A shorter repeat leaves the later values alone, so y stays, and repeating a keyword is
    // harmless.
    parse_info_ptr again = parse("b=x,y;k;b=z;k");
    EXPECT_EQ(2, again->option_count(opt_b));
    EXPECT_EQ("x", again->option_string(opt_b, 0));
    EXPECT_EQ("y", again->option_string(opt_b, 1));
    EXPECT_TRUE(again->has_keyword(kw_k));
}

TEST(OptionString, WhiteSpaceAndSeparators)
{
    // White space, including tabs and newlines, is trimmed around names, values and items, and
    // items left empty are skipped.
    parse_info_ptr info = parse("  a = 1 , 2 ;\tk\t;\n b =;; ; a==3 ");
    EXPECT_EQ(2, info->option_count(opt_a));
    EXPECT_EQ("1", info->option_string(opt_a, 0));
    EXPECT_EQ("2", info->option_string(opt_a, 1));
    EXPECT_TRUE(info->has_keyword(kw_k));
    // "b =" stores one empty value.
    EXPECT_TRUE(info->has_option(opt_b));
    EXPECT_EQ(1, info->option_count(opt_b));
    EXPECT_EQ("", info->option_string(opt_b, 0, "dflt"));
    // Without a default, a missing position reads as an empty string, just like a stored empty
    // value. Passing a default or checking the count tells them apart.
    EXPECT_EQ("", info->option_string(opt_b, 1));
    EXPECT_EQ("dflt", info->option_string(opt_b, 1, "dflt"));

    // Only the first "=" splits; the repeated a adds no position 0 value.
    parse_info_ptr eq = parse("b==3");
    EXPECT_EQ("=3", eq->option_string(opt_b, 0));

    // A null pointer is accepted and means the same as an empty text.
    for (const char* empty : {"", " ", ";;;", " ; \t; ", static_cast<const char*>(nullptr)}) {
        parse_info_ptr none = parse(empty);
        EXPECT_FALSE(none->has_option(opt_a));
        EXPECT_FALSE(none->has_keyword(kw_k));
        EXPECT_EQ(0, none->option_count(opt_a));
    }
}

TEST(OptionString, UnknownTokens)
{
    // clang-format off
    struct {
        // The token is the trimmed text the error must quote: the name alone when there is an "=",
        // otherwise the whole item. Matching is case sensitive, and valid items before the unknown
        // one do not prevent the error.
        const char* text;
        const char* token;
    } cases[] = {
        {"x", "x"},
        {"k;x=1", "x"},
        {"K", "K"},
        {"kkk", "kkk"},
        {"a", "a"},        // an option name used as a keyword
        {"k=1", "k"},      // a keyword used as an option name
        {" k k ", "k k"},  // the whole item is looked up
        {"=1", ""},
        {"a=1;c = 2,3", "c"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(std::string("05-50014 Unrecognized token '") + c.token + "'.\n",
                  failure([&] { parse(c.text); }));
    }
    // A grammar without keywords knows none.
    constexpr OptionGrammar options_only(k_options, {});
    // The keyword k is known to the full grammar, so this error comes from the empty keyword list
    // alone.
    EXPECT_EQ("05-50014 Unrecognized token 'k'.\n",
              failure([&] { parse_option_string("a=1;k", options_only); }));
}

TEST(OptionString, KeepsItsOwnCopyOfTheText)
{
    parse_info_ptr info;
    {
        std::string text = "a=first,second";
        info = parse(text.c_str());
        // The source is overwritten and then destroyed before the values are read, so they can
        // only be right if the parser kept its own text.
        text.assign(text.size(), 'X');
    }
    EXPECT_EQ("first", info->option_string(opt_a, 0));
    EXPECT_EQ("second", info->option_string(opt_a, 1));
}

TEST(OptionString, IntegerSyntax)
{
    // clang-format off
    struct {
        // Leading white space and one sign are allowed, but the digits must run to the end of the
        // text. Both 32-bit limits are accepted and one step beyond either is refused rather than
        // wrapped.
        const char* raw;
        bool ok;
        std::int32_t expected;
    } cases[] = {
        {"5", true, 5},
        {"+5", true, 5},
        {"-5", true, -5},
        {" 7", true, 7},
        {"\t\n 7", true, 7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"7 ", false, 0},
        {"", false, 0},
        {" ", false, 0},
        {"-", false, 0},
        {".5", false, 0},
        {"5.", false, 0},
        {"1e5", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        std::int32_t got = 0;
        // The helper yields an empty string when nothing is thrown, so one comparison covers both
        // outcomes.
        std::string err = failure([&] { got = kstd::option_value_int(c.raw); });
        if (c.ok) {
            EXPECT_EQ("", err);
            EXPECT_EQ(c.expected, got);
        } else {
            // The message quotes the raw text unchanged, with its spaces, so "7 " keeps the
            // trailing one.
            EXPECT_EQ(std::string("05-5000b Unrecognized value '") + c.raw + "'.\n", err);
        }
    }
}

TEST(OptionString, DoubleSyntax)
{
    // clang-format off
    struct {
        // A digit is needed on at least one side of the point, and an exponent needs digits of its
        // own. Overflow is an error while underflow gives zero: 0.0001e313 equals 1e309 and is
        // refused, whereas 1e-400 reads as 0.
        const char* raw;
        bool ok;
        double expected;
    } cases[] = {
        {"5", true, 5},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"-.5", true, -0.5},
        {"+5.", true, 5},
        {"0.1", true, 0.1},
        {"1e5", true, 1e5},
        {"1E+5", true, 1e5},
        {"2.5e-3", true, 2.5e-3},
        {".5e1", true, 5},
        {" 7", true, 7},
        {"123456789012345678901234567890", true, 1.2345678901234568e29},
        {"1e-400", true, 0},
        {"1.7976931348623157e308", true, 1.7976931348623157e308},
        {".", false, 0},
        {"-.", false, 0},
        {"", false, 0},
        {"7 ", false, 0},
        {"1e", false, 0},
        {"1e+", false, 0},
        {"e5", false, 0},
        {".e5", false, 0},
        {"0x10", false, 0},
        {"inf", false, 0},
        {"-infinity", false, 0},
        {"nan", false, 0},
        {"1.2.3", false, 0},
        {"--1", false, 0},
        {"1,5", false, 0},
        {"1e400", false, 0},
        {"0.0001e313", false, 0},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        // Starts at -1, which is not an expected result, so a call that stores nothing cannot pass
        // as a parsed 0.
        double got = -1;
        std::string err = failure([&] { got = kstd::option_value_double(c.raw); });
        if (c.ok) {
            EXPECT_EQ("", err);
            // Compared exactly, so the conversion must give the same double as the compiler does
            // for the literal.
            EXPECT_EQ(c.expected, got);
        } else {
            EXPECT_EQ(std::string("05-5000b Unrecognized value '") + c.raw + "'.\n", err);
        }
    }
    // Zero keeps its sign, small values survive as subnormals.
    EXPECT_TRUE(std::signbit(kstd::option_value_double("-0.0")));
    // The value underflows to zero, yet the minus sign must survive.
    EXPECT_TRUE(std::signbit(kstd::option_value_double("-1e-999")));
    EXPECT_EQ(5e-324, kstd::option_value_double("4.9406564584124654e-324"));
}

TEST(OptionString, TypedAccessorsReadParsedValues)
{
    // Spaces after the commas are trimmed, so the positions hold ".5", "5.", "1e5" and "-2".
    // Values stay text until an accessor converts them, which is why "5." works as a double but
    // fails as an integer.
    parse_info_ptr info = parse("a=.5, 5., 1e5, -2;b=0x10");
    EXPECT_EQ(0.5, info->option_double(opt_a, 0, 0));
    EXPECT_EQ(5.0, info->option_double(opt_a, 1, 0));
    EXPECT_EQ(1e5, info->option_double(opt_a, 2, 0));
    EXPECT_EQ(-2, info->option_int(opt_a, 3, 0));
    // Position 4 is one past the last value, so the default comes back.
    EXPECT_EQ(2.25, info->option_double(opt_a, 4, 2.25));
    EXPECT_EQ("05-5000b Unrecognized value '5.'.\n",
              failure([&] { info->option_int(opt_a, 1, 0); }));
    EXPECT_EQ("05-5000b Unrecognized value '0x10'.\n",
              failure([&] { info->option_double(opt_b, 0, 0); }));
}
