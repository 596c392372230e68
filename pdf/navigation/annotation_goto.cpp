/*
 * Adds the link entries to a dictionary that the annotation has opened and will close.
 */
#include "pdf/navigation/annotation_goto.h"

namespace kest {
namespace pdf {

void AnnotationGoto::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("Subtype");
    b.name("Link");
    b.name("Dest");
    dest_->write(fmt);
}

void AnnotationIndirectGoto::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("Subtype");
    b.name("Link");
    b.name("Dest");
    // Keeps the key apart from the digits of the reference.
    b.space();
    fmt.reference(dest_);
}

}  // namespace pdf
}  // namespace kest
