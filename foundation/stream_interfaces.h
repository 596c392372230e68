// The stream interfaces that every byte the library reads or writes passes
// through. Sizes and offsets are unsigned 32-bit.
#ifndef FOLVANE_FOUNDATION_STREAM_INTERFACES_H
#define FOLVANE_FOUNDATION_STREAM_INTERFACES_H

#include <cstdint>

namespace kest {
namespace kstd {

class ISeqStreamOutput {
public:
    ISeqStreamOutput() = default;
    ISeqStreamOutput(const ISeqStreamOutput&) = delete;
    ISeqStreamOutput& operator=(const ISeqStreamOutput&) = delete;

    virtual void write(const void* data, std::uint32_t n) = 0;
    // Bytes accepted so far.
    virtual std::uint32_t tell() const = 0;
    virtual void flush() = 0;
    virtual ~ISeqStreamOutput() = default;
};

class ISeqStreamOutputControl : public ISeqStreamOutput {
public:
    virtual void close() = 0;
};

class ISeqStreamInput {
public:
    ISeqStreamInput() = default;
    ISeqStreamInput(const ISeqStreamInput&) = delete;
    ISeqStreamInput& operator=(const ISeqStreamInput&) = delete;

    // Copies at most capacity bytes into buffer and stores the number
    // delivered through count when it is not null. Returns false when the
    // stream has nothing more after this call; the bytes of that last call
    // are valid and must be used.
    virtual bool read(void* buffer, std::uint32_t capacity, std::uint32_t* count) = 0;
    virtual std::uint32_t tell() const = 0;
    virtual ~ISeqStreamInput() = default;
};

enum seek_origin { seek_current = 0, seek_end = 1, seek_begin = 2 };

class IStreamInput : public ISeqStreamInput {
public:
    virtual void seek(std::int32_t offset, int origin) = 0;
};

}  // namespace kstd
}  // namespace kest

#endif
