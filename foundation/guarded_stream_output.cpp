/*
 * Sends write, flush and close through guarded(), so one stored exception decides whether the
 * target is still reached.
 */
#include "foundation/guarded_stream_output.h"

#include <folvane/exception.h>

#include <utility>

namespace kest {
namespace kstd {

GuardedStreamOutput::GuardedStreamOutput(boost::shared_ptr<ISeqStreamOutputControl> target)
    : target_(std::move(target))
{
    // tell() and the guarded calls dereference target_ without a test of their own.
    if (!target_)
        throw exception_internal_error();
}

void GuardedStreamOutput::record() noexcept
{
    if (!failure_)
        failure_ = std::current_exception();
}

void GuardedStreamOutput::fail(std::exception_ptr failure)
{
    if (!failure_)
        failure_ = std::move(failure);
    // With nothing stored before, failure must be non-null: rethrowing a null exception_ptr is
    // undefined.
    std::rethrow_exception(failure_);
}

void GuardedStreamOutput::write(const void* data, std::uint32_t n)
{
    guarded([&] { target_->write(data, n); });
}

void GuardedStreamOutput::flush()
{
    guarded([&] { target_->flush(); });
}

void GuardedStreamOutput::close()
{
    // After an earlier failure this raises without calling the target's close().
    guarded([&] { target_->close(); });
}

}  // namespace kstd
}  // namespace kest
