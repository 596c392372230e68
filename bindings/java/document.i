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
%typemap(javacode) boost::intrusive_ptr<kest::IDocument> %{
  /** Releases the native document and everything it owns. */
  @Override
  public void close() { delete(); }

  /** Whether {@link #close()} has released the native document. */
  public boolean isClosed() { return swigCPtr == 0; }

  Document swigDocument() { return this; }

  private void swigCheck() {
    if (swigCPtr == 0)
      throw new IllegalStateException("The document has been closed.");
  }
%}

%apply (const int* IDS, unsigned COUNT) { (const int* functions, unsigned count) };
%apply const int* IDS { const int* functions };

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
    kest::IFont* font_load(const char* spec);
    unsigned function_2_load(const char* spec);
    unsigned function_3_load(const char* spec, const int* functions, unsigned count);
    unsigned function_4_load(const char* spec);
    unsigned tiling_pattern_load(const char* spec, kest::ICanvas* canvas);
    unsigned shading_pattern_load(const char* spec, unsigned color_space, unsigned function);
    unsigned shading_pattern_load(const char* spec, unsigned color_space, const int* functions,
                                  unsigned count);
    int version() const;
    kest::ICanvas& canvas_create();
};
}  // namespace kest

%template(Document) boost::intrusive_ptr<kest::IDocument>;
