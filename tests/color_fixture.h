// Shared by the color tests: documents in memory with their color space
// manager, the objects of the written file, PDF token comparison and the
// message chain of a failure.
#ifndef FOLVANE_TESTS_COLOR_FIXTURE_H
#define FOLVANE_TESTS_COLOR_FIXTURE_H

#include "canvas_fixture.h"

#include "pdf/canvas/resource_management.h"
#include "pdf/objects/resource_ctx.h"
#include "resources/color/color_space_man_impl.h"

#include <map>
#include <string>
#include <vector>

namespace colorfixture {

using canvasfixture::doc_options;

// A document in memory whose color space manager and resource registry the
// test can reach.
struct ColorDoc : canvasfixture::MemoryDoc {
    explicit ColorDoc(doc_options o = doc_options()) : canvasfixture::MemoryDoc(o) {}
    kest::resources::IColorSpaceMan& man() { return *impl().resource_ctx().color_space_man(); }
    kest::pdf::ResourceManagement& rm() { return impl().resource_management(); }
    // Writes the object of a color space handle now; returns its number.
    int write_color_space(int handle) { return rm().color_space_refs().reference(handle).first; }
};

// The PDF tokens of a text, one space between any two: "[/A<</B 1>>]"
// and "[ /A << /B 1 >> ]" compare equal.
inline std::string tokens(const std::string& pdf)
{
    std::string out;
    auto sep = [&out] {
        if (!out.empty() && out.back() != ' ')
            out += ' ';
    };
    for (std::size_t i = 0; i < pdf.size(); ++i) {
        char c = pdf[i];
        if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            sep();
        } else if (c == '[' || c == ']' || c == '{' || c == '}') {
            sep();
            out += c;
            out += ' ';
        } else if ((c == '<' || c == '>') && i + 1 < pdf.size() && pdf[i + 1] == c) {
            sep();
            out += c;
            out += c;
            out += ' ';
            ++i;
        } else if (c == '<') {
            // A hexadecimal string is one token.
            sep();
            std::size_t e = pdf.find('>', i);
            out += pdf.substr(i, e - i + 1);
            out += ' ';
            i = e;
        } else if (c == '/') {
            sep();
            out += c;
        } else {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

// The body of an object, tokenized.
inline std::string object_tokens(const std::string& pdf, int number)
{
    return tokens(testsupport::pdf_objects(pdf).at(number));
}

// The byte offset of "number 0 obj" in the file, or npos.
inline std::size_t object_offset(const std::string& pdf, int number)
{
    std::string header = "\n" + std::to_string(number) + " 0 obj";
    return pdf.find(header);
}

// The messages of the exception f throws and of its causes, outermost
// first; empty when it throws none.
inline std::vector<std::string> messages_of(const std::function<void()>& f)
{
    std::vector<std::string> out;
    try {
        f();
    } catch (const kest::exception& e) {
        for (const kest::exception* cur = &e; cur; cur = cur->cause())
            out.push_back(cur->message());
    }
    return out;
}

typedef std::vector<std::string> chain;

}  // namespace colorfixture

#endif
