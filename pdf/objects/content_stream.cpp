#include "pdf/objects/content_stream.h"

#include "foundation/messages.h"

namespace kest {
namespace pdf {

ContentStream::ContentStream(IDocServices& doc, const filter_list& filters)
    : IndirectObjectImpl(doc), memory_(new kstd::MemoryStreamOutput)
{
    kstd::ISeqStreamOutput* sink = memory_.get();
    // Built from the last filter to the first, so that the first filter of
    // the list sits at the head of the chain: PDF decodes in list order.
    std::shared_ptr<kstd::DeflatePool> pool = doc.deflate_pool();
    const kstd::compression_mode mode = pool ? pool->mode() : kstd::compression_zlib;
    for (auto it = filters.rbegin(); it != filters.rend(); ++it) {
        if (*it == filter_flate) {
            compressors_.emplace_back(new kstd::FlateStreamOutput(*sink, mode, pool));
            sink = compressors_.back().get();
        } else if (*it != filter_dct) {
            throw exception_internal_error();
        }
    }
    filters_ = filters;
    head_.set_target(sink);
    formatter_.reset(new ObjFmtBasic(head_));
    formatter_->set_text_converter(doc.obj_fmt().basic().text_converter());
}

ContentStream::~ContentStream()
{
    // Compressors before the memory they write into.
    while (!compressors_.empty())
        compressors_.pop_back();
}

bool ContentStream::on_before_output()
{
    if (head_.tell() == 0)
        return false;
    had_data_ = true;
    return true;
}

void ContentStream::on_output(ObjFmt& fmt)
{
    written_ = true;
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
    b.dict_end();
    b.raw("stream\n", 7);
    // Through the document's formatter: in an encrypted document the data
    // is encrypted here, with this object's key.
    b.stream_data(memory_->data(), length);
    b.raw("\nendstream", 10);

    compressors_.clear();
    memory_.reset();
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
