#include "resources/images/sample_reduction.h"

#include <cstdint>

namespace kest {
namespace resources {

void reduce_16_to_8(kstd::ISeqStreamInput& input, kstd::ISeqStreamOutput& output)
{
    std::uint8_t in[4096];
    std::uint8_t out[2048];
    // A read may deliver an odd count; the byte left over starts the next
    // piece.
    std::uint32_t held = 0;
    bool more = true;
    while (more) {
        std::uint32_t n = 0;
        more = input.read(in + held, sizeof in - held, &n);
        n += held;
        std::uint32_t pairs = n / 2;
        for (std::uint32_t i = 0; i < pairs; ++i)
            out[i] = in[2 * i];
        if (pairs)
            output.write(out, pairs);
        held = n - 2 * pairs;
        if (held)
            in[0] = in[n - 1];
    }
}

}  // namespace resources
}  // namespace kest
