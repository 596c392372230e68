// FTStreamAdapterFromStream: a seekable input stream over a FreeType stream
// record, so that font data FreeType reads through callbacks (an installed
// font, font data in memory) can be copied like a file.
#ifndef FOLVANE_RESOURCES_FONTS_FT_STREAM_ADAPTER_H
#define FOLVANE_RESOURCES_FONTS_FT_STREAM_ADAPTER_H

#include "foundation/stream_interfaces.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace kest {
namespace resources {

class FTStreamAdapterFromStream : public kstd::IStreamInput {
public:
    // Reads the record from position 0. The record is not owned and must
    // outlive the adapter.
    explicit FTStreamAdapterFromStream(FT_StreamRec* stream);

    // Delivers at most capacity bytes from the current position through the
    // record's read function (or its memory block when it has none) and
    // returns whether the position is still short of the record's size. A
    // read function that delivers nothing before the end ends the stream, so
    // a truncated source cannot make a reader loop.
    bool read(void* buffer, std::uint32_t capacity, std::uint32_t* count) override;
    std::uint32_t tell() const override { return position_; }
    // origin 0 from the current position, 1 from the end, 2 from the
    // beginning; a position beyond the end (one before the start wraps
    // there) becomes the last byte, 0 for empty data. Raises err_invalid_value
    // "Invalid argument." for another origin.
    void seek(std::int32_t offset, int origin) override;

private:
    std::uint32_t size() const;

    FT_StreamRec* stream_;
    std::uint32_t position_;
};

}  // namespace resources
}  // namespace kest

#endif
