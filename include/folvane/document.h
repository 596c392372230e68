// Documents: create one on a file or on your own output stream, start and
// end pages, and finalize. The document owns everything it hands out
// (pages and canvases, and in later releases fonts and images); those die
// with it. A document is used by one thread at a time.
#ifndef FOLVANE_DOCUMENT_H
#define FOLVANE_DOCUMENT_H

#include <folvane/canvas.h>
#include <folvane/profile.h>
#include <folvane/refcounted.h>
#include <folvane/stream_out.h>

#include <boost/intrusive_ptr.hpp>

namespace kest {

// A page of the document, open between page_start and page_end. Owned by
// the document.
class IPage : public INotRefCounted {
public:
    // The page's canvas, created on the first call; later calls return the
    // same one. It lives until page_end, which writes what was drawn (a page
    // never drawn on gets no content). In a top-down document (doc.topdown)
    // its origin is the top-left corner and y grows downwards.
    virtual ICanvas& canvas() = 0;

protected:
    ~IPage() = default;
};

class IDocument : public IRefCounted {
public:
    // Opens a new page of width x height points (no range check). Throws
    // err_invalid_operation "A page has been already started." when a page
    // is open.
    virtual void page_start(double width, double height) = 0;
    // Ends the open page: its content is written now, the page object at
    // finalize. Throws err_invalid_operation "No page has been started.
    // Cannot close." without an open page.
    virtual void page_end() = 0;
    // Writes everything that waits for the end (page tree, catalog,
    // document information, cross-reference table, trailer), then flushes
    // and closes the output. A page still open is not part of the
    // document. Without ended pages only the file header is written and
    // warning 10213 is reported. Nothing but releasing the document is
    // meaningful afterwards.
    virtual void finalize_doc() = 0;
    // The open page. Throws err_invalid_operation "Invalid operation."
    // without one.
    virtual IPage& page() = 0;
    // The number of ended pages; while a page is open, its 0-based index.
    virtual int page_number() const = 0;
    // The PDF minor version written (2..6).
    virtual int version() const = 0;
    // A canvas bound to no page, owned by the document until it ends; it
    // becomes the content of a tiling pattern. It starts with the default
    // coordinates, also in a top-down document.
    virtual ICanvas& canvas_create() = 0;
};

typedef boost::intrusive_ptr<IDocument> document_ptr;

// Creates a document written to a new file (created or truncated); profile
// may be null for the defaults. The document takes its own copy of the
// profile: later changes to it do not reach the document. Throws
// err_io_error when the file cannot be created, err_invalid_value for a bad
// option (doc.version outside 2..6, a non-integer flag).
document_ptr create_file(const char* file_name, IProfile* profile = nullptr);

// As create_file, written to the caller's stream, which receives blocks of
// at most 4096 bytes (larger single writes pass whole) and is closed by
// finalize_doc. The document holds a reference to the stream.
document_ptr create_stream(StreamOut* stream, IProfile* profile = nullptr);

// The library version, (major << 16) | (minor << 8) | patch: 0x10400.
int version();

}  // namespace kest

#endif
