/*
 * Numbers objects on demand and writes each as frame, body and cross-reference entry.
 */
#include "pdf/objects/indirect_object.h"

namespace kest {
namespace pdf {

void IndirectObjectImpl::output()
{
    // A skipped object gets no cross-reference entry, even if it was already numbered.
    if (!on_before_output())
        return;
    ObjFmt& fmt = doc_.obj_fmt();
    std::uint32_t offset = fmt.begin_object(*this);
    on_output(fmt);
    fmt.end_object(*this);
    doc_.xref_set(object_number(), generation_number(), offset);
}

int IndirectObjectImpl::object_number()
{
    if (number_ == -1)
        number_ = doc_.next_object_number();
    return number_;
}

}  // namespace pdf
}  // namespace kest
