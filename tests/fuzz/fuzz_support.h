// What the fuzz targets share: a sink that only counts what it is given,
// and an execution context over the default profile.
#ifndef FOLVANE_TESTS_FUZZ_SUPPORT_H
#define FOLVANE_TESTS_FUZZ_SUPPORT_H

#include "foundation/exec_context.h"
#include "foundation/profile_internal.h"
#include "foundation/stream_interfaces.h"

#include <folvane/profile.h>

#include <cstdint>

namespace fuzzsupport {

class NullSink : public kest::kstd::ISeqStreamOutput {
public:
    void write(const void*, std::uint32_t n) override { size_ += n; }
    std::uint32_t tell() const override { return size_; }
    void flush() override {}

private:
    std::uint32_t size_ = 0;
};

inline kest::ExecContextImpl& context()
{
    static kest::profile_ptr profile = kest::create_profile();
    static kest::ExecContextImpl ctx(kest::profile_internal_ptr(&kest::internal(*profile)));
    return ctx;
}

}  // namespace fuzzsupport

#endif
