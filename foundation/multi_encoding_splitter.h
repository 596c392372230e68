// Spreads Unicode text over single-byte code pages. The standard PDF fonts
// have no Unicode encoding: a text is shown as a sequence of runs, each in
// one code page that the font is re-encoded in. The splitter remembers which
// code page served last and tries it first, so that a document written
// mostly in one script settles on one code page.
#ifndef FOLVANE_FOUNDATION_MULTI_ENCODING_SPLITTER_H
#define FOLVANE_FOUNDATION_MULTI_ENCODING_SPLITTER_H

#include "foundation/converter.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kest {
namespace kstd {

// The candidate code pages of standard fonts over UTF-8 text, in the order
// they are tried: ISO-8859-1, ISO-8859-2, macintosh, ISO-8859-4,
// ISO-8859-7, ISO-8859-3, ISO-8859-13, ISO-8859-15, ISO-8859-14.
constexpr std::array<int, 9> k_standard_font_code_pages = {15, 16, 9, 18, 21, 17, 26, 28, 27};

class MultiEncodingSplitter {
public:
    class RunIterator;

    // candidates: encoding ids (CharEncoding), tried in this order when the
    // code pages opened so far cannot encode a character; each is opened on
    // first need, and one without a converter name or converter is dropped.
    // Throws err_internal_error "Internal error. Folvane has encountered an
    // unexpected situation: %1%(%2%)." when the UTF-8 decoder cannot be
    // opened.
    explicit MultiEncodingSplitter(std::vector<int> candidates);
    // k_standard_font_code_pages as a candidate list for the constructor.
    static std::vector<int> standard_candidates();

    MultiEncodingSplitter(const MultiEncodingSplitter&) = delete;
    MultiEncodingSplitter& operator=(const MultiEncodingSplitter&) = delete;

    // The runs of the UTF-8 text [begin, end). The iterator refers to this
    // splitter and to the text without owning either; both must outlive it.
    // Several iterators may exist but must not be advanced interleaved.
    RunIterator runs(const char* begin, const char* end);
    // The characters that no candidate could encode (each shown as "."),
    // in the text of the last call of runs, in order; cleared by runs.
    const std::vector<std::int32_t>& unencodable() const { return unencodable_; }

    class RunIterator {
    public:
        // Fills bytes (cleared first) with the next run and returns the id of
        // its code page; returns nullopt when the text is exhausted. Every
        // run holds at least one byte. A character that no candidate can
        // encode becomes "." (0x2E) at the start of the next run returned.
        // Throws err_invalid_input "ICU failed with code %1%: %2%." for
        // ill-formed UTF-8 (the position stays before it, so the call fails
        // again), err_internal_error "Internal error. Folvane has encountered
        // an unexpected situation: %1%(%2%)." when a code page fails other
        // than by not knowing a character, and err_internal_error "...: %1%."
        // when no candidate code page can be opened at all.
        std::optional<int> next_run(std::vector<unsigned char>& bytes);

        // The start of what next_run has not consumed yet.
        const char* position() const { return pos_; }

    private:
        friend class MultiEncodingSplitter;
        RunIterator(MultiEncodingSplitter* splitter, const char* begin, const char* end)
            : splitter_(splitter), pos_(begin), end_(end)
        {
        }

        MultiEncodingSplitter* splitter_;
        const char* pos_;
        const char* end_;
    };

private:
    std::optional<int> next_run(const char*& pos, const char* end,
                                std::vector<unsigned char>& bytes);
    void encode_run(Converter& page, const char*& pos, const char* end,
                    std::vector<unsigned char>& bytes);
    std::int32_t decode(const char*& pos, const char* end);
    bool open_next_candidate();

    std::vector<int> candidates_;
    std::size_t next_candidate_;
    Converter utf8_;
    // Opened code pages, most recently successful first.
    std::vector<std::pair<int, Converter>> pages_;
    std::vector<std::int32_t> unencodable_;
};

}  // namespace kstd
}  // namespace kest

#endif
