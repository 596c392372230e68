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

namespace kest {
%rename(Page) IPage;
class IPage {
public:
    kest::ICanvas& canvas();
};
}  // namespace kest
