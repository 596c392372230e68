#include "pdf/objects/obj_fmt.h"

#include "pdf/objects/indirect_object.h"

namespace kest {
namespace pdf {

std::uint32_t ObjFmt::begin_object(IIndirectObject& obj)
{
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

void ObjFmt::end_object(IIndirectObject& obj)
{
    if (listener_)
        listener_->object_end(obj);
    basic_.raw("\nendobj\n\n", 9);
}

void ObjFmt::reference(IIndirectObject& obj)
{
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
