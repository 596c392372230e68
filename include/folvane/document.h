// Documents: create one on a file or on your own output stream, start and
// end pages, and finalize. The document owns everything it hands out
// (pages, canvases, fonts, images and image definitions); those die
// with it. A document is used by one thread at a time.
#ifndef FOLVANE_DOCUMENT_H
#define FOLVANE_DOCUMENT_H

#include <folvane/api.h>
#include <folvane/canvas.h>
#include <folvane/font.h>
#include <folvane/image.h>
#include <folvane/outline.h>
#include <folvane/profile.h>
#include <folvane/refcounted.h>
#include <folvane/stream_out.h>

#include <boost/intrusive_ptr.hpp>

namespace kest {

// A page of the document, open between page_start and page_end. Owned by
// the document.
class FOLVANE_API IPage : public INotRefCounted {
public:
    // Links: a rectangle of the page, x, y, width and height in the page's
    // coordinates (from the top-left corner in a top-down document), that
    // a reader follows when it is clicked. No border is drawn. style is
    // accepted and not used (null is fine). Owned by the page; written at
    // finalize, listed in the page last created first. A coordinate that is
    // not a finite number throws err_invalid_value "Invalid argument.".
    // Under PDF/A-1 a rectangle beyond +-32767 throws err_invalid_operation
    // "PDF/A-1 forbids numbers beyond ±32767 (a link rectangle of %)." and
    // a page's 8192nd link "PDF/A-1 forbids arrays of more than 8191
    // elements (a page's links of 8192).".
    //
    // A link that opens uri (UTF-8; non-ASCII characters are written
    // percent-encoded as UTF-8, as a URI must be). Throws err_invalid_value
    // "Null pointer." for a null uri; under PDF/A err_invalid_operation
    // "PDF/A-%1% forbids strings longer than 65535 bytes (a link's URI of %
    // bytes)." for a longer one as written (32767 bytes in PDF/A-2 and 3).
    virtual void annotation_uri(double x, double y, double width, double height, const char* uri,
                                const char* style = nullptr) = 0;
    // A link to the destination of the option string spec, which must name
    // the page (keys as IDocument::destination_define). Throws the errors of
    // destination_define, and err_invalid_value "Required option page not
    // present." without a page; a page index that does not exist fails
    // finalize_doc.
    virtual void annotation_goto(double x, double y, double width, double height,
                                 const char* spec, const char* style = nullptr) = 0;
    // A link to the document's destination id, which may still be only
    // reserved. Throws err_invalid_value "Invalid argument." for an id never
    // handed out.
    virtual void annotation_goto(double x, double y, double width, double height,
                                 int destination, const char* style = nullptr) = 0;
    // The page's canvas, created on the first call; later calls return the
    // same one. It lives until page_end, which writes what was drawn (a page
    // never drawn on gets no content). In a top-down document (doc.topdown)
    // its origin is the top-left corner and y grows downwards.
    virtual ICanvas& canvas() = 0;

protected:
    ~IPage() = default;
};

// A PDF document being written (see the top of this header). Hold it through
// document_ptr.
class FOLVANE_API IDocument : public IRefCounted {
public:
    // Opens a new page of width x height points. Throws err_invalid_value
    // "Invalid argument." when either is not a positive finite number, and
    // err_invalid_operation "A page has been already started." when a page
    // is open. With doc.threads above 1 it first writes the streams the
    // workers finished, and raises an output failure as page_end does.
    virtual void page_start(double width, double height) = 0;
    // Ends the open page: its content is written now, the page object at
    // finalize. Throws err_invalid_operation "No page has been started.
    // Cannot close." without an open page.
    //
    // With doc.threads above 1 the page's content stream (and the objects
    // written after it) reaches the output once a worker has compressed
    // it, at this or a later page_start, page_end or finalize_doc: a failing
    // output (or a failure of the compression or encryption on a worker)
    // then raises its catalogued exception at that later call, never later
    // than finalize_doc, and every later page_end and finalize_doc raise it
    // again, as with one thread. The caller's StreamOut is only ever called
    // from the thread that calls the document.
    virtual void page_end() = 0;
    // Writes everything that waits for the end (page tree, catalog,
    // document information, cross-reference table, trailer), then flushes
    // and closes the output. A page still open is not part of the
    // document. Without ended pages only the file header is written and
    // warning 10213 is reported. Nothing but releasing the document is
    // meaningful afterwards. What only the end can know is checked before
    // anything is written: a destination (of a link, an outline entry,
    // doc.initial_destination or destination_define) whose page does not
    // exist, a reserved destination never defined, an outline entry's
    // destination id never handed out. Such a failure writes nothing and
    // leaves the document open, to be mended and finalized again.
    // Once a write to the output failed (a full
    // disk, a file-size limit, a caller's stream that threw), this and every
    // later page_end raise that first failure again, and the output is not
    // closed: a document that lost bytes never reports success.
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

    // The document's outline (bookmarks), created on the first call and
    // owned by the document.
    virtual IDocumentOutline& outline() = 0;
    // Destinations: a page and a view of it, numbered objects that links
    // and outline entries refer to by id (ids count from 0). The option
    // string has the keys "mode" (XYZ, Fit, FitH, FitV, FitR, FitB, FitBH,
    // FitBV), "page" (the 0-based index of the page in the order pages end;
    // by default the open page, or the next one between pages) and the
    // coordinates the mode takes: "left", "top" and "zoom" (XYZ; a
    // coordinate left out keeps the reader's), "top" (FitH, FitBH), "left"
    // (FitV, FitBV), "left", "bottom", "right" and "top" (FitR, all four
    // required). In a top-down document top and bottom count from the top
    // edge. Throws err_invalid_value "Unrecognized token '%1%'." for an
    // unknown key, "Unrecognized value '%1%'." for a number that does not
    // parse, "Required option %1% not present." for a missing mode or
    // FitR coordinate, "Value of option mode is invalid." for an unknown
    // mode, and "The page %1% referenced from a destination does not
    // exist." for a negative page; under PDF/A-1 err_invalid_operation
    // "PDF/A-1 forbids numbers beyond ±32767 (a destination's coordinate of
    // %)." A page index beyond the last page fails finalize_doc with that
    // message, and so does, in a top-down PDF/A-1 document, a top or bottom
    // that counted from the page's lower edge passes ±32767.
    virtual int destination_define(const char* spec) = 0;
    // A destination to be defined later (for links to pages not yet made).
    // finalize_doc fails with err_invalid_value "The destination %1% not
    // defined." if it never is.
    virtual int destination_reserve() = 0;
    // Defines reserved destination id as destination_define would. Throws
    // err_invalid_value "Invalid argument." for an id never handed out or
    // already defined, and the errors of destination_define.
    virtual void destination_define_reserved(int id, const char* spec) = 0;

    // Color spaces, functions, shadings and patterns. Each load parses a
    // option string and returns a handle that stays valid for the
    // document's life; the objects are written once, when a page or
    // pattern first uses them. Features newer than the document's PDF
    // version throw err_invalid_operation "The feature '%1%' not supported
    // in PDF version 1.%2% (supported from 1.%3%).". Under PDF/A-1 a number
    // of a function, shading or pattern beyond +-32767 (a domain, coords,
    // a matrix, a step or box) throws err_invalid_operation "PDF/A-1
    // forbids numbers beyond ±32767 (%2%)." naming it.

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
    // enc, shaping; keywords standard, bold, italic). shaping ("auto",
    // "all" or "off") overrides the document's text.shaping for this
    // TrueType or OpenType font. The same option string gives the same
    // font. Owned by the document, valid until it is destroyed.
    // Throws err_invalid_value "Error while parsing font spec string." (with
    // the parser's error as cause) and the other font loading errors:
    // "Font size is not specified.", "Cannot find typeface '%1%'.", "Font
    // file not found.", "Unrecognized encoding '%1%'.", and
    // err_invalid_operation "Composite fonts supported since PDF 1.3." for
    // a font file in a code page other than windows-1252 in a PDF 1.2
    // document. Under PDF/A an embedded font whose PostScript name, with the
    // seven bytes of a subset tag when fonts.subset is on, is longer than
    // 127 bytes throws err_invalid_operation "PDF/A-%1% forbids names longer
    // than 127 bytes (a font's name with its subset tag of % bytes).".
    virtual IFont* font_load(const char* spec) = 0;

    // Images (folvane/image.h). A new, empty definition, owned by the
    // document until image_load consumes it.
    virtual IImageDef* image_definition() = 0;
    // Checks the definition, reads a PNG or JPEG file through once (so
    // that damage shows here, not when the image is written), and returns
    // the image, owned by the document; its id follows the images loaded
    // before. The image is written once, when a page first shows it; one
    // never shown is not written. Throws err_invalid_value "Null pointer."
    // for null, err_invalid_operation "Invalid operation." for a
    // definition not pending in this document, err_invalid_value "Image
    // data not specified.", "Cannot recognize the image format.", "Image
    // dimensions not defined.", "Color space not specified.", "Image bits
    // per component not defined.", "An image cannot have a pattern color
    // space.", and "Invalid argument." for raw samples of more than 4 GiB
    // or fewer bytes than their rows need (a file of raw samples is
    // measured when its size can be read); for PNG files err_invalid_input "Supplied stream is not PNG
    // format." and err_operation_failed "Failed to load PNG." caused by
    // what libpng found; for JPEG files err_invalid_input "Supplied stream
    // is not supported JPEG format." and "Corrupted JPEG format."; the
    // file errors (err_io_error). A failed load leaves the document as it
    // was.
    virtual IImage* image_load(IImageDef* definition) = 0;
    // A definition of the file in format (0: detect), loaded at once.
    virtual IImage* image_load_file(const char* file_name, int format = 0) = 0;
    // A new, empty image mask with one reference for the caller.
    virtual image_mask_ptr define_image_mask() = 0;
    // Checks the mask and returns its mask id (from 1); the document keeps
    // a reference. Throws err_invalid_value "Null pointer.", "Image mask
    // dimensions not defined.", "Image mask bits per component not
    // defined.", "Image mask data not specified." and "Invalid argument."
    // for a bit depth PDF has no samples of or fewer bytes than the rows
    // need.
    virtual int register_image_mask(IImageMask* mask) = 0;

    // Attached files (PDF 1.3; PDF/A-3 only among the PDF/A parts): a file
    // carried inside the document, which readers list and save. name (UTF-8)
    // is the file name shown to the reader; names are unique in a document.
    // options: "mime=TYPE" (the MIME type, application/octet-stream by
    // default), "description=TEXT", "mod_date=D:YYYYMMDDHHmmSS..." (a PDF
    // date; by default the file's own time for a path, else the moment of
    // the call unless info.creation_date is off), "relationship=R" (how the
    // file relates to the document, PDF/A-3's AFRelationship: Source, Data,
    // Alternative, Supplement or Unspecified, the default). The file is
    // written at finalize as an embedded file stream with its size, date
    // and MD5 checksum, listed in the catalog's EmbeddedFiles name tree
    // and its /AF array. Throws err_invalid_value "Null pointer." for a null
    // name or data (data may be null when size is 0), "An attached file
    // needs a name." for an empty one, "An attached file of the name '%1%'
    // exists already.", "Unrecognized token '%1%'." and "Unrecognized value
    // '%1%'." for bad options, "'%1%' is not a PDF date."; err_invalid_operation
    // "Attached files require PDF 1.3 or later." and, in PDF/A-1 and 2 or
    // under PDF/A-3 for a MIME type longer than 127 bytes or a name or
    // description longer than 32767 bytes as written, "PDF/A-%1% forbids
    // %2%.". A failed call leaves the document as it was.
    //
    // The size bytes at data, copied now.
    virtual void attach_file(const char* name, const void* data, std::size_t size,
                             const char* options = nullptr) = 0;
    // The file at path, read now once for its size and checksum and again
    // while it is written at finalize, never held in memory whole. Throws
    // the file errors (err_io_error); a file that changed in between fails
    // finalize_doc with err_io_error "The attached file '%1%' changed after
    // it was attached.".
    virtual void attach_file_path(const char* name, const char* path,
                                  const char* options = nullptr) = 0;
    // A Factur-X (ZUGFeRD 2) invoice: the CII XML of size bytes attached as
    // factur-x.xml (xrechnung.xml for the XRECHNUNG profile) with MIME type
    // text/xml and the relationship of its profile (Data for MINIMUM and
    // BASIC WL, Alternative for the others), and the Factur-X properties
    // and their extension schema in the XMP metadata. options:
    // "profile=P" (MINIMUM, BASIC WL, BASIC, EN 16931 (the default),
    // EXTENDED, XRECHNUNG), "version=V" (of the Factur-X schema, "1.0"),
    // "description=TEXT", "mod_date=..." as attach_file. Once per document.
    // Throws err_invalid_operation "A Factur-X invoice requires PDF/A-3
    // (doc.pdfa 3b or 3u)." outside PDF/A-3 and "Invalid operation." for a
    // second invoice, err_invalid_value "Unrecognized value '%1%'." for an
    // unknown profile, and the errors of attach_file.
    virtual void attach_facturx(const void* xml, std::size_t size,
                                const char* options = nullptr) = 0;
};

// A counted reference to a document; the last one destroys it.
typedef boost::intrusive_ptr<IDocument> document_ptr;

// Creates a document written to a new file (created or truncated); profile
// may be null for the defaults. The document takes its own copy of the
// profile and leaves the caller's unchanged: later changes to it do not
// reach the document, and threads may share one profile for their
// documents as long as none changes it meanwhile. The file takes only the
// room its bytes need; a FIFO, a device such as /dev/null or /dev/stdout is
// written in sequence. Throws
// err_io_error when the file cannot be created, err_invalid_value for a bad
// option (doc.version outside 2..6, a non-integer flag; "Unknown value '%2%'
// for profile option '%1%'." for a doc.page_layout or doc.page_mode that is
// not a PDF name, "Unrecognized token '%1%'." for an unknown word in
// doc.viewer_preferences, and the errors of destination_define for
// doc.initial_destination).
// With doc.encryption "standard" (RC4) or "aes-128" (AES, PDF 1.6 only:
// err_invalid_operation below it) the document is encrypted with the
// passwords stdsh.pwd_user and stdsh.pwd_owner and the permissions withheld
// in stdsh.permissions; another non-empty value, or a permission word that
// is not one, throws err_invalid_value, and a password character without a
// PDFDocEncoding byte err_invalid_input. Nothing is written then.
// doc.tagged=1 (or doc.pdfua=1, or doc.pdfa "2a" or "3a") makes a tagged
// document (ICanvas::tag_open), PDF 1.4 and later (err_invalid_operation
// below); doc.pdfua=1 also throws err_invalid_value "PDF/UA: the document
// needs a title (info.title)." without info.title, and doc.pdfua other than
// 0 and 1 "Value of option doc.pdfua is out of range.".
// doc.output_intent outside PDF/A writes the output intent of that profile
// and needs PDF 1.4: a doc.version pinned below throws err_invalid_operation
// "The feature 'output intents' not supported in PDF version 1.%2%
// (supported from 1.4).". Under doc.pdfa an info.* text longer than a
// string may be (65535 bytes as written in PDF/A-1, 32767 in PDF/A-2 and
// 3) throws err_invalid_operation "PDF/A-%1% forbids strings longer than
// %n bytes (info.title of % bytes).".
FOLVANE_API document_ptr create_file(const char* file_name, IProfile* profile = nullptr);

// As create_file, written to the caller's stream, which receives blocks of
// at most 4096 bytes (larger single writes pass whole) and is closed by
// finalize_doc. The document holds a reference to the stream.
FOLVANE_API document_ptr create_stream(StreamOut* stream, IProfile* profile = nullptr);

// The library version, (major << 16) | (minor << 8) | patch: 0x10400.
FOLVANE_API int version();

}  // namespace kest

#endif
