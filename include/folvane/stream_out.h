// StreamOut: an output stream implemented by the caller, for documents
// created with create_stream. The library buffers what it writes into blocks
// of at most 4096 bytes (single larger writes pass through whole) and calls
// close once when the document is finalized.
#ifndef FOLVANE_STREAM_OUT_H
#define FOLVANE_STREAM_OUT_H

#include <folvane/api.h>
#include <folvane/refcounted.h>

#include <cstdint>

namespace kest {
namespace apiinternal {

// The failure check of a caller's stream, a base of StreamOut.
class FOLVANE_API IErrorChecking {
public:
    // Raises when the last write or close failed; called after each of them.
    virtual void check_error() = 0;

protected:
    ~IErrorChecking() = default;
};

// Derive from RefCountImpl<StreamOut> and override write and close. An
// implementation may report failure by throwing a kest::exception from
// write or close, or by throwing from check_error.
class FOLVANE_API StreamOut : public IRefCounted, public IErrorChecking {
public:
    // Receives the next n bytes of the document. The default raises
    // err_operation_failed "Virtual function StreamOut::write() not implemented."
    virtual void write(const void* data, std::uint32_t n);
    // The document is complete. The default raises as write does, naming
    // StreamOut::close().
    virtual void close();
    // The default reports nothing.
    void check_error() override {}
};

}  // namespace apiinternal

using apiinternal::StreamOut;

}  // namespace kest

#endif
