// An output that remembers its first failure. A stream that failed once has
// lost bytes, or may have: whatever is written after them would land in the
// wrong place, so every later write, flush and close raises that first
// failure again instead of reaching the target. The document writes through
// one of these, so that no later call can report success for a file with a
// hole in it.
#ifndef FOLVANE_FOUNDATION_GUARDED_STREAM_OUTPUT_H
#define FOLVANE_FOUNDATION_GUARDED_STREAM_OUTPUT_H

#include "foundation/stream_interfaces.h"

#include <boost/shared_ptr.hpp>
#include <exception>

namespace kest {
namespace kstd {

class GuardedStreamOutput final : public ISeqStreamOutputControl {
public:
    explicit GuardedStreamOutput(boost::shared_ptr<ISeqStreamOutputControl> target);

    // Each passes the call on; whatever the target raises is kept and raised
    // again by every later call, which then leaves the target alone.
    void write(const void* data, std::uint32_t n) override;
    void flush() override;
    void close() override;
    // The target's count; never fails.
    std::uint32_t tell() const override { return target_->tell(); }

    bool failed() const { return static_cast<bool>(failure_); }
    // Keeps failure as the first failure unless there was one already (a
    // stream compressed on another thread failed on its way here), and
    // raises the first failure.
    [[noreturn]] void fail(std::exception_ptr failure);
    // Raises the first failure, if there was one.
    void check() const
    {
        if (failure_)
            std::rethrow_exception(failure_);
    }

private:
    // Keeps the exception being handled as the first failure.
    void record() noexcept;
    // Runs f on the target unless it failed before; keeps what f throws.
    template <class F>
    void guarded(F f)
    {
        check();
        try {
            f();
        } catch (...) {
            record();
            throw;
        }
    }

    boost::shared_ptr<ISeqStreamOutputControl> target_;
    std::exception_ptr failure_;
};

}  // namespace kstd
}  // namespace kest

#endif
