/*
 * Hands out destination ids as positions in two parallel vectors, one with the indirect objects to
 * write and one with their definitions. An id gets its object at once, and a null definition marks
 * it as reserved until define_reserved() fills it. Every reserved id has to be defined before
 * write_all(), which throws at the first gap it meets.
 */
#include "pdf/navigation/destination_list.h"

#include "foundation/messages.h"
#include "pdf/navigation/destination_def.h"

#include <boost/make_shared.hpp>

namespace kest {
namespace pdf {

// This version knows no destinations and rejects every id.
std::pair<int, int> IDocServices::destination_ref(int)
{
    throw exception_invalid_value(msg_invalid_argument());
}

boost::shared_ptr<IDirectObject> DestinationList::parse(const char* spec, int default_page)
{
    // The cache hands out a copy, so the default page set here does not stay behind for the next
    // call with the same string.
    boost::shared_ptr<DestinationDef> def =
        boost::make_shared<DestinationDef>(cache_.parse(doc_, spec));
    def->set_default_page(default_page, false);
    def->check();
    return def;
}

int DestinationList::reserve()
{
    objects_.emplace_back(new IndirectObjectFromDirect(doc_));
    defs_.emplace_back();
    return static_cast<int>(objects_.size() - 1);
}

int DestinationList::define(const char* spec, int default_page)
{
    // Parsed first, so that a bad string uses up no id.
    boost::shared_ptr<IDirectObject> def = parse(spec, default_page);
    objects_.emplace_back(new IndirectObjectFromDirect(doc_, def));
    defs_.push_back(boost::static_pointer_cast<DestinationDef>(def));
    return static_cast<int>(objects_.size() - 1);
}

void DestinationList::define_reserved(int id, const char* spec, int default_page)
{
    if (id < 0 || static_cast<std::size_t>(id) >= objects_.size() || defs_[id])
        throw exception_invalid_value(msg_invalid_argument());
    // If this throws, the id is still reserved and can be defined by a later call.
    boost::shared_ptr<IDirectObject> def = parse(spec, default_page);
    objects_[id]->define(def);
    defs_[id] = boost::static_pointer_cast<DestinationDef>(def);
}

object_ref DestinationList::ref(int id)
{
    if (id < 0 || static_cast<std::size_t>(id) >= objects_.size())
        throw exception_invalid_value(msg_invalid_argument());
    // Works for a reserved id too, which is what makes forward references possible.
    return objects_[id]->ref();
}

void DestinationList::check() const
{
    for (std::size_t i = defs_.size(); i-- > 0;) {
        if (!defs_[i])
            throw exception_invalid_value(msg_destination_undefined(static_cast<int>(i)));
        defs_[i]->check_page();
    }
}

void DestinationList::write_all()
{
    for (std::size_t i = objects_.size(); i-- > 0;) {
        if (!defs_[i])
            throw exception_invalid_value(msg_destination_undefined(static_cast<int>(i)));
        objects_[i]->output();
    }
}

}  // namespace pdf
}  // namespace kest
