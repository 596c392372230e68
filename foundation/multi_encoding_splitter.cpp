#include "foundation/multi_encoding_splitter.h"

#include "foundation/encoding_table.h"
#include "foundation/messages.h"

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <algorithm>

namespace kest {
namespace kstd {

namespace {

[[noreturn]] void throw_internal(int status)
{
    throw exception_internal_error(
        msg_internal_error_detail_code(u_errorName(static_cast<UErrorCode>(status)), status));
}

Converter open_decoder()
{
    int status = 0;
    std::optional<Converter> decoder = Converter::try_open("utf-8", status);
    if (!decoder)
        throw_internal(status);
    // Ill-formed text must fail rather than silently become U+FFFD, which
    // no code page of the splitter holds and which would print as ".".
    decoder->stop_on_illegal_input();
    return std::move(*decoder);
}

}  // namespace

MultiEncodingSplitter::MultiEncodingSplitter(std::vector<int> candidates)
    : candidates_(std::move(candidates)), next_candidate_(0), utf8_(open_decoder())
{
}

std::vector<int> MultiEncodingSplitter::standard_candidates()
{
    return std::vector<int>(k_standard_font_code_pages.begin(), k_standard_font_code_pages.end());
}

MultiEncodingSplitter::RunIterator MultiEncodingSplitter::runs(const char* begin, const char* end)
{
    // A failure in an earlier text may have left a partial character behind.
    utf8_.reset();
    unencodable_.clear();
    return RunIterator(this, begin, end);
}

std::optional<int> MultiEncodingSplitter::RunIterator::next_run(std::vector<unsigned char>& bytes)
{
    return splitter_->next_run(pos_, end_, bytes);
}

std::int32_t MultiEncodingSplitter::decode(const char*& pos, const char* end)
{
    try {
        return utf8_.next_codepoint(pos, end);
    } catch (...) {
        utf8_.reset();
        throw;
    }
}

void MultiEncodingSplitter::encode_run(Converter& page, const char*& pos, const char* end,
                                       std::vector<unsigned char>& bytes)
{
    while (pos < end) {
        // pos moves only past characters the code page took.
        const char* next = pos;
        UChar32 c = decode(next, end);
        UErrorCode status = U_ZERO_ERROR;
        UChar units[2];
        std::int32_t length = 0;
        u_strFromUTF32(units, 2, &length, &c, 1, &status);
        if (U_FAILURE(status))
            throw_icu_failure(status);
        // Room for more than one byte, so that a multi-byte candidate (UTF-8)
        // works too; the standard candidates give one byte per character.
        char out[8];
        std::int32_t n = ucnv_fromUChars(page.handle(), out, sizeof(out), units, length, &status);
        if (status == U_INVALID_CHAR_FOUND)
            return;
        if (U_FAILURE(status))
            throw_internal(status);
        bytes.insert(bytes.end(), out, out + n);
        pos = next;
    }
}

bool MultiEncodingSplitter::open_next_candidate()
{
    while (next_candidate_ < candidates_.size()) {
        int id = candidates_[next_candidate_++];
        const char* name = encoding_name_of(id);
        if (!name)
            continue;
        int status = 0;
        std::optional<Converter> page = Converter::try_open(name, status);
        if (!page)
            continue;
        // The do-nothing callback: an unmappable character leaves
        // U_INVALID_CHAR_FOUND and ends the run instead of producing the
        // code page's substitution byte.
        page->stop_on_unmappable();
        pages_.insert(pages_.begin(), std::make_pair(id, std::move(*page)));
        return true;
    }
    return false;
}

std::optional<int> MultiEncodingSplitter::next_run(const char*& pos, const char* end,
                                                   std::vector<unsigned char>& bytes)
{
    if (pos >= end)
        return std::nullopt;
    bytes.clear();
    for (;;) {
        for (auto it = pages_.begin(); it != pages_.end(); ++it) {
            encode_run(it->second, pos, end, bytes);
            if (!bytes.empty()) {
                if (it != pages_.begin())
                    std::rotate(pages_.begin(), it, it + 1);
                return pages_.front().first;
            }
        }
        if (open_next_candidate())
            continue;
        if (pages_.empty()) {
            throw exception_internal_error(
                msg_internal_error_detail("no code page of the splitter can be opened"));
        }
        // No code page holds the character: skip it and show a dot, which
        // every candidate encodes as 0x2E.
        const char* next = pos;
        unencodable_.push_back(decode(next, end));
        pos = next;
        bytes.push_back('.');
    }
}

}  // namespace kstd
}  // namespace kest
