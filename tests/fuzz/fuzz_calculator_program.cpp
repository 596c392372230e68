// libFuzzer target for the syntax check of type 4 function programs (the
// PostScript calculator text a caller passes to function_4_load). Built by
// make fuzz (build-fuzz/fuzz_calculator_program). Any failure must be a
// kest::exception; deep nesting must neither recurse nor take long.
#include "pdf/canvas/calculator_program.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    try {
        kest::pdf::check_calculator_program(text, text + size);
    } catch (const kest::exception&) {
    }
    return 0;
}
