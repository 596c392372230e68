#include "foundation/guarded_stream_output.h"

#include <folvane/exception.h>

#include <utility>

namespace kest {
namespace kstd {

GuardedStreamOutput::GuardedStreamOutput(boost::shared_ptr<ISeqStreamOutputControl> target)
    : target_(std::move(target))
{
    if (!target_)
        throw exception_internal_error();
}

void GuardedStreamOutput::record() noexcept
{
    if (!failure_)
        failure_ = std::current_exception();
}

void GuardedStreamOutput::write(const void* data, std::uint32_t n)
{
    check();
    try {
        target_->write(data, n);
    } catch (...) {
        record();
        throw;
    }
}

void GuardedStreamOutput::flush()
{
    check();
    try {
        target_->flush();
    } catch (...) {
        record();
        throw;
    }
}

void GuardedStreamOutput::close()
{
    check();
    try {
        target_->close();
    } catch (...) {
        record();
        throw;
    }
}

}  // namespace kstd
}  // namespace kest
