// DocumentInfo: the document information dictionary, the file identifier
// and the trailer.
#ifndef FOLVANE_PDF_DOCUMENT_DOCUMENT_INFO_H
#define FOLVANE_PDF_DOCUMENT_DOCUMENT_INFO_H

#include "pdf/objects/generic_dictionary.h"

#include <array>
#include <ctime>
#include <boost/function.hpp>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kest {
class IProfileInternal;
namespace pdf {

class XRefTable;
class XmpPacket;

typedef std::array<std::uint8_t, 16> file_id;

// A date of the document information (PDF Reference, 3.8.3): the local
// time of t as "D:YYYYMMDDHHmmSS" followed by its offset from UTC, "Z" for
// none, else "+HH'mm'" or "-HH'mm'".
std::string pdf_date(std::time_t t);

// The file identifier: a fixed value when static_id is set; otherwise the
// MD5 digest of the output offset, the current time (pdf_date) and the object counter
// formatted as tokens, and 16 bytes from the secure random generator.
file_id compute_file_identifier(bool static_id, std::uint32_t offset, std::uint32_t counter);

class DocumentInfo {
public:
    explicit DocumentInfo(IDocServices& doc) : doc_(doc) {}

    // Fills the dictionary from the profile (Producer, the info.* texts and
    // CreationDate) and writes it as an indirect object.
    void write_info(const IProfileInternal& profile);
    // The two halves of write_info: fill, then write. With mod_date, the
    // dictionary also holds ModDate, equal to CreationDate (a document is
    // made and last changed in one go): the XMP packet of PDF/A names both.
    void prepare_info(const IProfileInternal& profile, bool mod_date);
    void output_info() { dict_->output(); }
    // Adds the dictionary's entries to packet as the XMP properties that
    // PDF/A requires to agree with them (ISO 19005-1, 6.7.3): dc:title,
    // dc:creator, dc:description, pdf:Keywords, xmp:CreatorTool,
    // pdf:Producer, xmp:CreateDate and xmp:ModifyDate. After prepare_info.
    void add_to_xmp(XmpPacket& packet) const;

    // Writes "trailer", the trailer dictionary, startxref and %%EOF. The
    // identifier is computed by the callback at the point of the /ID entry.
    void write_trailer(ObjFmt& fmt, const XRefTable& xref, IIndirectObject& root,
                       IIndirectObject* encrypt, const boost::function<file_id()>& identifier);

    // Ends a file of object streams: the cross-reference stream (PDF
    // Reference 3.4.7) under the next object number, with the trailer's
    // entries in its dictionary, then startxref and %%EOF. Never encrypted;
    // compressed when compressed is set.
    void write_xref_stream(ObjFmt& fmt, XRefTable& xref, IIndirectObject& root,
                           IIndirectObject* encrypt, const boost::function<file_id()>& identifier,
                           bool compressed);

    GenericDictionary* dictionary() { return dict_.get(); }

private:
    // Root, Encrypt, Info and ID.
    void write_trailer_entries(ObjFmt& fmt, IIndirectObject& root, IIndirectObject* encrypt,
                               const boost::function<file_id()>& identifier);

    IDocServices& doc_;
    std::unique_ptr<GenericDictionary> dict_;
    // The texts of the dictionary, by key, for the XMP packet.
    std::vector<std::pair<std::string, std::string>> texts_;
};

}  // namespace pdf
}  // namespace kest

#endif
