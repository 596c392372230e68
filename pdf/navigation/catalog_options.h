// CatalogOptions: what the profile adds to the document catalog: the page
// layout, the page mode, the viewer preferences dictionary and the open
// action (PDF Reference, 3.6.1 and 8.1). Read and checked when the
// document is created, written with the catalog.
#ifndef FOLVANE_PDF_NAVIGATION_CATALOG_OPTIONS_H
#define FOLVANE_PDF_NAVIGATION_CATALOG_OPTIONS_H

#include "pdf/navigation/destination_def.h"
#include "pdf/objects/indirect_object.h"

#include <memory>
#include <string>

namespace kest {
class IProfileInternal;
namespace pdf {

class CatalogOptions {
public:
    // Reads doc.page_layout, doc.page_mode, doc.viewer_preferences and
    // doc.initial_destination. Throws err_invalid_value "Unknown value
    // '%2%' for profile option '%1%'." for a layout or mode that is not one
    // of the PDF names, "Unrecognized token '%1%'." for an unknown viewer
    // preference, and the errors of DestinationDef for the open action.
    CatalogOptions(IDocServices& doc, const IProfileInternal& profile);
    ~CatalogOptions();

    // Sets DisplayDocTitle, whatever doc.viewer_preferences says (PDF/UA).
    void display_doc_title();
    // The open action's page against the ended pages, writing nothing.
    void check() const;
    // Writes the viewer preferences dictionary when it has an entry and
    // returns whether it did.
    bool write_viewer_preferences();
    // The catalog entries from ViewerPreferences on, in their order.
    void write_entries(ObjFmt& fmt);

private:
    IDocServices& doc_;
    std::string page_layout_;
    std::string page_mode_;
    // Viewer preference keywords by id, one bit each.
    unsigned viewer_preferences_ = 0;
    object_ref viewer_preferences_ref_{-1, 0};
    std::unique_ptr<DestinationDef> open_action_;
};

}  // namespace pdf
}  // namespace kest

#endif
