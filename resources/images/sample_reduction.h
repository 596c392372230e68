// Reduction of 16-bit samples to 8 bits: each big-endian sample becomes
// its high byte.
#ifndef FOLVANE_RESOURCES_IMAGES_SAMPLE_REDUCTION_H
#define FOLVANE_RESOURCES_IMAGES_SAMPLE_REDUCTION_H

#include "foundation/stream_interfaces.h"

namespace kest {
namespace resources {

// Copies input to output keeping the first byte of every pair. Reads in
// pieces of an even size, so that a sample never straddles two pieces; a
// trailing odd byte is dropped.
void reduce_16_to_8(kstd::ISeqStreamInput& input, kstd::ISeqStreamOutput& output);

}  // namespace resources
}  // namespace kest

#endif
