// libFuzzer entry for FreeType faces read from memory. Not part of the
// default build; with clang:
//   clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined \
//     -I include -I . $(pkg-config --cflags freetype2) tests/fuzz/fuzz_typeface.cpp \
//     foundation/*.cpp resources/fonts/typeface_impl.cpp resources/fonts/font_file_record.cpp \
//     resources/fonts/ft_stream_adapter.cpp resources/fonts/ft_library.cpp \
//     $(pkg-config --libs freetype2 icu-uc icu-i18n) -lz -o fuzz_typeface
// Seeds: tests/data/fonts and /usr/share/fonts/truetype/dejavu; OpenType-CFF
// faces are subset through HarfBuzz as well.
// Every input must either give a typeface that measures and copies its data
// or raise a kest::exception.
#include "resources/fonts/font_file_record.h"
#include "resources/fonts/typeface_impl.h"
#include "resources/subset/cff_subset.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>
#include <memory>

using namespace kest::resources;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const ft_library_ptr library = make_ft_library();
    try {
        TypefaceImpl face(library, FontFileRecord::from_memory(data, size));
        face.char_advance('A');
        face.char_kerning('A', 'V');
        face.gid_advance(1);
        int walked = 0;
        for (CodepointIterator it = face.codepoint_iterator(); !it.done() && walked < 70000;
             it.next())
            ++walked;
        std::unique_ptr<kest::kstd::IStreamInput> in = face.font_program(0, 0);
        std::uint8_t buffer[4096];
        std::uint32_t got = 0;
        while (in->read(buffer, sizeof buffer, &got)) {
        }
        if (face.typeface_type() == typeface_cff) {
            in = face.font_program(0, font_program_cff_table);
            while (in->read(buffer, sizeof buffer, &got)) {
            }
            // The HarfBuzz subsets a document makes of a CFF face.
            check_cff_input(face);
            GlyphSet glyphs;
            for (std::uint16_t g = 1; g < 8; ++g)
                glyphs.insert(g);
            subset_cff(face, glyphs, cff_retain_gids);
            subset_cff(face, glyphs, cff_compact);
        }
    } catch (const kest::exception&) {
    }
    return 0;
}
