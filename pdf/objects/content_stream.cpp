#include "pdf/objects/content_stream.h"

#include "foundation/messages.h"
#include "pdf/objects/stream_pipeline.h"

#include <functional>

namespace kest {
namespace pdf {

namespace {

// The bottom of a produced stream's chain: passes the filtered data on to
// the output of the stream being written, and refuses data at any other
// time.
class RelayStage final : public kstd::ISeqStreamOutput {
public:
    void set_target(kstd::ISeqStreamOutput* target) { target_ = target; }
    void write(const void* data, std::uint32_t n) override
    {
        if (!target_)
            throw exception_invalid_operation(msg_invalid_operation());
        target_->write(data, n);
        count_ += n;
    }
    std::uint32_t tell() const override { return count_; }
    void flush() override {}

private:
    kstd::ISeqStreamOutput* target_ = nullptr;
    std::uint32_t count_ = 0;
};

}  // namespace

// Between the head and the compressor of a stream a worker may compress:
// keeps the writes as they come, up to the bound of a stream compressed in
// one piece. Past it, or when the chain is needed at once, it passes what
// it kept on to the compressor and relays from then on, so that no stream
// holds more than the bound uncompressed.
class PlainRecorder final : public kstd::ISeqStreamOutput {
public:
    // next makes the compressor, when it is needed: a compressor set up
    // for every stream that a worker compresses would cost the caller the
    // compressor's state (hundreds of KiB to clear in the fast mode).
    explicit PlainRecorder(std::function<kstd::ISeqStreamOutput&()> next) : make_next_(next) {}
    void write(const void* data, std::uint32_t n) override
    {
        const std::size_t bound = kstd::FlateStreamOutput::k_whole_buffer_bound;
        if (!spilled_ && n <= bound - record_.bytes.size()) {
            record_.append(data, n);
            count_ += n;
            return;
        }
        spill();
        next_->write(data, n);
        count_ += n;
    }
    std::uint32_t tell() const override { return count_; }
    void flush() override
    {
        spill();
        next_->flush();
    }
    void spill()
    {
        if (spilled_)
            return;
        spilled_ = true;
        next_ = &make_next_();
        RecordedWrites kept = std::move(record_);
        kept.replay(*next_);
    }
    bool spilled() const { return spilled_; }
    RecordedWrites take() { return std::move(record_); }

private:
    std::function<kstd::ISeqStreamOutput&()> make_next_;
    kstd::ISeqStreamOutput* next_ = nullptr;
    RecordedWrites record_;
    std::uint32_t count_ = 0;
    bool spilled_ = false;
};

ContentStream::ContentStream(IDocServices& doc, const filter_list& filters)
    : IndirectObjectImpl(doc), memory_(new kstd::MemoryStreamOutput)
{
    for (int f : filters)
        if (f != filter_flate && f != filter_dct)
            throw exception_internal_error();
    filters_ = filters;
    if (doc.stream_pipeline() && filters_.size() == 1 && filters_[0] == filter_flate) {
        recorder_.reset(new PlainRecorder([this]() -> kstd::ISeqStreamOutput& {
            return *build_compressors(memory_.get());
        }));
        head_.set_target(recorder_.get());
    } else {
        build_chain(memory_.get());
    }
    formatter_.reset(new ObjFmtBasic(head_));
    formatter_->set_text_converter(doc.obj_fmt().basic().text_converter());
}

void ContentStream::build_chain(kstd::ISeqStreamOutput* sink)
{
    head_.set_target(build_compressors(sink));
}

kstd::ISeqStreamOutput* ContentStream::build_compressors(kstd::ISeqStreamOutput* sink)
{
    compressors_.clear();
    // Built from the last filter to the first, so that the first filter of
    // the list sits at the head of the chain: PDF decodes in list order.
    std::shared_ptr<kstd::DeflatePool> pool = doc().deflate_pool();
    const kstd::compression_mode mode = pool ? pool->mode() : kstd::compression_zlib;
    for (auto it = filters_.rbegin(); it != filters_.rend(); ++it) {
        if (*it == filter_flate) {
            compressors_.emplace_back(new kstd::FlateStreamOutput(*sink, mode, pool, dense_));
            sink = compressors_.back().get();
        }
    }
    return sink;
}

void ContentStream::compress_densely()
{
    if (written_ || copier_ || head_.tell() != 0 || producer_)
        throw exception_invalid_operation(msg_invalid_operation());
    dense_ = true;
    // A stream bound for the workers keeps its recorder: the worker
    // compresses it at the dense level too.
    if (!recorder_)
        build_chain(memory_.get());
}

void ContentStream::produce_when_written(const data_producer& producer)
{
    if (written_ || copier_ || head_.tell() != 0 || producer_)
        throw exception_invalid_operation(msg_invalid_operation());
    relay_.reset(new RelayStage);
    recorder_.reset();
    build_chain(relay_.get());
    memory_.reset();
    producer_ = producer;
    length_object_.reset(new IndirectObjectCallback(doc(), [this](ObjFmt& fmt) {
        // "n 0 obj" ends without a delimiter: the number needs one.
        fmt.basic().space();
        fmt.basic().unsigned_int(produced_length_);
    }));
}

void ContentStream::output()
{
    IndirectObjectImpl::output();
    if (length_object_ && written_)
        length_object_->output();
}

ContentStream::~ContentStream()
{
    // The recorder before the compressor it feeds, compressors before the
    // memory they write into.
    recorder_.reset();
    while (!compressors_.empty())
        compressors_.pop_back();
}

bool ContentStream::on_before_output()
{
    if (producer_) {
        // Bytes written ahead of the producer would land in front of its
        // data: refused before the object starts.
        if (head_.tell() != 0)
            throw exception_invalid_operation(msg_invalid_operation());
        had_data_ = true;
        return true;
    }
    if (head_.tell() == 0 && !keep_when_empty_)
        return false;
    had_data_ = true;
    return true;
}

void ContentStream::on_output(ObjFmt& fmt)
{
    written_ = true;
    if (producer_) {
        output_produced(fmt);
        return;
    }
    if (recorder_ && !recorder_->spilled()) {
        output_on_worker(fmt);
        return;
    }
    head_.close();
    // The head compressor was created last; finish from the head down so
    // that each one's final bytes reach the next before it finishes.
    for (auto it = compressors_.rbegin(); it != compressors_.rend(); ++it)
        (*it)->close();
    std::uint32_t length = memory_->size();

    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Length");
    b.space();
    // What is written after "stream": AES-encrypted data carries its
    // initialisation vector and padding.
    b.unsigned_int(b.stream_data_size(length));
    write_filters_and_extension(fmt);
    b.dict_end();
    b.raw("stream\n", 7);
    // Through the document's formatter: in an encrypted document the data
    // is encrypted here, with this object's key.
    b.stream_data(memory_->data(), length);
    b.raw("\nendstream", 10);

    compressors_.clear();
    memory_.reset();
}

void ContentStream::output_on_worker(ObjFmt& fmt)
{
    StreamPipeline& pipeline = *doc().stream_pipeline();
    head_.close();
    std::shared_ptr<StreamJob> job = pipeline.new_job();
    job->plain = recorder_->take();
    job->dense = dense_;
    recorder_.reset();
    compressors_.clear();
    memory_.reset();

    // The tokens of on_output, with the Length and the data left to the
    // worker; the cipher is drawn where stream_data would draw it.
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Length");
    b.space();
    pipeline.length_hole(job);
    try {
        write_filters_and_extension(fmt);
        b.dict_end();
        b.raw("stream\n", 7);
        if (b.encryptor() && b.encryptor()->encrypting())
            b.encryptor()->stream_cipher(job->cipher);
        pipeline.data_hole(job);
        b.raw("\nendstream", 10);
    } catch (...) {
        pipeline.abandon(job, std::current_exception());
        throw;
    }
    pipeline.submit(std::move(job));
}

void ContentStream::write_filters_and_extension(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    if (!filters_.empty()) {
        b.name("Filter");
        if (filters_.size() > 1)
            b.array_start();
        for (int f : filters_)
            b.name(f == filter_flate ? "FlateDecode" : "DCTDecode");
        if (filters_.size() > 1)
            b.array_end();
    }
    if (extension_)
        extension_(fmt);
}

void ContentStream::output_produced(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Length");
    b.space();
    fmt.reference(*length_object_);
    write_filters_and_extension(fmt);
    b.dict_end();
    b.raw("stream\n", 7);
    RelayStage& relay = static_cast<RelayStage&>(*relay_);
    {
        StreamDataRun run(b);
        relay.set_target(&run.out());
        try {
            producer_(head_);
            head_.close();
            for (auto it = compressors_.rbegin(); it != compressors_.rend(); ++it)
                (*it)->close();
        } catch (...) {
            relay.set_target(nullptr);
            throw;
        }
        relay.set_target(nullptr);
        produced_length_ = run.end();
    }
    had_data_ = head_.tell() != 0;
    b.raw("\nendstream", 10);
    compressors_.clear();
    producer_.clear();
}

namespace {

// Passes data on and appends it to a text.
class CopyStage final : public kstd::ISeqStreamOutput {
public:
    CopyStage(kstd::ISeqStreamOutput& next, std::string& copy) : next_(next), copy_(copy) {}
    void write(const void* data, std::uint32_t n) override
    {
        next_.write(data, n);
        copy_.append(static_cast<const char*>(data), n);
    }
    std::uint32_t tell() const override { return next_.tell(); }
    void flush() override { next_.flush(); }

private:
    kstd::ISeqStreamOutput& next_;
    std::string& copy_;
};

}  // namespace

void ContentStream::keep_plain_copy()
{
    if (copier_ || written_)
        return;
    // What the head holds was written before: it is not part of the copy.
    head_.flush();
    // A stream whose plain data is needed again is compressed as it comes.
    if (recorder_) {
        recorder_->spill();
        recorder_.reset();
    }
    kstd::ISeqStreamOutput* sink = compressors_.empty()
                                       ? static_cast<kstd::ISeqStreamOutput*>(memory_.get())
                                       : compressors_.back().get();
    copier_.reset(new CopyStage(*sink, plain_));
    head_.set_target(copier_.get());
}

std::string ContentStream::plain_copy()
{
    if (!written_)
        head_.flush();
    return plain_;
}

}  // namespace pdf
}  // namespace kest
