// Document: a PDF document being written, a counted holder.
FOLVANE_DEREF(kest::IDocument)

%typemap(javaclassmodifiers) boost::intrusive_ptr<kest::IDocument> %{
/**
 * A PDF document being written, created by {@code folvane.create_file} or
 * {@code folvane.create_stream}: start and end pages, draw on each page's
 * canvas, and call {@link #finalize_doc()} to write what waits for the end
 * (page tree, catalog, fonts, cross-reference table) and close the output.
 *
 * <p>The document owns everything it hands out (pages, canvases, fonts);
 * {@link #close()} releases the native document and with it all of them,
 * after which they, and this object, raise {@link IllegalStateException}.
 * Closing without {@code finalize_doc} leaves an incomplete output.
 * Failures raise {@link FolvaneException}; a document is used by one
 * thread at a time.
 */
public class%}

%typemap(javainterfaces) boost::intrusive_ptr<kest::IDocument> "AutoCloseable"
// Closing may come from any thread, also while a call on the document (or
// on what it handed out) runs in another: every call counts itself in
// flight (swigEnterCall, swigLeaveCall), close() marks the document closed
// at once, so that later calls raise IllegalStateException, and the native
// document is released by whichever of close() and the last call in flight
// comes last. Two atomic additions a call, no lock.
%typemap(javadestruct, methodname="delete", methodmodifiers="public") boost::intrusive_ptr<kest::IDocument> {
    long seen;
    do {
      seen = swigCalls.get();
      if ((seen & SWIG_CLOSED) != 0)
        return;
    } while (!swigCalls.compareAndSet(seen, seen | SWIG_CLOSED));
    swigReleaseWhenIdle();
  }

%typemap(javacode) boost::intrusive_ptr<kest::IDocument> %{
  /**
   * Releases the native document and everything it owns. May be called from
   * any thread: calls begun before it finish first (the native document is
   * released when the last of them returns), calls after it raise
   * {@link IllegalStateException}.
   */
  @Override
  public void close() { delete(); }

  /** Whether {@link #close()} has been called (or the native document released). */
  public boolean isClosed() { return (swigCalls.get() & SWIG_CLOSED) != 0 || swigCPtr == 0; }

  // The calls in flight, and the flags of a closed and a released document.
  private static final long SWIG_CLOSED = 1L << 62;
  private static final long SWIG_RELEASED = 1L << 61;
  private final java.util.concurrent.atomic.AtomicLong swigCalls =
      new java.util.concurrent.atomic.AtomicLong();

  void swigEnterCall(String closed) {
    if ((swigCalls.incrementAndGet() & SWIG_CLOSED) != 0) {
      swigLeaveCall();
      throw new IllegalStateException(closed);
    }
  }

  void swigLeaveCall() {
    if (swigCalls.decrementAndGet() == SWIG_CLOSED)
      swigReleaseWhenIdle();
  }

  // Releases the native document once closed with no call in flight;
  // exactly one caller does.
  private void swigReleaseWhenIdle() {
    if (!swigCalls.compareAndSet(SWIG_CLOSED, SWIG_CLOSED | SWIG_RELEASED))
      return;
    synchronized (this) {
      if (swigCPtr != 0) {
        if (swigCMemOwn) {
          swigCMemOwn = false;
          folvaneJNI.delete_Document(swigCPtr);
        }
        swigCPtr = 0;
      }
    }
  }

  private void swigEnter() {
    if (swigCPtr == 0)
      throw new IllegalStateException("The document has been closed.");
    swigEnterCall("The document has been closed.");
  }

  private void swigLeave() { swigLeaveCall(); }

  Document swigDocument() { return this; }

  // Pages ended (and finalize): what a page and its canvas are valid for.
  private long swigPagesEnded;

  long swigPagesEnded() { return swigPagesEnded; }

  // A free canvas (canvas_create) lives as long as the document.
  long swigPageGeneration() { return -1; }

  private void swigCheck() {
    if (swigCPtr == 0)
      throw new IllegalStateException("The document has been closed.");
  }
%}

// Ending a page (or the document) ends the life of the page's objects.
%typemap(javaout) void page_end, void finalize_doc {
    swigEnter();
    try {
      $jnicall;
      ++swigPagesEnded;
    } finally {
      swigLeave();
    }
  }

// A successful image_load consumes the definition.
%typemap(javaout) kest::IImage* image_load {
    swigEnter();
    long cPtr;
    try {
      cPtr = $jnicall;
      definition.swigConsume();
    } finally {
      swigLeave();
    }
    return (cPtr == 0) ? null : new Image(cPtr, false).swigOwnedBy(swigDocument(), -1);
  }

%apply kest::IImageMask* MASK { kest::IImageMask* mask };

// Attached files: the bytes as a byte[], copied by the call.
%apply (const std::uint8_t* ARRAY, unsigned COUNT) { (const std::uint8_t* bytes, unsigned length) };
%apply const std::uint8_t* ARRAY { const std::uint8_t* bytes };

%apply (const int* IDS, unsigned COUNT) { (const int* functions, unsigned count) };
%apply const int* IDS { const int* functions };


// Javadoc from the contracts of folvane/document.h.
%javamethodmodifiers kest::IDocument::page_start "
  /**
   * Opens a new page of width x height points.
   * @throws FolvaneException \"A page has been already started.\" when a page is open
   */
  public";
%javamethodmodifiers kest::IDocument::page_end "
  /**
   * Ends the open page: its content is written now.
   * @throws FolvaneException \"No page has been started. Cannot close.\" without one
   */
  public";
%javamethodmodifiers kest::IDocument::finalize_doc "
  /**
   * Writes what waits for the end (page tree, catalog, fonts,
   * document information, cross-reference table, trailer), then flushes and closes the
   * output. A page still open is not part of the document. Only {@link #close()} is
   * meaningful afterwards.
   */
  public";
%javamethodmodifiers kest::IDocument::page "
  /**
   * The open page, owned by the document.
   * @throws FolvaneException \"Invalid operation.\" without one
   */
  public";
%javamethodmodifiers kest::IDocument::page_number "
  /**
   * The number of ended pages; while a page is open, its 0-based index.
   */
  public";
%javamethodmodifiers kest::IDocument::version "
  /**
   * The PDF minor version written (2..6).
   */
  public";
%javamethodmodifiers kest::IDocument::canvas_create "
  /**
   * A canvas bound to no page, owned by the document, for the cell of a
   * tiling pattern ({@link #tiling_pattern_load}).
   */
  public";
%javamethodmodifiers kest::IDocument::font_load "
  /**
   * The font of an option string such as \"standard;name=Helvetica;size=12\"
   * or \"file=/path/font.ttf;size=10;enc=utf-8\"; the same string gives the same font.
   * Owned by the document.
   * @throws FolvaneException \"Error while parsing font spec string.\", \"Cannot find
   *     typeface '...'.\", \"Font file not found.\" and the other font loading errors
   */
  public";
%javamethodmodifiers kest::IDocument::outline "
  /**
   * The outline (bookmarks), created on the first call, owned by the document.
   */
  public";
%javamethodmodifiers kest::IDocument::destination_define "
  /**
   * A destination (ids count from 0) of the option string: \"mode\" (XYZ, Fit, FitH,
   * FitV, FitR, FitB, FitBH, FitBV), \"page\" (0-based, in the order pages end; by
   * default the open page, or the next one between pages) and the coordinates the mode
   * takes (\"left\", \"top\", \"zoom\", \"bottom\", \"right\"). A page beyond the last
   * fails finalize_doc.
   * @throws FolvaneException \"Unrecognized token '...'.\", \"Unrecognized value '...'.\",
   *     \"Required option ... not present.\", \"Value of option mode is invalid.\"
   */
  public";
%javamethodmodifiers kest::IDocument::destination_reserve "
  /**
   * A destination to be defined later with destination_define_reserved; finalize_doc
   * fails with \"The destination ... not defined.\" if it never is.
   */
  public";
%javamethodmodifiers kest::IDocument::destination_define_reserved "
  /**
   * Defines a reserved destination as destination_define would.
   * @throws FolvaneException \"Invalid argument.\" for an id never handed out or already
   *     defined, and the errors of destination_define
   */
  public";
%javamethodmodifiers kest::IDocument::attach_file "
  /**
   * Attaches a file of the first length bytes (copied) under name, the file name readers show
   * (PDF 1.3; in PDF/A only PDF/A-3). options: \"mime=TYPE\", \"description=TEXT\",
   * \"mod_date=D:...\", \"relationship=R\" (Source, Data, Alternative, Supplement,
   * Unspecified); null for none.
   * @throws FolvaneException \"An attached file needs a name.\", \"An attached file of
   *     the name '%1%' exists already.\", \"Unrecognized token '%1%'.\", \"Unrecognized
   *     value '%1%'.\", \"Attached files require PDF 1.3 or later.\", and \"PDF/A-%1%
   *     forbids %2%.\" in PDF/A-1 and 2
   */
  public";
%javamethodmodifiers kest::IDocument::attach_file_path "
  /**
   * Attaches the file at path, read now for its size and checksum and again while it is
   * written at finalize; options as attach_file.
   * @throws FolvaneException the errors of attach_file and the file errors; finalize_doc
   *     throws \"The attached file '%1%' changed after it was attached.\" for a file changed
   *     in between
   */
  public";
%javamethodmodifiers kest::IDocument::attach_facturx "
  /**
   * Attaches a Factur-X (ZUGFeRD 2) invoice's CII XML as factur-x.xml (xrechnung.xml for
   * XRECHNUNG) with the Factur-X XMP metadata. options: \"profile=P\" (MINIMUM, BASIC WL,
   * BASIC, EN 16931, EXTENDED, XRECHNUNG), \"version=V\", \"description=TEXT\",
   * \"mod_date=D:...\"; null for EN 16931.
   * @throws FolvaneException \"A Factur-X invoice requires PDF/A-3 (doc.pdfa 3b or 3u).\",
   *     \"Unrecognized value '%1%'.\" for an unknown profile, and the errors of attach_file
   */
  public";
%javamethodmodifiers kest::IDocument::image_definition "
  /**
   * A new, empty image definition, owned by the document until image_load consumes it.
   */
  public";
%javamethodmodifiers kest::IDocument::image_load "
  /**
   * Checks the definition, reads a PNG or JPEG file through once, and returns the
   * image, owned by the document. A failed load leaves the document and the definition as
   * they were; after a successful one the definition is no longer usable.
   * @throws FolvaneException \"Image data not specified.\", \"Cannot recognize the image
   *     format.\", \"Image dimensions not defined.\", \"Color space not specified.\",
   *     \"Invalid argument.\" for raw samples fewer than their rows need, the PNG and JPEG
   *     reading errors and the file errors
   */
  public";
%javamethodmodifiers kest::IDocument::image_load_file "
  /**
   * The image of a file in format (0 or left out: detect PNG or JPEG), loaded at once.
   */
  public";
%javamethodmodifiers kest::IDocument::define_image_mask "
  /**
   * A new, empty image mask; close it when done (a registered mask stays in the
   * document).
   */
  public";
%javamethodmodifiers kest::IDocument::register_image_mask "
  /**
   * Checks the mask and returns its mask id (from 1); the document keeps a reference.
   * @throws FolvaneException \"Image mask dimensions not defined.\", \"Image mask bits per
   *     component not defined.\", \"Image mask data not specified.\", \"Invalid
   *     argument.\" for samples fewer than the rows need
   */
  public";
%javamethodmodifiers kest::IDocument::color_space_load "
  /**
   * A color space handle: \"rgb\", \"cmyk\", \"gray\" (1, 2, 4), \"srgb\",
   * \"adobe-rgb\", \"icc; components=N; profile=FILE\", \"calgray\", \"calrgb\", \"cielab\", or
   * any of them with \"palette=...\" for an Indexed space.
   * @throws FolvaneException \"Invalid color space specification.\" for bad values
   */
  public";
%javamethodmodifiers kest::IDocument::function_2_load "
  /**
   * A type 2 function (PDF 1.3): \"c0=..; c1=..; exponent=N; domain=..\".
   * @throws FolvaneException \"Invalid function specification.\" caused by what was wrong
   */
  public";
%javamethodmodifiers kest::IDocument::function_3_load "
  /**
   * A stitching function (PDF 1.3) of count functions (at least 2)
   * with \"bounds=..; encode=..; domain=..\". A count larger than the array raises
   * IllegalArgumentException.
   */
  public";
%javamethodmodifiers kest::IDocument::function_4_load "
  /**
   * A type 4 function (PDF 1.3): \"domain=..; range=..; func={...}\".
   */
  public";
%javamethodmodifiers kest::IDocument::tiling_pattern_load "
  /**
   * A tiling pattern whose cell is what canvas (from {@link
   * #canvas_create}) holds: \"step=XSTEP,YSTEP\" with optional \"bbox=..\", \"matrix=..\".
   */
  public";
%javamethodmodifiers kest::IDocument::shading_pattern_load "
  /**
   * A shading pattern (PDF 1.3) over a color space with one
   * function or an array of them: \"function\", \"axial; coords=x0,y0,x1,y1\" or \"radial;
   * coords=x0,y0,r0,x1,y1,r1\", with \"extend=a,b\", \"domain=..\", \"bbox=..\".
   */
  public";

namespace kest {
%rename("$ignore", fullname=1) IDocument;
class IDocument {
public:
    unsigned color_space_load(const char* spec);
    void page_start(double width, double height);
    void page_end();
    void finalize_doc();
    kest::IPage& page();
    int page_number() const;
    kest::IDocumentOutline& outline();
    kest::IFont* font_load(const char* spec);
    unsigned destination_reserve();
    void destination_define_reserved(unsigned id, const char* spec);
    unsigned destination_define(const char* spec);
    kest::IImageDef* image_definition();
    kest::IImage* image_load(kest::IImageDef* definition);
    kest::IImage* image_load_file(const char* path, int format = 0);
    unsigned function_2_load(const char* spec);
    unsigned function_3_load(const char* spec, const int* functions, unsigned count);
    unsigned function_4_load(const char* spec);
    unsigned tiling_pattern_load(const char* spec, kest::ICanvas* canvas);
    unsigned shading_pattern_load(const char* spec, unsigned color_space, unsigned function);
    unsigned shading_pattern_load(const char* spec, unsigned color_space, const int* functions,
                                  unsigned count);
    int version() const;
    kest::ICanvas& canvas_create();
    boost::intrusive_ptr<kest::IImageMask> define_image_mask();
    unsigned register_image_mask(kest::IImageMask* mask);
    void attach_file(const char* name, const std::uint8_t* bytes, unsigned length,
                     const char* options);
    void attach_file_path(const char* name, const char* path, const char* options);
    void attach_facturx(const std::uint8_t* bytes, unsigned length, const char* options);
};
}  // namespace kest

%template(Document) boost::intrusive_ptr<kest::IDocument>;
