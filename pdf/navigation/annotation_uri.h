// AnnotationURI: the action of a link that opens a URI (PDF Reference,
// 8.5.3, URI actions).
#ifndef FOLVANE_PDF_NAVIGATION_ANNOTATION_URI_H
#define FOLVANE_PDF_NAVIGATION_ANNOTATION_URI_H

#include "pdf/navigation/annotation_impl.h"

#include <string>

namespace kest {
namespace pdf {

class AnnotationURI : public IAnnotationType {
public:
    // uri is text in the encoding named (the caller's text.encoding; empty
    // for UTF-8). Throws err_invalid_input 50004 for ill-formed text, as
    // every other text does.
    AnnotationURI(const char* uri, const char* encoding);
    void write_entries(ObjFmt& fmt) override;
    // The string the action holds.
    const std::string& uri() const { return uri_; }

    // A URI action holds an ASCII string: the bytes of uri above 127 (its
    // non-ASCII characters in UTF-8) as "%XX", the rest unchanged, so that
    // an IRI becomes the URI readers resolve (RFC 3987, 3.1).
    static std::string percent_encoded(const char* uri);
    // The text in UTF-8; the errors of the constructor.
    static std::string utf8_of(const char* text, const char* encoding);

private:
    std::string uri_;
};

}  // namespace pdf
}  // namespace kest

#endif
