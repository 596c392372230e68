// EmbeddedFiles: the files attached to a document (PDF Reference 3.10.3,
// ISO 32000-2 14.13 for the associated files of PDF/A-3): one embedded file
// stream and one file specification each, listed in the catalog's
// EmbeddedFiles name tree and its /AF array.
#ifndef FOLVANE_PDF_DOCUMENT_EMBEDDED_FILES_H
#define FOLVANE_PDF_DOCUMENT_EMBEDDED_FILES_H

#include "pdf/objects/content_stream.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

// What the option string of an attachment gives.
struct AttachmentOptions {
    std::string mime = "application/octet-stream";
    std::string description;
    std::string mod_date;  // a PDF date; empty: none given
    std::string relationship = "Unspecified";
};

// Parses "mime=..; description=..; mod_date=..; relationship=..". Throws
// "Unrecognized token '%1%'.", "Unrecognized value '%1%'." for an unknown
// relationship and "'%1%' is not a PDF date." for a bad date.
AttachmentOptions parse_attachment_options(const char* options);

class EmbeddedFiles {
public:
    explicit EmbeddedFiles(IDocServices& doc);
    ~EmbeddedFiles();

    // Adds the bytes (copied). default_date: the date used when the
    // options give none (empty: no ModDate). Throws the errors of
    // IDocument::attach_file; a failure adds nothing.
    void add_data(const std::string& name, const void* data, std::size_t size,
                  const AttachmentOptions& options, const std::string& default_date);
    // Adds the file at path, read through once now for its size and MD5;
    // default_date as above, used when the file's own time cannot be read.
    void add_path(const std::string& name, const std::string& path,
                  const AttachmentOptions& options, const std::string& default_date);

    bool empty() const { return files_.empty(); }
    // The catalog's entries: "/Names <</EmbeddedFiles <</Names [...]>>>>"
    // (keys in byte order) and "/AF [...]"; numbers the objects.
    void write_catalog_entries(ObjFmt& fmt);
    // Writes every file specification and stream.
    void output();

private:
    struct file;
    void check_name(const std::string& name, const AttachmentOptions& options) const;
    void add(std::unique_ptr<file> f);

    IDocServices& doc_;
    std::vector<std::unique_ptr<file>> files_;
};

}  // namespace pdf
}  // namespace kest

#endif
