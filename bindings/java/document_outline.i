// DocumentOutline: the document's bookmarks, owned by the document.
FOLVANE_OWNED_CLASS(kest::IDocumentOutline, DocumentOutline, outline)
FOLVANE_OWNED_RESULT(kest::IDocumentOutline, DocumentOutline, -1)

%typemap(javaclassmodifiers) kest::IDocumentOutline %{
/**
 * The outline (bookmarks) of a document, from {@link Document#outline()}:
 * built by a flat sequence of calls while the document is made and written
 * as the outline tree at finalize. Every entry is closed when the document
 * opens; a call that fails records nothing. The document owns the outline;
 * once it is closed every method raises {@link IllegalStateException}.
 */
public class%}

// Javadoc from the contracts of folvane/outline.h.
%javamethodmodifiers kest::IDocumentOutline::item(const char*) "
  /**
   * An entry (null for the empty title) that shows the top of the open page.
   * @throws FolvaneException \"Cannot create an outline entry outside a page
   *     definition.\" without an open page
   */
  public";
%javamethodmodifiers kest::IDocumentOutline::item(const char*, const char*) "
  /**
   * An entry that shows the destination of the option string spec (as
   * {@link Document#destination_define}; the page defaults to the open page, or to the
   * next one between pages).
   * @throws FolvaneException the destination errors of destination_define
   */
  public";
%javamethodmodifiers kest::IDocumentOutline::item(const char*, unsigned) "
  /**
   * An entry that shows the document's destination id (from destination_define or
   * destination_reserve); an id never handed out fails finalize_doc.
   */
  public";
%javamethodmodifiers kest::IDocumentOutline::level_down "
  /**
   * The entries that follow become children of the last entry.
   * @throws FolvaneException \"Invalid operation.\" before any entry
   */
  public";
%javamethodmodifiers kest::IDocumentOutline::level_up "
  /**
   * Back to the level of the parent.
   * @throws FolvaneException \"Invalid operation.\" at the top level
   */
  public";
%javamethodmodifiers kest::IDocumentOutline::color "
  /**
   * The color of the entries that follow, components 0..1 (PDF 1.4).
   * @throws FolvaneException below PDF 1.4, or \"Invalid argument.\" outside 0..1
   */
  public";
%javamethodmodifiers kest::IDocumentOutline::style "
  /**
   * The style of the entries that follow: 1 italic, 2 bold, 3 both, 0 plain (PDF 1.4).
   */
  public";
%javamethodmodifiers kest::IDocumentOutline::state_restore "
  /**
   * Restores the color and style of the matching state_save.
   * @throws FolvaneException \"Invalid operation.\" when nothing was saved
   */
  public";

namespace kest {
%rename(DocumentOutline) IDocumentOutline;
class IDocumentOutline {
public:
    void item(const char* title);
    void item(const char* title, const char* spec);
    void item(const char* title, unsigned destination);
    void level_down();
    void level_up();
    void color(double red, double green, double blue);
    void style(int flags);
    void state_save();
    void state_restore();
};
}  // namespace kest
