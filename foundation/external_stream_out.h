// The document's output when the caller supplies its own StreamOut: bytes are
// collected into blocks of 4096 before they reach the caller.
#ifndef FOLVANE_FOUNDATION_EXTERNAL_STREAM_OUT_H
#define FOLVANE_FOUNDATION_EXTERNAL_STREAM_OUT_H

#include "foundation/stream_interfaces.h"

#include <folvane/stream_out.h>

#include <boost/intrusive_ptr.hpp>
#include <cstdint>
#include <memory>

namespace kest {
namespace kstd {

class ExternalSWIGStreamOut : public ISeqStreamOutputControl {
public:
    // Holds a reference to the caller's stream. Raises err_invalid_value
    // "Null pointer." for a null stream.
    explicit ExternalSWIGStreamOut(boost::intrusive_ptr<apiinternal::StreamOut> stream);
    // Releases the caller's stream without flushing: bytes still buffered are
    // dropped unless flush() or close() ran.
    ~ExternalSWIGStreamOut() override = default;

    // Buffers the bytes; the caller receives full blocks of 4096 bytes, and a
    // single write larger than 4096 bytes whole, after the bytes buffered
    // before it. Raises what the caller's write or error check raises, and
    // err_io_error "Cannot write to file." when the count would pass
    // 4 GiB - 1 bytes.
    void write(const void* data, std::uint32_t n) override;
    // Bytes accepted so far.
    std::uint32_t tell() const override { return count_; }
    // Hands the buffered bytes to the caller in one write.
    void flush() override;
    // Flushes, then closes the caller's stream.
    void close() override;

private:
    static const std::uint32_t k_buffer_size = 4096;

    boost::intrusive_ptr<apiinternal::StreamOut> stream_;
    std::uint32_t count_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::uint32_t used_;
};

}  // namespace kstd
}  // namespace kest

#endif
