// DestinationList: the document's numbered destinations. A destination's id
// is its index; it may be reserved first (numbered, for forward
// references) and defined later. The objects are written at finalize.
#ifndef FOLVANE_PDF_NAVIGATION_DESTINATION_LIST_H
#define FOLVANE_PDF_NAVIGATION_DESTINATION_LIST_H

#include "pdf/navigation/destination_def.h"
#include "pdf/objects/indirect_object.h"

#include <memory>
#include <vector>

namespace kest {
namespace pdf {

class DestinationList {
public:
    explicit DestinationList(IDocServices& doc) : doc_(doc) {}

    // A new, undefined destination.
    int reserve();
    // A new destination from spec, its page defaulting to default_page.
    // Throws the errors of DestinationDef (constructor and check).
    int define(const char* spec, int default_page);
    // Defines a reserved destination. Throws err_invalid_value "Invalid
    // argument." for an id never handed out or already defined, and the
    // errors of DestinationDef.
    void define_reserved(int id, const char* spec, int default_page);
    // The (number, generation) of destination id. Throws err_invalid_value
    // "Invalid argument." for an id never handed out.
    object_ref ref(int id);

    std::size_t size() const { return objects_.size(); }
    // What write_all would fail for, in its order, writing nothing: "The
    // destination %1% not defined." and the page errors of DestinationDef.
    void check() const;
    // Writes every destination, from the highest id down.
    void write_all();

private:
    boost::shared_ptr<IDirectObject> parse(const char* spec, int default_page);

    IDocServices& doc_;
    std::vector<std::unique_ptr<IndirectObjectFromDirect>> objects_;
    // The definitions, by id (null while reserved): objects_ hold them only
    // as direct objects to write.
    std::vector<boost::shared_ptr<DestinationDef>> defs_;
    DestinationDef::ParseCache cache_;
};

}  // namespace pdf
}  // namespace kest

#endif
