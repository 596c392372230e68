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
    // uri is UTF-8.
    explicit AnnotationURI(const char* uri);
    void write_entries(ObjFmt& fmt) override;

    // A URI action holds an ASCII string: the bytes of uri above 127 (its
    // non-ASCII characters in UTF-8) as "%XX", the rest unchanged, so that
    // an IRI becomes the URI readers resolve (RFC 3987, 3.1).
    static std::string percent_encoded(const char* uri);

private:
    std::string uri_;
};

}  // namespace pdf
}  // namespace kest

#endif
