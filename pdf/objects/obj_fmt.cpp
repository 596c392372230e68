/*
 * Writes an object either to the file with its header and trailer, or as a bare body through the
 * packer. begin_object chooses, and packing_ carries the choice to end_object or abandon_object.
 * The listener hears only of objects written to the file.
 */
#include "pdf/objects/obj_fmt.h"

#include "pdf/objects/indirect_object.h"

#include "foundation/messages.h"

namespace kest {
namespace pdf {

std::uint32_t ObjFmt::begin_object(IIndirectObject& obj)
{
    // An object is never written inside another's body.
    if (packing_)
        throw exception_internal_error();
    if (packer_ && packer_->takes(obj)) {
        // Called for its effect: the object is numbered here, as no header will ask for it.
        obj.object_number();
        basic_.redirect_output(packer_->begin(obj));
        packing_ = true;
        return 0;
    }
    if (listener_)
        listener_->object_start(obj);
    std::uint32_t offset = out_.tell();
    basic_.integer(obj.object_number());
    basic_.space();
    basic_.integer(obj.generation_number());
    if (eol_after_obj_)
        basic_.raw(" obj\n", 5);
    else
        basic_.raw(" obj", 4);
    return offset;
}

bool ObjFmt::end_object(IIndirectObject& obj)
{
    if (packing_) {
        // Output and flag are reset before end, which may write the object stream: begin_object
        // throws while packing_ is set.
        basic_.restore_output();
        packing_ = false;
        packer_->end(obj);
        return false;
    }
    if (listener_)
        listener_->object_end(obj);
    basic_.raw("\nendobj\n\n", 9);
    return true;
}

void ObjFmt::abandon_object() noexcept
{
    // An object begun in the file keeps its partial bytes.
    if (!packing_)
        return;
    basic_.restore_output();
    packing_ = false;
    packer_->abandon();
}

void ObjFmt::reference(IIndirectObject& obj)
{
    // Fetched first, as numbering may happen here and argument evaluation order is unspecified.
    int number = obj.object_number();
    reference(number, obj.generation_number());
}

void ObjFmt::reference(int number, int generation)
{
    basic_.integer(number);
    basic_.space();
    basic_.integer(generation);
    basic_.raw(" R", 2);
}

void ObjFmt::reference_array(const std::vector<object_ref>& refs)
{
    basic_.array_start();
    for (std::size_t i = 0; i < refs.size(); ++i) {
        if (i)
            basic_.space();
        reference(refs[i]);
    }
    basic_.array_end();
}

}  // namespace pdf
}  // namespace kest
