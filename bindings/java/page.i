// Page: the open page of a document, owned by it.
FOLVANE_OWNED_CLASS(kest::IPage, Page, page)

%typemap(javaclassmodifiers) kest::IPage %{
/**
 * The open page of a document ({@link Document#page()}), between
 * {@code page_start} and {@code page_end}. Owned by the document.
 */
public class%}

namespace kest {
%rename(Page) IPage;
class IPage {
public:
    kest::ICanvas& canvas();
};
}  // namespace kest
