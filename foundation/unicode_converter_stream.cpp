#include "foundation/unicode_converter_stream.h"

#include <folvane/exception.h>

#include <unicode/ucnv.h>

namespace kest {
namespace kstd {

namespace {

const std::size_t k_target_size = 1024;
const std::size_t k_pivot_size = 256;

}  // namespace

UnicodeConverterStream::UnicodeConverterStream(const char* source_name, const char* target_name,
                                               ISeqStreamOutput* output, bool byte_order_mark)
    : source_(source_name),
      target_(target_name),
      output_(output),
      count_(0),
      bom_pending_(byte_order_mark)
{
    source_.stop_on_illegal_input();
    target_.stop_on_unmappable();
}

void UnicodeConverterStream::retarget(ISeqStreamOutput* output, bool byte_order_mark)
{
    output_ = output;
    count_ = 0;
    bom_pending_ = byte_order_mark;
}

void UnicodeConverterStream::pass_on(const char* bytes, std::uint32_t n)
{
    if (n == 0)
        return;
    // The mark goes out with the first converted bytes, not before the
    // conversion: a first write that fails must not leave a mark behind that
    // the next write would repeat.
    if (bom_pending_) {
        static const unsigned char bom[2] = {0xFE, 0xFF};
        output_->write(bom, 2);
        bom_pending_ = false;
    }
    output_->write(bytes, n);
    count_ += n;
}

void UnicodeConverterStream::write(const void* data, std::uint32_t n)
{
    if (n == 0)
        return;
    if (!output_)
        throw exception_invalid_operation();
    const char* source = static_cast<const char*>(data);
    const char* const source_end = source + n;
    char target[k_target_size];
    UChar pivot[k_pivot_size];
    UChar* pivot_source = pivot;
    UChar* pivot_target = pivot;
    try {
        for (;;) {
            UErrorCode status = U_ZERO_ERROR;
            char* target_pos = target;
            // reset = false keeps the pivot contents between rounds when the
            // target buffer fills; flush = true ends every write cleanly.
            ucnv_convertEx(target_.handle(), source_.handle(), &target_pos, target + k_target_size,
                           &source, source_end, pivot, &pivot_source, &pivot_target,
                           pivot + k_pivot_size, false, true, &status);
            if (U_FAILURE(status) && status != U_BUFFER_OVERFLOW_ERROR)
                throw_icu_failure(status);
            pass_on(target, static_cast<std::uint32_t>(target_pos - target));
            if (status != U_BUFFER_OVERFLOW_ERROR)
                break;
        }
    } catch (...) {
        source_.reset();
        target_.reset();
        throw;
    }
}

std::uint32_t UnicodeConverterStream::tell() const
{
    return count_;
}

void UnicodeConverterStream::flush()
{
    if (output_)
        output_->flush();
}

}  // namespace kstd
}  // namespace kest
