// Factur-X and ZUGFeRD 2 invoices: a PDF/A-3 document that carries its CII
// XML as an attached file, named and related as the Factur-X rules give for
// its profile, and describes it in the XMP metadata (the fx: properties and
// their PDF/A extension schema).
#ifndef FOLVANE_PDF_DOCUMENT_FACTURX_H
#define FOLVANE_PDF_DOCUMENT_FACTURX_H

#include "pdf/document/embedded_files.h"

#include <string>

namespace kest {
namespace pdf {

class XmpPacket;

struct FacturxInvoice {
    std::string profile = "EN 16931";  // the fx:ConformanceLevel
    std::string version = "1.0";
    std::string file_name = "factur-x.xml";
    AttachmentOptions attachment;  // text/xml, the profile's relationship
};

// Parses "profile=..; version=..; description=..; mod_date=..". Throws
// "Unrecognized value '%1%'." for an unknown profile or an empty version,
// "Unrecognized token '%1%'." and the date error of attachments.
FacturxInvoice parse_facturx_options(const char* options);

// The fx: properties and their extension schema.
void add_facturx_xmp(XmpPacket& packet, const FacturxInvoice& invoice);

}  // namespace pdf
}  // namespace kest

#endif
