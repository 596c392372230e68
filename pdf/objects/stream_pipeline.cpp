#include "pdf/objects/stream_pipeline.h"

#include "foundation/aes_cbc_stream.h"
#include "foundation/arc_four_stream.h"
#include "foundation/flate_stream_output.h"
#include "foundation/memory_stream_output.h"
#include "foundation/messages.h"
#include "pdf/objects/chunk_stage.h"
#include "pdf/objects/xref_table.h"

#include <cstdio>
#include <cstring>
#include <system_error>
#include <utility>

namespace kest {
namespace pdf {

namespace {

// A size that stands for a flush in a record.
const std::uint32_t k_flush = UINT32_MAX;

// What waits behind open holes before the caller waits for them: a large
// image written while pages compress must not sit in memory whole.
const std::size_t k_buffer_bound = 8u << 20;

// Collects what a cipher writes, call by call.
class RecordingOutput final : public kstd::ISeqStreamOutput {
public:
    explicit RecordingOutput(RecordedWrites& record) : record_(record) {}
    void write(const void* data, std::uint32_t n) override { record_.append(data, n); }
    std::uint32_t tell() const override
    {
        return static_cast<std::uint32_t>(record_.bytes.size());
    }
    void flush() override {}

private:
    RecordedWrites& record_;
};

}  // namespace

void RecordedWrites::append(const void* data, std::uint32_t n)
{
    const std::uint8_t* p = static_cast<const std::uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    sizes.push_back(n);
}

void RecordedWrites::replay(kstd::ISeqStreamOutput& target) const
{
    std::size_t at = 0;
    for (std::uint32_t n : sizes) {
        if (n == k_flush) {
            target.flush();
            continue;
        }
        target.write(bytes.data() + at, n);
        at += n;
    }
}

void RecordedWrites::clear()
{
    std::vector<std::uint8_t>().swap(bytes);
    std::vector<std::uint32_t>().swap(sizes);
}

StreamPipeline::StreamPipeline(kstd::GuardedStreamOutput& output, ChunkStage* front,
                               unsigned threads, kstd::compression_mode mode)
    : output_(output), front_(front), limit_(threads), mode_(mode)
{
    if (threads < 2)
        throw exception_internal_error();
    try {
        for (unsigned i = 1; i < threads; ++i)
            workers_.emplace_back([this] { worker(); });
    } catch (const std::system_error&) {
        // No thread left running when the document cannot be made.
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : workers_)
            t.join();
        throw exception_internal_error();
    }
}

StreamPipeline::~StreamPipeline()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    work_.notify_all();
    for (std::thread& t : workers_)
        t.join();
}

void StreamPipeline::worker()
{
    // A pool of the worker's own: the document's is not shared between
    // threads.
    const std::shared_ptr<kstd::DeflatePool> pool = std::make_shared<kstd::DeflatePool>(mode_);
    for (;;) {
        std::shared_ptr<StreamJob> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            work_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_)
                return;
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        finish(*job, pool);
    }
}

void StreamPipeline::finish(StreamJob& job, const std::shared_ptr<kstd::DeflatePool>& pool)
{
    std::exception_ptr error;
    try {
        run_job(job, pool);
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job.error = error;
        job.done = true;
        --compressing_;
    }
    done_.notify_all();
}

bool StreamPipeline::help(std::unique_lock<std::mutex>& lock, const StreamJob* wanted)
{
    // The caller would wait: it compresses a stream no worker has taken
    // yet instead (the one it waits for, when that one is still queued).
    auto it = queue_.begin();
    if (wanted)
        while (it != queue_.end() && it->get() != wanted)
            ++it;
    if (it == queue_.end())
        return false;
    std::shared_ptr<StreamJob> job = std::move(*it);
    queue_.erase(it);
    lock.unlock();
    if (!caller_pool_)
        caller_pool_ = std::make_shared<kstd::DeflatePool>(mode_);
    finish(*job, caller_pool_);
    lock.lock();
    return true;
}

void StreamPipeline::run_job(StreamJob& job, const std::shared_ptr<kstd::DeflatePool>& pool)
{
    // The same writes into the same compressor as the stream's own chain:
    // the same bytes in every compression mode.
    kstd::MemoryStreamOutput packed;
    {
        kstd::FlateStreamOutput flate(packed, job.mode, pool, job.dense);
        job.plain.replay(flate);
        flate.close();
    }
    job.plain.clear();
    const std::uint32_t n = packed.size();
    // As ObjFmtBasic::stream_data writes it: in one piece, or through a
    // fresh cipher under the object's key.
    if (!job.cipher.on) {
        if (n)
            job.data.append(packed.data(), n);
        return;
    }
    RecordingOutput record(job.data);
    if (job.cipher.aes) {
        kstd::AesCbcStream aes;
        aes.start(job.cipher.key, job.cipher.iv, record);
        if (n)
            aes.write(packed.data(), n);
        aes.finish();
    } else if (n) {
        kstd::ArcFourStream rc4(job.cipher.key, job.cipher.key_bits, record);
        rc4.write(packed.data(), n);
    }
}

void StreamPipeline::write(const void* data, std::uint32_t n)
{
    output_.check();
    if (pieces_.empty()) {
        output_.write(data, n);
        count_ += n;
        return;
    }
    if (pieces_.back().kind != piece_bytes)
        pieces_.push_back(Piece{piece_bytes, RecordedWrites(), nullptr});
    pieces_.back().bytes.append(data, n);
    count_ += n;
    buffered_ += n;
    if (buffered_ > k_buffer_bound)
        write_until(0);
}

void StreamPipeline::flush()
{
    output_.check();
    if (pieces_.empty()) {
        output_.flush();
        return;
    }
    if (pieces_.back().kind != piece_bytes)
        pieces_.push_back(Piece{piece_bytes, RecordedWrites(), nullptr});
    pieces_.back().bytes.sizes.push_back(k_flush);
}

std::shared_ptr<StreamJob> StreamPipeline::new_job() const
{
    std::shared_ptr<StreamJob> job = std::make_shared<StreamJob>();
    job->mode = mode_;
    return job;
}

void StreamPipeline::open_hole(piece_kind kind, const std::shared_ptr<StreamJob>& job)
{
    // What the stage holds goes before the hole.
    if (front_)
        front_->flush();
    pieces_.push_back(Piece{kind, RecordedWrites(), job});
    hole_positions_.push_back(count_);
}

void StreamPipeline::length_hole(const std::shared_ptr<StreamJob>& job)
{
    open_hole(piece_length, job);
}

void StreamPipeline::data_hole(const std::shared_ptr<StreamJob>& job)
{
    open_hole(piece_data, job);
}

void StreamPipeline::submit(std::shared_ptr<StreamJob> job)
{
    // A free place first: at most limit_ streams wait for or are in
    // compression, and at most limit_ more are compressed but not written
    // (a slow stream ahead holds the ones after it).
    try {
        write_until(2 * limit_ - 1);
    } catch (...) {
        abandon(job, std::current_exception());
        throw;
    }
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // With one or two workers the caller adds much to the compression;
        // with more, one of them frees a place sooner than the caller would
        // compress a stream, and the caller draws on meanwhile.
        const bool helps = limit_ <= 3;
        while (compressing_ >= limit_)
            if (!helps || !help(lock, nullptr))
                done_.wait(lock, [&] {
                    return compressing_ < limit_ || (helps && !queue_.empty());
                });
        ++compressing_;
        queue_.push_back(job);
    }
    work_.notify_one();
    in_flight_.push_back(std::move(job));
    pump();
}

void StreamPipeline::abandon(const std::shared_ptr<StreamJob>& job, std::exception_ptr error)
{
    // The object around the holes is unfinished: the file has lost it, and
    // the document fails with what stopped it once the holes come due.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        job->error = error ? error : std::make_exception_ptr(exception_internal_error());
        job->done = true;
    }
    in_flight_.push_back(job);
}

void StreamPipeline::pump()
{
    write_until(SIZE_MAX);
}

void StreamPipeline::drain()
{
    write_until(0);
}

void StreamPipeline::write_until(std::size_t keep)
{
    while (!pieces_.empty()) {
        Piece& piece = pieces_.front();
        if (piece.kind == piece_bytes) {
            // Taken off first: a write that fails leaves the document
            // failed, and nothing is written twice.
            RecordedWrites bytes = std::move(piece.bytes);
            pieces_.pop_front();
            buffered_ -= bytes.bytes.size();
            output_.check();
            bytes.replay(output_);
            continue;
        }
        // Once the output failed nothing is waited for.
        output_.check();
        std::shared_ptr<StreamJob> job = piece.job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            if (!job->done) {
                if (in_flight_.size() <= keep)
                    return;
                if (!help(lock, job.get()))
                    done_.wait(lock, [&] { return job->done; });
            }
        }
        const piece_kind kind = piece.kind;
        pieces_.pop_front();
        if (kind == piece_data)
            in_flight_.pop_front();
        if (job->error)
            output_.fail(job->error);
        if (kind == piece_length) {
            char digits[16];
            const int n = std::snprintf(digits, sizeof digits, "%u",
                                        static_cast<unsigned>(job->data.bytes.size()));
            output_.write(digits, static_cast<std::uint32_t>(n));
            hole_filled(static_cast<std::uint32_t>(n));
        } else {
            job->data.replay(output_);
            hole_filled(static_cast<std::uint32_t>(job->data.bytes.size()));
        }
    }
}

std::uint32_t StreamPipeline::filled_before(std::uint32_t offset) const
{
    // The holes filled last are the ones that may lie after offset (those
    // of the object that starts there).
    for (auto it = filled_.rbegin(); it != filled_.rend(); ++it)
        if (it->first < offset)
            return it->second;
    return 0;
}

void StreamPipeline::hole_filled(std::uint32_t size)
{
    const std::uint32_t total = filled_.empty() ? 0 : filled_.back().second;
    filled_.emplace_back(hole_positions_.front(), total + size);
    hole_positions_.pop_front();
    while (!marks_.empty() &&
           (hole_positions_.empty() || hole_positions_.front() > marks_.front().offset)) {
        const Mark& m = marks_.front();
        table_->set(m.number, m.generation, m.offset + filled_before(m.offset));
        marks_.pop_front();
    }
}

void StreamPipeline::xref(int number, int generation, std::uint32_t offset, XRefTable& table)
{
    table_ = &table;
    if (!hole_positions_.empty() && hole_positions_.front() < offset) {
        marks_.push_back(Mark{number, generation, offset});
        return;
    }
    table.set(number, generation, offset + filled_before(offset));
}

void StreamPipeline::settle()
{
    if (!pieces_.empty() || !marks_.empty())
        throw exception_internal_error();
    const std::uint32_t total = filled_.empty() ? 0 : filled_.back().second;
    count_ += total;
    if (front_)
        front_->advance(total);
    filled_.clear();
}

}  // namespace pdf
}  // namespace kest
