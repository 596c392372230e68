/*
 * Turns the option string of an electronic invoice into a FacturxInvoice and describes that
 * invoice in the document's XMP metadata. The parser looks the profile up in a fixed table, which
 * gives the relationship of the attached XML, and fills in the attachment options from it. The XMP
 * writer then takes the finished struct and does no checks of its own, so it depends on the parser
 * having refused unknown profiles and empty versions.
 */
#include "pdf/document/facturx.h"

#include "foundation/messages.h"
#include "foundation/option_string.h"
#include "pdf/document/xmp_packet.h"

namespace kest {
namespace pdf {

namespace {

// Used both for the properties and for the schema that declares them; the two must name the same
// namespace or the declaration would not apply.
const char k_ns_fx[] = "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#";

// These ids tie the names in the table below to the has_option and option_string lookups in the
// parser.
enum { opt_profile = 1, opt_version, opt_description, opt_mod_date };
constexpr kstd::symbol facturx_options[] = {{"profile", opt_profile},
                                            {"version", opt_version},
                                            {"description", opt_description},
                                            {"mod_date", opt_mod_date}};
constexpr kstd::OptionGrammar facturx_grammar(facturx_options, {});

// The profiles and the relationship of their XML to the document: the XML
// of MINIMUM and BASIC WL is no full invoice, so the PDF is the invoice and
// the XML its data; for the others the XML is the invoice's alternative
// form.
const struct {
    // Compared exactly, case included, and later written out as the ConformanceLevel.
    const char* name;
    // Becomes the relationship of the attached XML file.
    const char* relationship;
} k_profiles[] = {{"MINIMUM", "Data"},       {"BASIC WL", "Data"},
                  {"BASIC", "Alternative"},  {"EN 16931", "Alternative"},
                  {"EXTENDED", "Alternative"}, {"XRECHNUNG", "Alternative"}};

}  // namespace

// The defaults of FacturxInvoice stand for whatever the options leave out. For example, profile
// BASIC WL gives the relationship Data and keeps factur-x.xml, while XRECHNUNG gives Alternative
// and xrechnung.xml.
FacturxInvoice parse_facturx_options(const char* options)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(options, facturx_grammar);
    FacturxInvoice inv;
    if (info->has_option(opt_profile))
        inv.profile = info->option_string(opt_profile, 0);
    // Stays null when no table row matches, which is how an unknown profile is noticed. The
    // default profile, EN 16931, is in the table, so leaving the option out passes.
    const char* relationship = nullptr;
    for (const auto& p : k_profiles)
        if (inv.profile == p.name)
            relationship = p.relationship;
    if (!relationship)
        throw exception_invalid_value(msg_unrecognized_value(inv.profile));
    if (inv.profile == "XRECHNUNG")
        inv.file_name = "xrechnung.xml";
    if (info->has_option(opt_version))
        inv.version = info->option_string(opt_version, 0);
    // The default is not empty, so this catches only a version option given without a value.
    if (inv.version.empty())
        throw exception_invalid_value(msg_unrecognized_value(inv.version));
    inv.attachment.mime = "text/xml";
    inv.attachment.relationship = relationship;
    inv.attachment.description = info->option_string(opt_description, 0, "Factur-X invoice");
    if (info->has_option(opt_mod_date)) {
        inv.attachment.mod_date = info->option_string(opt_mod_date, 0);
        // Called for its check alone: the result is dropped, and a bad date throws before the
        // invoice is returned.
        xmp_date(inv.attachment.mod_date);
    }
    return inv;
}

void add_facturx_xmp(XmpPacket& packet, const FacturxInvoice& invoice)
{
    packet.text("fx", k_ns_fx, "DocumentType", "INVOICE");
    packet.text("fx", k_ns_fx, "DocumentFileName", invoice.file_name);
    packet.text("fx", k_ns_fx, "Version", invoice.version);
    packet.text("fx", k_ns_fx, "ConformanceLevel", invoice.profile);
    // PDF/A accepts properties outside its predefined schemas only when the packet describes them.
    // The list below therefore has to name the same four properties as the calls above; a property
    // added there needs an entry here.
    XmpExtensionSchema schema;
    schema.description = "Factur-X PDFA Extension Schema";
    schema.namespace_uri = k_ns_fx;
    schema.prefix = "fx";
    schema.properties = {
        {"DocumentFileName", "Text", "external", "The name of the embedded XML document"},
        {"DocumentType", "Text", "external",
         "The type of the hybrid document in capital letters, e.g. INVOICE or ORDER"},
        {"Version", "Text", "external",
         "The actual version of the standard applying to the embedded XML document"},
        {"ConformanceLevel", "Text", "external",
         "The conformance level of the embedded XML document"},
    };
    packet.extension_schema(schema);
}

}  // namespace pdf
}  // namespace kest
