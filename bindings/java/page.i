// Page: the open page of a document, owned by it.
FOLVANE_OWNED_CLASS(kest::IPage, Page, page)
// The open page, valid until it ends.
FOLVANE_OWNED_RESULT(kest::IPage, Page, swigDocument().swigPagesEnded())

%typemap(javaclassmodifiers) kest::IPage %{
/**
 * The open page of a document ({@link Document#page()}), between
 * {@code page_start} and {@code page_end}. Owned by the document; after
 * {@code page_end} it and its canvas raise {@link IllegalStateException}.
 */
public class%}

// Javadoc from the contracts of folvane/document.h.
%javamethodmodifiers kest::IPage::annotation_uri "
  /**
   * A link over the rectangle (page coordinates) that opens uri; non-ASCII
   * characters are written percent-encoded. style is accepted and not used (null is fine).
   * @throws FolvaneException \"Null pointer.\" for a null uri, \"Invalid argument.\" for a
   *     coordinate that is not a finite number
   */
  public";
%javamethodmodifiers kest::IPage::annotation_goto(double, double, double, double, const char*, const char*) "
  /**
   * A link over the rectangle to the destination of an option string that names the
   * page (keys as {@link Document#destination_define}).
   * @throws FolvaneException \"Required option page not present.\" without a page, and
   *     the errors of destination_define
   */
  public";
%javamethodmodifiers kest::IPage::annotation_goto(double, double, double, double, const char*) "
  /**
   * A link over the rectangle to the destination of an option string that names the
   * page (keys as {@link Document#destination_define}).
   * @throws FolvaneException \"Required option page not present.\" without a page, and
   *     the errors of destination_define
   */
  public";
%javamethodmodifiers kest::IPage::annotation_goto(double, double, double, double, unsigned, const char*) "
  /**
   * A link over the rectangle to the document's destination id, which may still be
   * only reserved.
   * @throws FolvaneException \"Invalid argument.\" for an id never handed out
   */
  public";
%javamethodmodifiers kest::IPage::annotation_goto(double, double, double, double, unsigned) "
  /**
   * A link over the rectangle to the document's destination id, which may still be
   * only reserved.
   * @throws FolvaneException \"Invalid argument.\" for an id never handed out
   */
  public";

namespace kest {
%rename(Page) IPage;
class IPage {
public:
    void annotation_uri(double x, double y, double width, double height, const char* uri,
                        const char* style = nullptr);
    void annotation_goto(double x, double y, double width, double height, const char* spec,
                         const char* style = nullptr);
    void annotation_goto(double x, double y, double width, double height,
                         unsigned destination, const char* style = nullptr);
    kest::ICanvas& canvas();
};
}  // namespace kest
