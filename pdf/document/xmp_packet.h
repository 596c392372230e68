// XmpPacket: an XMP metadata packet (ISO 16684-1) written as text, with no
// XMP toolkit: the properties are collected by schema and written as one
// rdf:Description per namespace, their values escaped as XML. The document
// fills in the document information and the PDF/A identification; other
// parts add their own schemas (PDF/UA identification, the Factur-X
// properties) and the PDF/A extension schemas that describe them.
#ifndef FOLVANE_PDF_DOCUMENT_XMP_PACKET_H
#define FOLVANE_PDF_DOCUMENT_XMP_PACKET_H

#include <string>
#include <vector>

namespace kest {
namespace pdf {

// A property of a PDF/A extension schema (ISO 19005-1, 6.7.8): its name,
// value type ("Text", "Date", ...), category ("external" or "internal")
// and description.
struct XmpExtensionProperty {
    std::string name;
    std::string value_type;
    std::string category;
    std::string description;
};

// The description of a schema that XMP does not predefine, which PDF/A
// needs before the schema's properties may appear in the packet.
struct XmpExtensionSchema {
    std::string description;  // pdfaSchema:schema
    std::string namespace_uri;
    std::string prefix;
    std::vector<XmpExtensionProperty> properties;
};

class XmpPacket {
public:
    // A simple text property prefix:name in the namespace uri. A second
    // value for the same prefix:name replaces the first.
    void text(const char* prefix, const char* uri, const char* name, const std::string& value);
    // A language alternative with the one entry "x-default" (dc:title).
    void lang_alt(const char* prefix, const char* uri, const char* name, const std::string& value);
    // An ordered array (dc:creator).
    void seq(const char* prefix, const char* uri, const char* name,
             const std::vector<std::string>& items);
    // A date, given as a PDF date ("D:YYYYMMDDHHmmSS" and an offset, as
    // pdf_date writes them), written in the XMP form
    // "YYYY-MM-DDThh:mm:ss+hh:mm". Throws err_invalid_value for text that
    // is no PDF date.
    void date(const char* prefix, const char* uri, const char* name, const std::string& pdf_date);
    // Declares a schema that needs a PDF/A extension schema description.
    void extension_schema(const XmpExtensionSchema& schema);

    // Adds every property and extension schema of other, replacing those
    // of the same prefix:name.
    void merge(const XmpPacket& other);

    bool empty() const { return properties_.empty(); }
    // The packet: the xpacket header, x:xmpmeta, rdf:RDF and the
    // descriptions in the order their namespaces first appeared, the
    // extension schemas last, and the trailer (writable, with padding).
    std::string str() const;

private:
    enum kind { kind_text, kind_lang_alt, kind_seq };
    struct property {
        std::string prefix;
        std::string uri;
        std::string name;
        kind k;
        std::vector<std::string> values;
    };
    void add(const char* prefix, const char* uri, const char* name, kind k,
             std::vector<std::string> values);

    std::vector<property> properties_;
    std::vector<XmpExtensionSchema> extensions_;
};

// text with &, <, >, " and ' escaped for XML. Throws err_invalid_value
// for a character XML 1.0 cannot carry (control characters other than
// tab, line feed and carriage return).
std::string xml_escape(const std::string& text);

// The XMP form of a PDF date (see XmpPacket::date); throws
// err_invalid_value for text that is no PDF date.
std::string xmp_date(const std::string& pdf_date);

// The namespaces the document's own properties use.
extern const char k_ns_dc[];
extern const char k_ns_pdf[];
extern const char k_ns_xmp[];
extern const char k_ns_pdfaid[];

}  // namespace pdf
}  // namespace kest

#endif
