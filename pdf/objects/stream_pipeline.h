// StreamPipeline: the document's output when streams are compressed on
// worker threads (doc.threads above 1). It sits between the object writer
// and the guarded output, and passes bytes straight on while no stream is
// out on a worker. A stream handed to a worker leaves two holes in the
// output, its Length and its data; what the writer formats after them
// waits in memory, in order, until the worker is done, and is then written
// with the stream's bytes in between, as the same write calls a one-thread
// run would make. Only the caller's thread writes to the output.
//
// Offsets: while a hole is open the writer cannot know where later objects
// start, so the tell() it sees leaves the holes out; the cross-reference
// entries it records then are corrected as the holes fill (xref), and
// settle() makes the count true again once everything is written.
#ifndef FOLVANE_PDF_OBJECTS_STREAM_PIPELINE_H
#define FOLVANE_PDF_OBJECTS_STREAM_PIPELINE_H

#include "foundation/compression_mode.h"
#include "foundation/guarded_stream_output.h"
#include "foundation/stream_interfaces.h"
#include "foundation/zlib_stream_output.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kest {
namespace pdf {

class ChunkStage;
class XRefTable;

// Bytes together with the sizes of the writes that brought them, so that
// they can be written again as the same calls.
struct RecordedWrites {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> sizes;

    void append(const void* data, std::uint32_t n);
    void replay(kstd::ISeqStreamOutput& target) const;
    void clear();
};

// The cipher of one stream's data: the object's key (PDF Reference,
// algorithm 3.1) and, for AES, the initialisation vector, drawn on the
// caller's thread in the order a one-thread run draws them.
struct StreamCipher {
    bool on = false;
    bool aes = false;
    unsigned key_bits = 0;
    std::uint8_t key[16] = {};
    std::uint8_t iv[16] = {};
};

// One stream for a worker: its plain data as it reached the compressor,
// and, once done, what the stream writes after "stream".
struct StreamJob {
    kstd::compression_mode mode = kstd::compression_default;
    // Compressed at the mode's dense level (the file's structure).
    bool dense = false;
    RecordedWrites plain;
    StreamCipher cipher;
    // Guarded by the pipeline's mutex until done; read-only afterwards.
    bool done = false;
    RecordedWrites data;
    std::exception_ptr error;
};

class StreamPipeline final : public kstd::ISeqStreamOutput {
public:
    // threads: 2 to 64; threads - 1 workers, at most threads streams
    // waiting for or in compression, and as many compressed, waiting for
    // the ones before them. A caller that waits for a stream no worker has
    // taken compresses it itself, and with two or three threads any queued
    // one while it waits for a place. Writes go to output; front, when given, is the stage in
    // front of the pipeline, flushed before a hole opens.
    StreamPipeline(kstd::GuardedStreamOutput& output, ChunkStage* front, unsigned threads,
                   kstd::compression_mode mode);
    // Stops the workers and joins them; streams not written are dropped.
    ~StreamPipeline() override;

    // Straight on while no hole is open, into memory behind the holes
    // otherwise. Raises the output's failure once it failed.
    void write(const void* data, std::uint32_t n) override;
    // The bytes written into the pipeline, holes left out (see above).
    std::uint32_t tell() const override { return count_; }
    void flush() override;

    // A new job of the document's compression mode.
    std::shared_ptr<StreamJob> new_job() const;
    // The holes of a job at the writer's position: its Length, then its
    // data. Every job with holes is then submitted or abandoned.
    void length_hole(const std::shared_ptr<StreamJob>& job);
    void data_hole(const std::shared_ptr<StreamJob>& job);
    // Hands the job to the workers; first waits (writing what is ready
    // meanwhile) while threads streams are in compression or twice as many
    // not written.
    void submit(std::shared_ptr<StreamJob> job);
    // The object around the job's holes failed before it was submitted:
    // the document fails with error when the holes come due.
    void abandon(const std::shared_ptr<StreamJob>& job, std::exception_ptr error);

    // Records the offset of an object that starts at the writer's position
    // offset, now or once the holes before it are filled.
    void xref(int number, int generation, std::uint32_t offset, XRefTable& table);

    // Writes what is ready, in order, without waiting.
    void pump();
    // Waits for every stream in flight and writes everything.
    void drain();
    // After drain: the writer's count (and the front stage's) becomes the
    // true file offset again.
    void settle();
    bool idle() const { return pieces_.empty(); }

    // What a worker does with a job (also for tests): compresses the plain
    // data as the one-thread stream would, then encrypts it.
    static void run_job(StreamJob& job, const std::shared_ptr<kstd::DeflatePool>& pool);

private:
    enum piece_kind { piece_bytes, piece_length, piece_data };
    struct Piece {
        piece_kind kind;
        RecordedWrites bytes;
        std::shared_ptr<StreamJob> job;
    };
    struct Mark {
        int number;
        int generation;
        std::uint32_t offset;
    };

    void worker();
    // Compresses the job on this thread and marks it done.
    void finish(StreamJob& job, const std::shared_ptr<kstd::DeflatePool>& pool);
    // With the lock held: runs wanted (any queued job when null) here if no
    // worker took it yet; false when there was none to run.
    bool help(std::unique_lock<std::mutex>& lock, const StreamJob* wanted);
    void open_hole(piece_kind kind, const std::shared_ptr<StreamJob>& job);
    // Writes pieces from the front, in order; at a hole whose job is not
    // done it waits while more than keep jobs are in flight, and stops
    // otherwise.
    void write_until(std::size_t keep);
    void hole_filled(std::uint32_t size);
    // The bytes of the filled holes before the writer's position offset.
    std::uint32_t filled_before(std::uint32_t offset) const;

    kstd::GuardedStreamOutput& output_;
    ChunkStage* front_;
    unsigned limit_;
    kstd::compression_mode mode_;
    std::uint32_t count_ = 0;
    // The holes filled since settle, not counted in count_: each one's
    // position and the bytes of it and those before it.
    std::deque<std::pair<std::uint32_t, std::uint32_t>> filled_;
    std::size_t buffered_ = 0;
    std::deque<Piece> pieces_;
    std::deque<std::uint32_t> hole_positions_;
    std::deque<Mark> marks_;
    XRefTable* table_ = nullptr;
    // The caller's own, for the streams it compresses while it would wait.
    std::shared_ptr<kstd::DeflatePool> caller_pool_;
    // Submitted, not yet written.
    std::deque<std::shared_ptr<StreamJob>> in_flight_;

    std::mutex mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<std::shared_ptr<StreamJob>> queue_;
    // Submitted, not yet done.
    unsigned compressing_ = 0;
    bool stop_ = false;
    std::vector<std::thread> workers_;
};

}  // namespace pdf
}  // namespace kest

#endif
