/*
 * Gets a stream from the document and forwards numbering and output to it; until set_target runs,
 * the target is null.
 */
#include "pdf/objects/generic_content_stream.h"

namespace kest {
namespace pdf {

GenericContentStream::GenericContentStream(IDocServices& doc,
                                           const ContentStream::dictionary_extension& extension)
    : stream_(doc.create_content_stream())
{
    stream_->set_dictionary_extension(extension);
    set_target(stream_.get());
}

}  // namespace pdf
}  // namespace kest
