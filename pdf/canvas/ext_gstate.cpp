/*
 * Gives each distinct set of alpha and transfer function parameters a number, and writes a set out
 * as an ExtGState dictionary. The registry turns a set into an id and back; the dictionary object
 * keeps its own copy of a set, resolves the transfer function before output, then writes the
 * entries its marks name.
 */
#include "pdf/canvas/ext_gstate.h"

#include "foundation/messages.h"
#include "pdf/canvas/resource_management.h"

namespace kest {
namespace pdf {

int ExtGStateRegistry::register_ext_gstate(const ExtGStatePart& part)
{
    key k(part.alpha_is_shape, part.stroke_alpha, part.fill_alpha, part.transfer_function,
          part.marks);
    auto it = lookup_.find(k);
    if (it != lookup_.end())
        return it->second;
    parts_.push_back(part);
    // Taken after the push, so the first set gets id 1 and part subtracts 1 to find it.
    int id = static_cast<int>(parts_.size());
    lookup_.emplace(k, id);
    return id;
}

// The reference points into parts_, which a later registration may reallocate; copy the set to
// keep it.
const ExtGStatePart& ExtGStateRegistry::part(int id) const
{
    if (id <= 0 || static_cast<std::size_t>(id) > parts_.size())
        throw exception_invalid_value(msg_invalid_handle());
    return parts_[static_cast<std::size_t>(id) - 1];
}

GraphicsStateDictionaryObject::GraphicsStateDictionaryObject(IDocServices& doc,
                                                             const ExtGStatePart& part)
    : IndirectObjectImpl(doc), part_(part)
{
}

bool GraphicsStateDictionaryObject::on_before_output()
{
    // Without this mark transfer_ keeps its initial -1, and on_output then writes no TR entry.
    if (part_.marks & mark_transfer_function)
        transfer_ = doc().resource_management().function_reference(part_.transfer_function);
    return true;
}

void GraphicsStateDictionaryObject::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("ExtGState");
    if (part_.marks & mark_alpha_is_shape) {
        b.name("AIS");
        b.space();
        b.boolean(part_.alpha_is_shape);
    }
    if (part_.marks & mark_stroke_alpha) {
        b.name("CA");
        b.space();
        b.real(part_.stroke_alpha);
    }
    if (part_.marks & mark_fill_alpha) {
        b.name("ca");
        b.space();
        b.real(part_.fill_alpha);
    }
    if (transfer_.first != -1) {
        b.name("TR");
        b.space();
        fmt.reference(transfer_);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
