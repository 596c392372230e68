/*
 * Numbers indirect objects on first request and writes each one framed by the object writer,
 * recording its offset for the cross-reference table.
 */
#include "pdf/objects/indirect_object.h"

#include "foundation/messages.h"

namespace kest {
namespace pdf {

void IndirectObjectImpl::output()
{
    if (!on_before_output())
        return;
    ObjFmt& fmt = doc_.obj_fmt();
    std::uint32_t offset = fmt.begin_object(*this);
    try {
        on_output(fmt);
    } catch (...) {
        fmt.abandon_object();
        throw;
    }
    if (fmt.end_object(*this))
        doc_.xref_set(object_number(), generation_number(), offset);
}

int IndirectObjectImpl::object_number()
{
    if (number_ == -1)
        number_ = doc_.next_object_number();
    return number_;
}

void IndirectObjectImpl::assign_number(int number)
{
    // A number already handed out may stand in written references, so it is never replaced.
    if (number_ != -1 || number <= 0)
        throw exception_internal_error();
    number_ = number;
}

}  // namespace pdf
}  // namespace kest
