// Documents: create one on a file or on your own output stream, start and
// end pages, and finalize. The document owns everything it hands out
// (pages, canvases and fonts, and in later releases images); those die
// with it. A document is used by one thread at a time.
#ifndef FOLVANE_DOCUMENT_H
#define FOLVANE_DOCUMENT_H

#include <folvane/canvas.h>
#include <folvane/font.h>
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
    // Opens a new page of width x height points. Throws err_invalid_value
    // "Invalid argument." when either is not a positive finite number, and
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

    // Color spaces, functions, shadings and patterns. Each load parses a
    // option string and returns a handle that stays valid for the
    // document's life; the objects are written once, when a page or
    // pattern first uses them. Features newer than the document's PDF
    // version throw err_invalid_operation "The feature '%1%' not supported
    // in PDF version 1.%2% (supported from 1.%3%).".

    // A color space: "rgb", "cmyk", "gray" (the device spaces, handles 1,
    // 2, 4), "srgb" and "adobe-rgb" (built-in ICC profiles), "icc;
    // components=N; profile=FILE", "calgray", "calrgb", "cielab" with
    // "white=X,Z" and optionally "black=X,Y,Z", "gamma=..", "matrix=..",
    // "range=..", or "by-id; id=HANDLE"; "palette=B,B,.." makes an Indexed
    // space over any of them. Throws err_invalid_value "Invalid color space
    // specification." or "Invalid argument." for bad values; ICC spaces
    // need PDF 1.3.
    virtual int color_space_load(const char* spec) = 0;
    // Functions (PDF 1.3): type 2, "c0=..; c1=..; exponent=N; domain=..;
    // range=.."; type 3, stitching count (at least 2, else err_invalid_value
    // "Invalid argument.") functions with "bounds=..; encode=..; domain=..";
    // type 4, "domain=..; range=..; func={...}". Failures throw
    // err_invalid_value "Invalid function specification." caused by what
    // was wrong. A stitching function that leads back to itself fails when
    // it is written.
    virtual int function_2_load(const char* spec) = 0;
    virtual int function_3_load(const char* spec, const int* functions, unsigned count) = 0;
    virtual int function_4_load(const char* spec) = 0;
    // A shading pattern (PDF 1.3) over a color space that is not Indexed or
    // a pattern space (else err_invalid_value "Cannot use this color space
    // for the shading pattern."), with one function or an array of count
    // (at least 1): "function", "axial; coords=x0,y0,x1,y1" or "radial;
    // coords=x0,y0,r0,x1,y1,r1", with "extend=a,b", "domain=..",
    // "bbox=..", "background=..", "matrix=.." (the pattern's) and
    // "matrix_fun=.." (type function). Failures throw err_invalid_value
    // "Invalid shading pattern specification." caused by what was wrong.
    virtual int shading_pattern_load(const char* spec, int color_space, int function) = 0;
    virtual int shading_pattern_load(const char* spec, int color_space, const int* functions,
                                     unsigned count) = 0;
    // A tiling pattern whose cell is what canvas (from canvas_create) holds
    // when the pattern is written: "step=XSTEP,YSTEP" with optional
    // "bbox=..", "matrix=.." and "type=N". The pattern is uncolored when the
    // cell sets no color of its own. Throws err_invalid_value "Invalid
    // argument." for a canvas not from canvas_create or already used by a
    // pattern, "The pattern canvas is empty." when nothing was drawn on it,
    // and "Invalid shading pattern specification." caused by what was
    // wrong.
    virtual int tiling_pattern_load(const char* spec, ICanvas* canvas) = 0;

    // The font of an option string such as "standard;name=Helvetica;size=12"
    // or "file=/path/font.ttf;size=10;enc=utf-8" (keys name, size, file,
    // enc; keywords standard, bold, italic). The same option string gives
    // the same font. Owned by the document, valid until it is destroyed.
    // Throws err_invalid_value "Error while parsing font spec string." (with
    // the parser's error as cause) and the other font loading errors:
    // "Font size is not specified.", "Cannot find typeface '%1%'.", "Font
    // file not found.", "Unrecognized encoding '%1%'.", and
    // err_invalid_operation "Composite fonts supported since PDF 1.3." for
    // a font file in a code page other than windows-1252 in a PDF 1.2
    // document.
    virtual IFont* font_load(const char* spec) = 0;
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
