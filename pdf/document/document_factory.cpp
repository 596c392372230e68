// The library's entry points for creating documents.
#include <folvane/document.h>
#include <folvane/version.h>

#include "foundation/external_stream_out.h"
#include "foundation/messages.h"
#include "foundation/mmap_file_stream_output.h"
#include "pdf/document/doc_writer_impl.h"

namespace kest {

namespace {

// Documents are written through a window of this size in memory, which goes
// to the file a window at a time.
const std::uint32_t k_document_view_size = 0x80000;

document_ptr make_document(boost::shared_ptr<kstd::ISeqStreamOutputControl> out, IProfile* profile,
                           bool stage_tokens)
{
    return document_ptr(
        new RefCountImpl<pdf::DocWriterImpl, RefCountBase>(out, profile, stage_tokens));
}

}  // namespace

document_ptr create_file(const char* file_name, IProfile* profile)
{
    boost::shared_ptr<kstd::ISeqStreamOutputControl> out(
        new kstd::MMapFileStreamOutput(file_name ? file_name : "", k_document_view_size));
    return make_document(out, profile, true);
}

document_ptr create_stream(StreamOut* stream, IProfile* profile)
{
    if (!stream)
        throw exception_invalid_value(msg_null_pointer());
    boost::shared_ptr<kstd::ISeqStreamOutputControl> out(
        new kstd::ExternalSWIGStreamOut(boost::intrusive_ptr<StreamOut>(stream)));
    return make_document(out, profile, false);
}

int version() { return FOLVANE_VERSION; }

}  // namespace kest
