// Output into memory: a growable buffer, and a caller's buffer of fixed
// capacity.
#ifndef FOLVANE_FOUNDATION_MEMORY_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_MEMORY_STREAM_OUTPUT_H

#include "foundation/stream_interfaces.h"

#include <boost/shared_array.hpp>
#include <cstdint>

namespace kest {
namespace kstd {

// Collects the bytes written in one array that grows by half its capacity.
// Usually held through boost::shared_ptr, so that a MemoryStreamInputFromOutput
// can read the bytes afterwards.
class MemoryStreamOutput : public ISeqStreamOutputControl {
public:
    MemoryStreamOutput();

    // Appends the bytes. Raises err_io_error "Cannot write to file." when the
    // size would pass 4 GiB - 1 bytes, and err_invalid_operation after
    // close(); std::bad_alloc when memory runs out.
    void write(const void* data, std::uint32_t n) override;
    // Bytes written so far.
    std::uint32_t tell() const override { return size_; }
    void flush() override {}
    // Releases the bytes: data() is null afterwards and nothing may be
    // written. Inputs made from the stream before keep their bytes.
    void close() override;

    // The first byte, null before the first write and after close(). Valid
    // until the next write or close().
    const std::uint8_t* data() const { return data_.get(); }
    // Bytes written.
    std::uint32_t size() const { return size_; }
    // The array holding data(); sharing it keeps the bytes alive when the
    // stream grows or closes.
    const boost::shared_array<std::uint8_t>& shared_data() const { return data_; }

private:
    std::uint32_t size_;
    std::uint32_t capacity_;
    boost::shared_array<std::uint8_t> data_;
    bool closed_;
};

// Writes into a buffer supplied by the caller, who keeps it alive and owns
// it.
class MemoryStreamOutputFixedSize : public ISeqStreamOutputControl {
public:
    MemoryStreamOutputFixedSize(void* buffer, std::uint32_t capacity);

    // Copies the bytes at the current position. Raises err_io_error "Cannot
    // write to file." and copies nothing when they do not fit.
    void write(const void* data, std::uint32_t n) override;
    std::uint32_t tell() const override { return position_; }
    void flush() override {}
    void close() override {}

private:
    std::uint8_t* buffer_;
    std::uint32_t capacity_;
    std::uint32_t position_;
};

}  // namespace kstd
}  // namespace kest

#endif
