#include "foundation/isal_stream_output.h"

#include "foundation/messages.h"
#include "foundation/shared_library.h"

#include <isa-l/igzip_lib.h>

namespace kest {
namespace kstd {

namespace {

const std::uint32_t k_piece_size = 0x4000;

// igzip, opened with the first stream compressed in the "fast" mode or
// past the whole-buffer bound: a process that never compresses so does
// not load it.
struct IsalApi {
    decltype(&::isal_deflate_init) deflate_init;
    decltype(&::isal_deflate) deflate;
};

const IsalApi& isal()
{
    static LazyLibrary<IsalApi> table("libisal.so.2", "libisal2");
    return table.get([](IsalApi& api, const LibrarySymbols& symbols) {
        symbols.find(api.deflate_init, "isal_deflate_init");
        symbols.find(api.deflate, "isal_deflate");
    });
}

}  // namespace

std::uint32_t IsalStreamOutput::level_buffer_size(int level)
{
    switch (level) {
        case 0:
            return ISAL_DEF_LVL0_DEFAULT;
        case 1:
            return ISAL_DEF_LVL1_DEFAULT;
        case 2:
            return ISAL_DEF_LVL2_DEFAULT;
        case 3:
            return ISAL_DEF_LVL3_DEFAULT;
        default:
            return 0;
    }
}

IsalStreamOutput::IsalStreamOutput(ISeqStreamOutput& target, int level,
                                   std::vector<std::uint8_t> level_buffer)
    : target_(target), level_buffer_(std::move(level_buffer)), zs_(new isal_zstream)
{
    if (level < 0 || level > ISAL_DEF_MAX_LEVEL)
        throw exception_io_error(msg_zlib_init_failed());
    isal_deflate_ = isal().deflate;
    level_buffer_.resize(level_buffer_size(level));
    isal().deflate_init(zs_.get());
    zs_->level = static_cast<std::uint32_t>(level);
    zs_->level_buf = level_buffer_.empty() ? nullptr : level_buffer_.data();
    zs_->level_buf_size = static_cast<std::uint32_t>(level_buffer_.size());
    zs_->gzip_flag = IGZIP_ZLIB;
    zs_->flush = NO_FLUSH;
    zs_->end_of_stream = 0;
}

IsalStreamOutput::~IsalStreamOutput()
{
    try {
        close();
    } catch (...) {
    }
}

// Runs igzip over the pending input until it has taken all of it and, with a
// flush or at the end of the stream, until it has written everything out.
void IsalStreamOutput::run(int flush_mode, bool finish)
{
    std::uint8_t piece[k_piece_size];
    zs_->flush = static_cast<std::uint16_t>(flush_mode);
    zs_->end_of_stream = finish ? 1 : 0;
    for (;;) {
        zs_->next_out = piece;
        zs_->avail_out = k_piece_size;
        if (isal_deflate_(zs_.get()) != COMP_OK)
            throw exception_io_error(msg_zlib_deflate_failed());
        std::uint32_t produced = k_piece_size - zs_->avail_out;
        if (produced > 0)
            target_.write(piece, produced);
        // igzip stops only when the input or the output space runs out; with
        // output space left, all input is taken and a flush is complete.
        if (zs_->avail_in > 0 || zs_->avail_out == 0)
            continue;
        if (finish && zs_->internal_state.state != ZSTATE_END)
            continue;
        return;
    }
}

void IsalStreamOutput::write(const void* data, std::uint32_t n)
{
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    if (n == 0)
        return;
    if (n > UINT32_MAX - count_)
        throw exception_io_error(msg_cannot_write_file());
    count_ += n;
    zs_->next_in = static_cast<std::uint8_t*>(const_cast<void*>(data));
    zs_->avail_in = n;
    run(NO_FLUSH, false);
    zs_->next_in = nullptr;
    zs_->avail_in = 0;
}

void IsalStreamOutput::flush()
{
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    // Before any input a flush would start a stream that nothing finishes.
    if (count_ > 0)
        run(SYNC_FLUSH, false);
    target_.flush();
}

void IsalStreamOutput::close()
{
    if (closed_)
        return;
    closed_ = true;
    if (count_ > 0)
        run(NO_FLUSH, true);
}

std::vector<std::uint8_t> IsalStreamOutput::release_level_buffer()
{
    zs_->level_buf = nullptr;
    zs_->level_buf_size = 0;
    return std::move(level_buffer_);
}

}  // namespace kstd
}  // namespace kest
