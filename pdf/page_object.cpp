/*
 * Writes a page's dictionary from its parent link, its size and the references set on it earlier,
 * so the content and resource objects must be recorded before output.
 */
#include "pdf/page_object.h"

namespace kest {
namespace pdf {

void PageObject::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Page");
    b.name("Parent");
    b.space();
    fmt.reference(*parent());
    b.name("MediaBox");
    b.array_start();
    b.integer(0);
    b.space();
    b.integer(0);
    b.space();
    b.real(width_);
    b.space();
    b.real(height_);
    b.array_end();
    if (has_contents()) {
        b.name("Contents");
        b.space();
        fmt.reference(contents_);
    }
    b.name("Resources");
    // Without a recorded resource object (number -1) an empty dictionary stands in, so the
    // Resources key is present either way.
    if (resources_.first != -1) {
        b.space();
        fmt.reference(resources_);
    } else {
        b.dict_start();
        b.dict_end();
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
