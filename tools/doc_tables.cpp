// Writes the reference's pages that list what the library holds in tables:
// every profile option with its default and meaning (from the option
// registry, the meanings from docs/option_meanings.txt), every error
// message with its id, code and text (from the message catalogue), every
// warning with its id and text (from the warning table).
//
//   doc_tables OPTION_MEANINGS OUTPUT_DIR
//
// A registered option without a meaning, or a meaning of no registered
// option, is reported on stderr and makes the exit code 1; the pages are
// written all the same.
#include "foundation/messages.h"
#include "foundation/option_registry.h"
#include "foundation/warnings.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <string>

using namespace kest;

namespace {

// Markdown table cells: a "|" would end the cell.
std::string cell(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // Puts a backslash before each bar, so a|b becomes a\|b; other characters pass unchanged.
        if (c == '|')
            out += "\\|";
        else
            out += c;
    }
    return out;
}

std::string code_value(const char* text)
{
    // An empty default is spelled out, as a pair of quotes with nothing between them is easy to
    // overlook. Other values are quoted inside a code span: 12 becomes `"12"`. The text must not
    // be null, since its first character is read at once.
    return *text ? "`\"" + cell(text) + "\"`" : "(empty)";
}

// A code needs a case here to appear by name; otherwise the page shows "?" beside its number.
const char* code_name(int code)
{
    switch (code) {
    case err_invalid_operation: return "err_invalid_operation";
    case err_io_error: return "err_io_error";
    case err_internal_error: return "err_internal_error";
    case err_invalid_input: return "err_invalid_input";
    case err_invalid_value: return "err_invalid_value";
    case err_operation_failed: return "err_operation_failed";
    default: return "?";
    }
}

}  // namespace

// Returns 2 for wrong usage, unreadable meanings or pages that cannot be written, and 1 for
// mismatches that still leave complete pages.
int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: doc_tables OPTION_MEANINGS OUTPUT_DIR\n");
        return 2;
    }
    int status = 0;
    std::map<std::string, std::string> meanings;
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "doc_tables: cannot read %s\n", argv[1]);
        return 2;
    }
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // Splits at the first colon followed by a space, so a meaning may contain more of them:
        // "a: b: c" gives key "a" and meaning "b: c".
        std::string::size_type colon = line.find(": ");
        if (colon == std::string::npos) {
            std::fprintf(stderr, "doc_tables: %s: not \"key: meaning\": %s\n", argv[1],
                         line.c_str());
            status = 1;
            // A malformed line is skipped and the loop goes on, so one run reports them all.
            continue;
        }
        // When a key occurs twice, the later meaning replaces the earlier one without a message.
        meanings[line.substr(0, colon)] = line.substr(colon + 2);
    }
    const std::string dir = argv[2];

    // Opening a stream does not create the directory, so it must exist already; a failed open is
    // noticed only in the check at the end.
    std::ofstream options(dir + "/options.md");
    options << "# Profile options {#profile_options}\n\n"
               "A profile (kest::IProfile) holds the options that steer a document. The set of "
               "keys is closed; an option not set has its default. Flags are integers: 0 is "
               "off, any other integer on. Profile files and kest::IProfile::save_to_file "
               "list the options in this order.\n\n"
               "| Option | Default | Meaning |\n|---|---|---|\n";
    // The registry ends with an entry whose key is null, and the rows follow its order.
    for (const kstd::option_entry* e = kstd::option_registry; e->key; ++e) {
        auto m = meanings.find(e->key);
        if (m == meanings.end()) {
            std::fprintf(stderr, "doc_tables: option %s has no meaning in %s\n", e->key, argv[1]);
            status = 1;
        }
        // The row is written even without a meaning, so the page still lists every registered
        // option.
        options << "| `" << e->key << "` | " << code_value(e->default_value) << " | "
                << (m == meanings.end() ? std::string("(not described)") : cell(m->second))
                << " |\n";
        // Erased only after the row has used it, because erasing invalidates the iterator. What
        // remains in the map after the loop are the keys that matched no option.
        if (m != meanings.end())
            meanings.erase(m);
    }
    for (const auto& m : meanings) {
        std::fprintf(stderr, "doc_tables: %s describes %s, which is no option\n", argv[1],
                     m.first.c_str());
        status = 1;
    }

    std::ofstream messages(dir + "/messages.md");
    messages << "# Error messages {#error_messages}\n\n"
                "Every kest::exception carries one of these messages; its what() is the text "
                "with the placeholders (%1%, %2%, ...) filled, and kest::describe_exception "
                "renders it as a line that starts with the error code and the message id in "
                "hexadecimal, such as `05-10003 Invalid argument.`.\n\n"
                "| Id | Error code | Text |\n|---|---|---|\n";
    for (std::size_t i = 0; i < message_catalogue_size; ++i) {
        const catalogue_entry& e = message_catalogue[i];
        char id[16];
        // Lower-case hexadecimal, padded with zeros to five digits: an id of 26 becomes 0001a. A
        // 32-bit value needs at most eight digits and the terminator, which fits the buffer.
        std::snprintf(id, sizeof id, "%05x", static_cast<unsigned>(e.id));
        messages << "| `" << id << "` | " << code_name(e.code) << " (" << e.code << ") | "
                 << cell(e.text) << " |\n";
    }

    std::ofstream warnings(dir + "/warnings.md");
    warnings << "# Warnings {#warnings}\n\n"
                "Warnings do not stop the operation that reports them; a program receives them "
                "through the handler it installs with kest::set_warning_handler. Ids are "
                "decimal, unrelated to message ids; %s is filled with the warning's "
                "argument.\n\n"
                "| Id | Text |\n|---|---|\n";
    for (std::size_t i = 0; i < kstd::warning_table_size; ++i) {
        const kstd::warning_entry& e = kstd::warning_table[i];
        // The id is printed in decimal here, and the format is shown with its %s left in place.
        warnings << "| " << e.id << " | " << cell(e.format) << " |\n";
    }
    // A stream keeps its failed state, so one check covers both the opening and the earlier writes
    // of all three pages. Its result of 2 takes precedence over a status of 1.
    if (!options || !messages || !warnings) {
        std::fprintf(stderr, "doc_tables: cannot write the pages in %s\n", dir.c_str());
        return 2;
    }
    return status;
}
