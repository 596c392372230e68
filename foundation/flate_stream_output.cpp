#include "foundation/flate_stream_output.h"

#include "foundation/isal_stream_output.h"
#include "foundation/messages.h"

#include <libdeflate.h>

namespace kest {
namespace kstd {

namespace {

// The backends of each mode, chosen by measurement on page contents (the
// benchmarks in bench/ print the libraries side by side). A streaming level
// of -1 is zlib's default level; 0 to 3 are igzip's.
struct mode_backends {
    int whole_level;   // libdeflate's level for a stream staged whole; -1: none
    int dense_level;   // the same for a dense stream (the file's structure)
    int stream_level;  // the compressor for a stream past the bound (or all)
    bool stream_isal;  // igzip rather than zlib
};

const mode_backends k_backends[] = {
    // default: libdeflate's first lazy level, smaller than zlib 6 on page
    // contents and font programs in well under half its time (the greedy
    // levels below it lose to zlib on binary data such as font programs);
    // past the bound zlib keeps the size no larger. The file's structure
    // (object streams, the cross-reference stream), numbers and names that
    // repeat with small changes, takes level 6: 5 % smaller than level 5
    // at 1.4 times its time, which on these few bytes does not show.
    // (Level 12 would take 19 % off but at 25 times level 5's time, which
    // made a book of 2000 pages in object streams four times as slow;
    // page contents gain nothing from either.)
    {5, 6, -1, false},
    // fast: igzip streams everything at its best level, several times
    // zlib's speed within a few percent of its size, with nothing staged.
    {-1, -1, 3, true},
};

struct compressor_deleter {
    void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};

}  // namespace

FlateStreamOutput::FlateStreamOutput(ISeqStreamOutput& target, compression_mode mode,
                                     std::shared_ptr<DeflatePool> pool, bool dense)
    : target_(target), mode_(mode), pool_(std::move(pool)), dense_(dense)
{
    if (mode_ == compression_zlib)
        streaming_.reset(new ZLibStreamOutput(target_, Z_DEFAULT_COMPRESSION, pool_));
    else if (k_backends[mode_].whole_level < 0)
        start_streaming();
    else if (pool_)
        staged_ = pool_->take_buffer();
}

FlateStreamOutput::~FlateStreamOutput()
{
    try {
        close();
    } catch (...) {
    }
}

void FlateStreamOutput::write(const void* data, std::uint32_t n)
{
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    if (n == 0)
        return;
    if (n > UINT32_MAX - count_)
        throw exception_io_error(msg_cannot_write_file());
    if (!streaming_ && staged_.size() + n > k_whole_buffer_bound)
        start_streaming();
    if (streaming_) {
        streaming_->write(data, n);
    } else {
        const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
        staged_.insert(staged_.end(), p, p + n);
    }
    count_ += n;
}

// Moves a staged stream to the streaming compressor of its mode, staged
// bytes first.
void FlateStreamOutput::start_streaming()
{
    const mode_backends& b = k_backends[mode_];
    if (b.stream_isal) {
        isal_level_ = b.stream_level;
        streaming_.reset(new IsalStreamOutput(
            target_, b.stream_level,
            pool_ ? pool_->take_level_buffer(b.stream_level) : std::vector<std::uint8_t>()));
    } else {
        streaming_.reset(new ZLibStreamOutput(target_, b.stream_level, pool_));
    }
    if (!staged_.empty())
        streaming_->write(staged_.data(), static_cast<std::uint32_t>(staged_.size()));
    if (pool_ && staged_.capacity() > 0)
        pool_->give_buffer(std::move(staged_));
    staged_ = std::vector<std::uint8_t>();
}

void FlateStreamOutput::flush()
{
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    if (!streaming_ && staged_.empty()) {
        target_.flush();
        return;
    }
    if (!streaming_)
        start_streaming();
    streaming_->flush();
}

void FlateStreamOutput::compress_whole()
{
    const mode_backends& b = k_backends[mode_];
    const int level = dense_ && b.dense_level >= 0 ? b.dense_level : b.whole_level;
    std::unique_ptr<libdeflate_compressor, compressor_deleter> own;
    libdeflate_compressor* c = nullptr;
    if (pool_) {
        c = pool_->whole_buffer_compressor(level);
    } else {
        own.reset(libdeflate_alloc_compressor(level));
        c = own.get();
    }
    if (!c)
        throw exception_io_error(msg_zlib_init_failed());
    std::vector<std::uint8_t> out = pool_ ? pool_->take_buffer() : std::vector<std::uint8_t>();
    out.resize(libdeflate_zlib_compress_bound(c, staged_.size()));
    std::size_t size =
        libdeflate_zlib_compress(c, staged_.data(), staged_.size(), out.data(), out.size());
    // The output space is the worst case for this input: 0 would be a fault.
    if (size == 0)
        throw exception_io_error(msg_zlib_deflate_failed());
    target_.write(out.data(), static_cast<std::uint32_t>(size));
    if (pool_)
        pool_->give_buffer(std::move(out));
}

void FlateStreamOutput::give_back()
{
    if (!pool_)
        return;
    if (staged_.capacity() > 0)
        pool_->give_buffer(std::move(staged_));
    staged_ = std::vector<std::uint8_t>();
    if (isal_level_ >= 0 && streaming_) {
        pool_->give_level_buffer(
            isal_level_, static_cast<IsalStreamOutput&>(*streaming_).release_level_buffer());
        isal_level_ = -1;
    }
}

void FlateStreamOutput::close()
{
    if (closed_)
        return;
    closed_ = true;
    try {
        if (streaming_)
            streaming_->close();
        else if (!staged_.empty())
            compress_whole();
    } catch (...) {
        give_back();
        throw;
    }
    give_back();
}

}  // namespace kstd
}  // namespace kest
