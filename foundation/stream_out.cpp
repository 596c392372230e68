/*
 * Both bodies only throw, naming the method called; no data is taken and nothing is closed until
 * they are overridden.
 */
#include <folvane/stream_out.h>

#include "foundation/messages.h"

namespace kest {
namespace apiinternal {

void StreamOut::write(const void*, std::uint32_t)
{
    throw exception_operation_failed(msg_virtual_not_implemented("StreamOut::write()"));
}

void StreamOut::close()
{
    throw exception_operation_failed(msg_virtual_not_implemented("StreamOut::close()"));
}

}  // namespace apiinternal
}  // namespace kest
