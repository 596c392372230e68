// The document's choice of Flate compressor (profile option
// doc.compression): every mode writes standard zlib streams (RFC 1950) that
// any FlateDecode reader inflates; they differ in speed and size.
#ifndef FOLVANE_FOUNDATION_COMPRESSION_MODE_H
#define FOLVANE_FOUNDATION_COMPRESSION_MODE_H

namespace kest {
namespace kstd {

enum compression_mode {
    // "default": smaller and faster than zlib at its default level.
    compression_default = 0,
    // "fast": speed first, output a few percent above zlib's.
    compression_fast = 1,
    // "zlib": zlib at its default level, byte for byte what zlib writes.
    compression_zlib = 2,
};

// The mode named by a value of doc.compression. Raises err_invalid_value
// "Unknown value '%2%' for profile option '%1%'." for any other text.
compression_mode compression_mode_of(const char* value);

}  // namespace kstd
}  // namespace kest

#endif
