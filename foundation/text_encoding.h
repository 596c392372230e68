// The encoding of the text that callers hand to the library.
#ifndef FOLVANE_FOUNDATION_TEXT_ENCODING_H
#define FOLVANE_FOUNDATION_TEXT_ENCODING_H

#include "foundation/profile_internal.h"

namespace kest {
namespace kstd {

// The encoding name of caller text: the process-wide override when one is
// set, otherwise the profile's text.encoding (empty by default). Empty means
// "none": the text is in each font's own encoding. The pointer is valid
// while the override stays set, or until the profile's text.encoding is set
// again or the profile dies. Never null; never throws.
const char* text_encoding(const IProfileInternal& profile);

// Sets the process-wide override (copied); null clears it. The Java binding
// sets "utf-8" while the module loads, before any other thread uses the
// library: the override is meant to be written once and then only read.
// Pointers returned earlier for a replaced override stay valid.
void set_text_encoding_override(const char* name);
// The override, or null when none is set.
const char* text_encoding_override();

}  // namespace kstd
}  // namespace kest

#endif
