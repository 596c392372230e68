// GenericContentStream: a stream object with extra dictionary entries, for
// objects that are nothing but a stream (ICC profiles, type 4 function
// programs, ToUnicode maps). Numbered and written as the stream it owns.
#ifndef FOLVANE_PDF_OBJECTS_GENERIC_CONTENT_STREAM_H
#define FOLVANE_PDF_OBJECTS_GENERIC_CONTENT_STREAM_H

#include "pdf/objects/content_stream.h"

#include <memory>

namespace kest {
namespace pdf {

class GenericContentStream : public IndirectObjectFwd {
public:
    // A stream with the document's default filters; extension writes the
    // entries after Length and Filter.
    GenericContentStream(IDocServices& doc, const ContentStream::dictionary_extension& extension);

    kstd::ISeqStreamOutput& data_sink() { return stream_->data_sink(); }
    ContentStream& content_stream() { return *stream_; }

private:
    std::unique_ptr<ContentStream> stream_;
};

}  // namespace pdf
}  // namespace kest

#endif
