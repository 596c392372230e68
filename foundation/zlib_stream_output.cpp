#include "foundation/zlib_stream_output.h"

#include "foundation/messages.h"

#include <cstring>
#include <libdeflate.h>

namespace kest {
namespace kstd {

namespace {

const std::uint32_t k_piece_size = 0x4000;

}  // namespace

DeflatePool::~DeflatePool()
{
    for (auto& k : kept_)
        deflateEnd(k.second.get());
    for (auto& c : compressors_)
        libdeflate_free_compressor(c.second);
}

libdeflate_compressor* DeflatePool::whole_buffer_compressor(int level)
{
    for (auto& c : compressors_)
        if (c.first == level)
            return c.second;
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (c)
        compressors_.emplace_back(level, c);
    return c;
}

std::vector<std::uint8_t> DeflatePool::take_buffer()
{
    if (buffers_.empty())
        return std::vector<std::uint8_t>();
    std::vector<std::uint8_t> b = std::move(buffers_.back());
    buffers_.pop_back();
    b.clear();
    return b;
}

void DeflatePool::give_buffer(std::vector<std::uint8_t> buffer)
{
    if (buffers_.size() < 2 * k_capacity)
        buffers_.push_back(std::move(buffer));
}

std::vector<std::uint8_t> DeflatePool::take_level_buffer(int level)
{
    for (auto it = level_buffers_.begin(); it != level_buffers_.end(); ++it) {
        if (it->first == level) {
            std::vector<std::uint8_t> b = std::move(it->second);
            level_buffers_.erase(it);
            return b;
        }
    }
    return std::vector<std::uint8_t>();
}

void DeflatePool::give_level_buffer(int level, std::vector<std::uint8_t> buffer)
{
    if (level_buffers_.size() < k_capacity && !buffer.empty())
        level_buffers_.emplace_back(level, std::move(buffer));
}

std::unique_ptr<z_stream> DeflatePool::take(int level)
{
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->first == level) {
            std::unique_ptr<z_stream> zs = std::move(it->second);
            kept_.erase(it);
            return zs;
        }
    }
    return std::unique_ptr<z_stream>();
}

void DeflatePool::give(int level, std::unique_ptr<z_stream> zs)
{
    if (kept_.size() < k_capacity) {
        kept_.emplace_back(level, std::move(zs));
        return;
    }
    deflateEnd(zs.get());
}

ZLibStreamOutput::ZLibStreamOutput(ISeqStreamOutput& target, int level,
                                   std::shared_ptr<DeflatePool> pool)
    : target_(target), count_(0), level_(level), pool_(std::move(pool)), closed_(false)
{
    if (pool_)
        zs_ = pool_->take(level);
    if (zs_)
        return;
    zs_.reset(new z_stream);
    std::memset(zs_.get(), 0, sizeof(z_stream));
    zs_->zalloc = Z_NULL;
    zs_->zfree = Z_NULL;
    zs_->opaque = Z_NULL;
    // The macro passes ZLIB_VERSION and sizeof(z_stream), so zlib itself
    // refuses a library that does not match these headers.
    if (deflateInit(zs_.get(), level) != Z_OK)
        throw exception_io_error(msg_zlib_init_failed());
}

ZLibStreamOutput::~ZLibStreamOutput()
{
    try {
        close();
    } catch (...) {
    }
}

// Runs deflate until it leaves output space unused, handing every piece to
// the target.
int ZLibStreamOutput::deflate_loop(int flush_mode)
{
    std::uint8_t piece[k_piece_size];
    int ret;
    do {
        zs_->next_out = piece;
        zs_->avail_out = k_piece_size;
        ret = deflate(zs_.get(), flush_mode);
        // Z_BUF_ERROR only says that no progress was possible, as for a sync
        // flush right after another; zlib documents it as not fatal.
        if (ret < 0 && ret != Z_BUF_ERROR)
            throw exception_io_error(msg_zlib_deflate_failed());
        std::uint32_t produced = k_piece_size - zs_->avail_out;
        if (produced > 0)
            target_.write(piece, produced);
    } while (zs_->avail_out == 0);
    return ret;
}

void ZLibStreamOutput::write(const void* data, std::uint32_t n)
{
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    if (n == 0)
        return;
    // The count is 32-bit; wrapping would make the Length written from it lie.
    if (n > UINT32_MAX - count_)
        throw exception_io_error(msg_cannot_write_file());
    count_ += n;
    zs_->next_in = static_cast<Bytef*>(const_cast<void*>(data));
    zs_->avail_in = n;
    deflate_loop(Z_NO_FLUSH);
    // deflate has taken all input when it left output space unused; the
    // input is the caller's and must not be looked at after this call.
    zs_->next_in = Z_NULL;
    zs_->avail_in = 0;
}

void ZLibStreamOutput::flush()
{
    if (closed_)
        throw exception_invalid_operation(msg_invalid_operation());
    // A sync flush before any input would write a zlib header that close()
    // never finishes.
    if (zs_->total_in > 0)
        deflate_loop(Z_SYNC_FLUSH);
    target_.flush();
}

void ZLibStreamOutput::close()
{
    if (closed_)
        return;
    closed_ = true;
    int finished = Z_STREAM_END;
    try {
        if (zs_->total_in > 0)
            finished = deflate_loop(Z_FINISH);
    } catch (...) {
        deflateEnd(zs_.get());
        throw;
    }
    if (finished == Z_STREAM_END && pool_ && deflateReset(zs_.get()) == Z_OK) {
        pool_->give(level_, std::move(zs_));
        return;
    }
    int ended = deflateEnd(zs_.get());
    if (finished != Z_STREAM_END)
        throw exception_io_error(msg_zlib_deflate_failed());
    if (ended != Z_OK)
        throw exception_io_error(msg_zlib_deflate_end_failed());
}

}  // namespace kstd
}  // namespace kest
