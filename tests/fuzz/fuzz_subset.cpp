// libFuzzer target for the TrueType subsetter, the reader of outside font
// data. Not part of the default build; for example:
//   clang++ -std=c++17 -g -fsanitize=fuzzer,address,undefined -I include -I . \
//     tests/fuzz/fuzz_subset.cpp resources/subset/subset_font_program.cpp \
//     resources/subset/true_type_reader.cpp resources/subset/true_type_builder.cpp \
//     resources/fonts/glyph_set.cpp resources/fonts/codepoint_map.cpp \
//     foundation/memory_stream_input.cpp \
//     foundation/memory_stream_output.cpp foundation/exception.cpp \
//     -o fuzz_subset
// A good seed corpus is a few small TrueType fonts. The first two input
// bytes choose the glyphs kept (a stride over the glyph indices), whether a
// cmap is written (bit 7) and whether glyphs are renumbered (bit 6); the rest
// is the font. Any failure must be a kest::exception; a subset that is
// written must carry the checksum the format asks for.
#include "foundation/memory_stream_input.h"
#include "resources/fonts/used_glyphs.h"
#include "resources/subset/subset_font_program.h"
#include "resources/subset/true_type_reader.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

class StringSink : public kest::kstd::ISeqStreamOutput {
public:
    void write(const void* data, std::uint32_t n) override
    {
        bytes.append(static_cast<const char*>(data), n);
    }
    std::uint32_t tell() const override { return static_cast<std::uint32_t>(bytes.size()); }
    void flush() override {}
    std::string bytes;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2 || size > 0x7FFFFFFF)
        return 0;
    const unsigned stride = 1 + data[0] % 64;
    const unsigned first = data[1];
    kest::resources::GlyphSet used;
    kest::resources::CodepointMap map;
    for (unsigned g = first; g < 65536; g += stride * stride) {
        used.insert(static_cast<std::uint16_t>(g));
        map.insert(0x20 + g, static_cast<std::uint16_t>(g));
    }
    kest::kstd::MemoryStreamInput in(data + 2, static_cast<std::uint32_t>(size - 2), false);
    StringSink out;
    try {
        kest::resources::subset_truetype(in, used, map, out, (data[0] & 0x80) == 0,
                                         (data[0] & 0x40) != 0);
    } catch (const kest::exception&) {
        return 0;
    }
    const std::uint32_t sum = kest::resources::truetype::checksum(
        reinterpret_cast<const std::uint8_t*>(out.bytes.data()), out.bytes.size());
    if (sum != 0xB1B0AFBA)
        std::abort();
    return 0;
}
