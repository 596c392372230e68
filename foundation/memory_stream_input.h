// Input over bytes in memory.
#ifndef FOLVANE_FOUNDATION_MEMORY_STREAM_INPUT_H
#define FOLVANE_FOUNDATION_MEMORY_STREAM_INPUT_H

#include "foundation/memory_stream_output.h"
#include "foundation/stream_interfaces.h"

#include <boost/shared_array.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>

namespace kest {
namespace kstd {

class MemoryStreamInput : public IStreamInput {
public:
    // Reads the size bytes at data. When owns is set, data was allocated with
    // new std::uint8_t[] and the stream deletes it; otherwise the caller
    // keeps it alive while the stream is in use.
    MemoryStreamInput(const void* data, std::uint32_t size, bool owns);
    ~MemoryStreamInput() override;

    // Delivers at most capacity bytes; returns false when the stream is
    // empty after this call, together with the bytes of this call.
    bool read(void* buffer, std::uint32_t capacity, std::uint32_t* count) override;
    std::uint32_t tell() const override { return position_; }
    // origin 0 from the current position, 1 from the end, 2 from the
    // beginning. A position past the end (one before the start wraps there)
    // becomes the last byte, 0 in an empty stream. Raises err_invalid_value
    // "Invalid argument." for another origin.
    void seek(std::int32_t offset, int origin) override;

private:
    const std::uint8_t* data_;
    std::uint32_t size_;
    std::uint32_t position_;
    bool owns_;
};

// Input over the bytes a MemoryStreamOutput holds when the input is made;
// later writes to the output are not seen. The input keeps the output and
// those bytes alive. A null output raises err_invalid_value "Null pointer.".
class MemoryStreamInputFromOutput : public IStreamInput {
public:
    explicit MemoryStreamInputFromOutput(boost::shared_ptr<MemoryStreamOutput> output);

    bool read(void* buffer, std::uint32_t capacity, std::uint32_t* count) override
    {
        return input_.read(buffer, capacity, count);
    }
    std::uint32_t tell() const override { return input_.tell(); }
    void seek(std::int32_t offset, int origin) override { input_.seek(offset, origin); }

private:
    boost::shared_ptr<MemoryStreamOutput> output_;
    // The output replaces its array when it grows and drops it when it
    // closes; holding it keeps the bytes read here valid.
    boost::shared_array<std::uint8_t> data_;
    MemoryStreamInput input_;
};

// An input over size bytes at data, which the caller keeps alive.
boost::shared_ptr<MemoryStreamInput> make_memory_input(const void* data, std::uint32_t size);

}  // namespace kstd
}  // namespace kest

#endif
