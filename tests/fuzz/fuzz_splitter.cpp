// libFuzzer target for the code-page splitter and the converting output
// stream, the two consumers of caller text that decode UTF-8 themselves.
// Not part of the default build; for example:
//   clang++ -std=c++17 -g -fsanitize=fuzzer,address,undefined -I include -I . \
//     tests/fuzz/fuzz_splitter.cpp foundation/multi_encoding_splitter.cpp \
//     foundation/unicode_converter_stream.cpp foundation/converter.cpp \
//     foundation/encoding_table.cpp foundation/exception.cpp \
//     $(pkg-config --cflags --libs icu-uc) -o fuzz_splitter
// The first input byte picks the candidate list and the byte-order-mark flag;
// the rest is the text. Any failure must be a kest::exception; runs must be
// non-empty and consume the whole text.
#include "foundation/multi_encoding_splitter.h"
#include "foundation/stream_interfaces.h"
#include "foundation/unicode_converter_stream.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

class NullSink : public kest::kstd::ISeqStreamOutput {
public:
    void write(const void*, std::uint32_t n) override { count_ += n; }
    std::uint32_t tell() const override { return count_; }
    void flush() override {}

private:
    std::uint32_t count_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace kest::kstd;
    if (size == 0)
        return 0;
    const std::uint8_t selector = data[0];
    const char* begin = reinterpret_cast<const char*>(data + 1);
    const char* end = reinterpret_cast<const char*>(data + size);

    std::vector<int> candidates = MultiEncodingSplitter::standard_candidates();
    if (selector & 1)
        candidates = {31, 15, 999, 25};
    try {
        MultiEncodingSplitter splitter(candidates);
        // Twice: the second pass starts from the preference order the first
        // one left.
        for (int pass = 0; pass < 2; ++pass) {
            MultiEncodingSplitter::RunIterator it = splitter.runs(begin, end);
            std::vector<unsigned char> bytes;
            try {
                while (std::optional<int> id = it.next_run(bytes)) {
                    if (bytes.empty())
                        std::abort();
                }
                if (it.position() != end)
                    std::abort();
            } catch (const kest::exception&) {
                if (it.position() > end)
                    std::abort();
            }
        }
    } catch (const kest::exception&) {
    }

    try {
        NullSink sink;
        UnicodeConverterStream stream("UTF-8", (selector & 2) ? "ISO-8859-1" : "UTF-16BE", &sink,
                                      (selector & 4) != 0);
        try {
            stream.write(begin, static_cast<std::uint32_t>(end - begin));
        } catch (const kest::exception&) {
        }
        // Usable again after any failure.
        stream.write("a", 1);
        if (stream.tell() == 0)
            std::abort();
    } catch (const kest::exception&) {
        std::abort();
    }
    return 0;
}
