/*
 * Gathers metadata properties and builds an XMP packet, an RDF/XML text in UTF-8, from them. The
 * typed setters all go through add(), which checks the values and keeps one entry for each prefix
 * and name; dates are first converted from PDF form. str() groups the entries by prefix, appends
 * the extension schemas and the padding, and leaves the stored data as it is. Text that XML cannot
 * carry is refused with an exception, not altered.
 */
#include "pdf/document/xmp_packet.h"

#include "foundation/messages.h"

#include <unicode/utf8.h>

#include <cctype>
#include <cstdint>
#include <cstring>

namespace kest {
namespace pdf {

const char k_ns_dc[] = "http://purl.org/dc/elements/1.1/";
const char k_ns_pdf[] = "http://ns.adobe.com/pdf/1.3/";
const char k_ns_xmp[] = "http://ns.adobe.com/xap/1.0/";
const char k_ns_pdfaid[] = "http://www.aiim.org/pdfa/ns/id/";

namespace {

const char k_ns_rdf[] = "http://www.w3.org/1999/02/22-rdf-syntax-ns#";
const char k_ns_pdfa_extension[] = "http://www.aiim.org/pdfa/ns/extension/";
const char k_ns_pdfa_schema[] = "http://www.aiim.org/pdfa/ns/schema#";
const char k_ns_pdfa_property[] = "http://www.aiim.org/pdfa/ns/property#";

// True when n digits stand at from; a string too short for them gives false, so callers may ask
// past the end without checking the size.
bool all_digits(const std::string& s, std::size_t from, std::size_t n)
{
    if (from + n > s.size())
        return false;
    for (std::size_t i = from; i < from + n; ++i)
        if (!std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    return true;
}

// Leaves the element open; the caller adds the properties and the closing tag.
void open_description(std::string& out, const char* prefix, const char* uri)
{
    out += "<rdf:Description rdf:about=\"\" xmlns:";
    out += prefix;
    out += "=\"";
    out += xml_escape(uri);
    out += "\">\n";
}

void simple(std::string& out, const char* prefix, const char* name, const std::string& value)
{
    out += "<";
    out += prefix;
    out += ":";
    out += name;
    out += ">";
    out += xml_escape(value);
    out += "</";
    out += prefix;
    out += ":";
    out += name;
    out += ">\n";
}

}  // namespace

// Works in two passes: the first decodes the text and refuses bad UTF-8, the second replaces
// markup characters byte by byte, so that A&B becomes A&amp;B. The quotes are escaped too, which
// lets the result stand in an attribute as well as in an element.
std::string xml_escape(const std::string& text)
{
    // The packet is UTF-8: text that is not would make it unreadable.
    const std::int32_t length = static_cast<std::int32_t>(text.size());
    for (std::int32_t i = 0; i < length;) {
        UChar32 c;
        // U8_NEXT advances i past the whole sequence and sets c negative when it is malformed.
        U8_NEXT(reinterpret_cast<const std::uint8_t*>(text.data()), i, length, c);
        // The second half of the test matches just U+FFFE and U+FFFF, which XML 1.0 does not
        // allow.
        if (c < 0 || (c >= 0xFFFE && (c & 0xFFFE) == 0xFFFE && c <= 0xFFFF))
            throw exception_invalid_value(msg_xmp_invalid_character());
    }
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Unsigned, so that the bytes of multibyte characters, 0x80 and up, are not taken for
        // controls where char is signed.
        const unsigned char u = static_cast<unsigned char>(c);
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default:
            // XML 1.0 has no way, not even a character reference, to carry
            // the other C0 controls; dropping them would make the packet
            // disagree with the Info dictionary.
            if (u < 0x20 && c != '\t' && c != '\n' && c != '\r')
                throw exception_invalid_value(msg_xmp_invalid_character());
            out += c;
        }
    }
    return out;
}

// Copies the date part by part with the separators XMP wants and throws on anything left over. A
// date that stops early stays short: a year alone comes back as the year.
std::string xmp_date(const std::string& d)
{
    // PDF Reference 3.8.3: D:YYYYMMDDHHmmSSOHH'mm', every part after the
    // year optional; O is +, - or Z.
    if (d.compare(0, 2, "D:") != 0 || !all_digits(d, 2, 4))
        throw exception_invalid_value(msg_xmp_invalid_date(d));
    std::string out = d.substr(2, 4);
    std::size_t at = 6;
    static const char* const separators[] = {"-", "-", "T", ":", ":"};
    int parts = 0;
    // Takes up to five pairs, month to second, each with the separator that goes before it, and
    // stops at the first place without two digits. What follows must then be the time zone.
    while (parts < 5 && all_digits(d, at, 2)) {
        out += separators[parts];
        out.append(d, at, 2);
        at += 2;
        ++parts;
    }
    // XMP has no time of hours alone.
    if (parts == 3)
        out += ":00";
    if (at < d.size()) {
        const char o = d[at];
        // A zone needs a time before it; this also refuses a stray character after the year, month
        // or day.
        if (parts < 3)
            throw exception_invalid_value(msg_xmp_invalid_date(d));
        // Z has to be the last character; an offset written after it is refused.
        if (o == 'Z' && at + 1 == d.size()) {
            out += 'Z';
        } else if ((o == '+' || o == '-') && all_digits(d, at + 1, 2)) {
            out += o;
            out.append(d, at + 1, 2);
            out += ':';
            // Skips the sign and the two hour digits. The apostrophes are optional and so are the
            // minutes: +02'30' gives +02:30, and +02 gives +02:00.
            at += 3;
            if (at < d.size() && d[at] == '\'')
                ++at;
            if (all_digits(d, at, 2)) {
                out.append(d, at, 2);
                at += 2;
                if (at < d.size() && d[at] == '\'')
                    ++at;
            } else {
                out += "00";
            }
            // Catches what the zone did not use up, such as the lone 3 in +02'3.
            if (at != d.size())
                throw exception_invalid_value(msg_xmp_invalid_date(d));
        } else {
            throw exception_invalid_value(msg_xmp_invalid_date(d));
        }
    }
    return out;
}

void XmpPacket::add(const char* prefix, const char* uri, const char* name, kind k,
                    std::vector<std::string> values)
{
    // The result is dropped; the call is made for its exception. As it comes before any change, a
    // refused value leaves the packet as it was.
    for (const std::string& v : values)
        xml_escape(v);  // refused here, at the call, not when written
    // Setting a property again replaces it in place, so it keeps its position in the output. The
    // namespace is not part of the key.
    for (property& p : properties_) {
        if (p.prefix == prefix && p.name == name) {
            p.uri = uri;
            p.k = k;
            p.values = std::move(values);
            return;
        }
    }
    properties_.push_back(property{prefix, uri, name, k, std::move(values)});
}

void XmpPacket::text(const char* prefix, const char* uri, const char* name,
                     const std::string& value)
{
    add(prefix, uri, name, kind_text, {value});
}

void XmpPacket::lang_alt(const char* prefix, const char* uri, const char* name,
                         const std::string& value)
{
    add(prefix, uri, name, kind_lang_alt, {value});
}

void XmpPacket::seq(const char* prefix, const char* uri, const char* name,
                    const std::vector<std::string>& items)
{
    add(prefix, uri, name, kind_seq, items);
}

// Stored as plain text once converted, so a malformed date throws here and nothing is added.
void XmpPacket::date(const char* prefix, const char* uri, const char* name,
                     const std::string& pdf_date)
{
    add(prefix, uri, name, kind_text, {xmp_date(pdf_date)});
}

// For a property in both packets the value from other wins; for an extension schema with the same
// namespace the one already here stays.
void XmpPacket::merge(const XmpPacket& other)
{
    for (const property& p : other.properties_)
        add(p.prefix.c_str(), p.uri.c_str(), p.name.c_str(), p.k, p.values);
    for (const XmpExtensionSchema& s : other.extensions_)
        extension_schema(s);
}

// The texts of a schema are not checked until str() escapes them, so that is where a bad one
// throws.
void XmpPacket::extension_schema(const XmpExtensionSchema& schema)
{
    for (const XmpExtensionSchema& s : extensions_)
        if (s.namespace_uri == schema.namespace_uri)
            return;
    extensions_.push_back(schema);
}

std::string XmpPacket::str() const
{
    std::string out;
    // The begin attribute holds the byte order mark in UTF-8.
    out += "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
    out += "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n";
    out += "<rdf:RDF xmlns:rdf=\"";
    out += k_ns_rdf;
    out += "\">\n";
    std::vector<std::string> done;
    // Opens one description per prefix, at its first property, and gathers the later ones with the
    // same prefix into it. Properties dc:title, pdf:Producer, dc:creator give a dc description
    // with title and creator, then a pdf one. The namespace comes from the first property, so a
    // prefix has to stand for a single one.
    for (std::size_t i = 0; i < properties_.size(); ++i) {
        const std::string& prefix = properties_[i].prefix;
        bool seen = false;
        for (const std::string& d : done)
            seen = seen || d == prefix;
        if (seen)
            continue;
        done.push_back(prefix);
        open_description(out, prefix.c_str(), properties_[i].uri.c_str());
        for (std::size_t j = i; j < properties_.size(); ++j) {
            const property& p = properties_[j];
            if (p.prefix != prefix)
                continue;
            const std::string tag = p.prefix + ":" + p.name;
            switch (p.k) {
            case kind_text:
                // front() relies on text(), date() and lang_alt() storing exactly one value, which
                // merge() carries over unchanged.
                simple(out, p.prefix.c_str(), p.name.c_str(), p.values.front());
                break;
            case kind_lang_alt:
                out += "<" + tag + "><rdf:Alt><rdf:li xml:lang=\"x-default\">";
                out += xml_escape(p.values.front());
                out += "</rdf:li></rdf:Alt></" + tag + ">\n";
                break;
            // The items keep their order; an empty list gives an empty Seq.
            case kind_seq:
                out += "<" + tag + "><rdf:Seq>";
                for (const std::string& v : p.values)
                    out += "<rdf:li>" + xml_escape(v) + "</rdf:li>";
                out += "</rdf:Seq></" + tag + ">\n";
                break;
            }
        }
        out += "</rdf:Description>\n";
    }
    // PDF/A wants properties outside its predefined schemas described in the file; this block is
    // left out when there are none to describe.
    if (!extensions_.empty()) {
        out += "<rdf:Description rdf:about=\"\" xmlns:pdfaExtension=\"";
        out += k_ns_pdfa_extension;
        out += "\" xmlns:pdfaSchema=\"";
        out += k_ns_pdfa_schema;
        out += "\" xmlns:pdfaProperty=\"";
        out += k_ns_pdfa_property;
        out += "\">\n<pdfaExtension:schemas><rdf:Bag>\n";
        for (const XmpExtensionSchema& s : extensions_) {
            out += "<rdf:li rdf:parseType=\"Resource\">\n";
            simple(out, "pdfaSchema", "schema", s.description);
            simple(out, "pdfaSchema", "namespaceURI", s.namespace_uri);
            simple(out, "pdfaSchema", "prefix", s.prefix);
            out += "<pdfaSchema:property><rdf:Seq>\n";
            for (const XmpExtensionProperty& p : s.properties) {
                out += "<rdf:li rdf:parseType=\"Resource\">\n";
                simple(out, "pdfaProperty", "name", p.name);
                simple(out, "pdfaProperty", "valueType", p.value_type);
                simple(out, "pdfaProperty", "category", p.category);
                simple(out, "pdfaProperty", "description", p.description);
                out += "</rdf:li>\n";
            }
            out += "</rdf:Seq></pdfaSchema:property>\n</rdf:li>\n";
        }
        out += "</rdf:Bag></pdfaExtension:schemas>\n</rdf:Description>\n";
    }
    out += "</rdf:RDF>\n</x:xmpmeta>\n";
    // Room for an editor to change the packet in place (XMP part 1, 7.3).
    static const char padding[] =
        "                                                                               \n";
    for (int i = 0; i < 20; ++i)
        out += padding;
    // The w marks the packet as writable, which is what the padding above is for.
    out += "<?xpacket end=\"w\"?>";
    return out;
}

}  // namespace pdf
}  // namespace kest
