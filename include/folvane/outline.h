// The document outline (bookmarks): built by a flat sequence of calls,
// recorded while the document is made and written as the outline tree at
// finalize. Every entry is closed when the document opens.
#ifndef FOLVANE_OUTLINE_H
#define FOLVANE_OUTLINE_H

#include <folvane/api.h>
#include <folvane/refcounted.h>

namespace kest {

// Style flags of outline entries (IDocumentOutline::style), combined with |.
constexpr int outline_plain = 0;
constexpr int outline_italic = 1;
constexpr int outline_bold = 2;

// Reached by IDocument::outline; owned by the document, valid until it is
// destroyed. A call that fails records nothing.
class FOLVANE_API IDocumentOutline : public INotRefCounted {
public:
    // An entry (title in UTF-8, null for the empty title) that shows the
    // top of the open page. Throws err_invalid_operation "Cannot create an
    // outline entry outside a page definition." without an open page.
    virtual void item(const char* title) = 0;
    // An entry that shows the destination of the option string spec (as
    // IDocument::destination_define; the page defaults to the open page, or
    // to the next one between pages). Throws the destination errors of
    // destination_define; a page index that does not exist fails
    // finalize_doc.
    virtual void item(const char* title, const char* spec) = 0;
    // An entry that shows the document's destination id (from
    // destination_define or destination_reserve). An id never handed out
    // fails finalize_doc with err_invalid_value "Invalid argument.".
    virtual void item(const char* title, int destination) = 0;
    // The entries that follow become children of the last entry. Throws
    // err_invalid_operation "Invalid operation." before any entry. A level
    // left without entries is dropped.
    virtual void level_down() = 0;
    // Back to the level of the parent. Throws err_invalid_operation
    // "Invalid operation." at the top level.
    virtual void level_up() = 0;
    // The color of the entries that follow, components 0..1 (PDF 1.4).
    // Throws err_invalid_operation "The feature 'outline item color' not
    // supported in PDF version 1.%2% (supported from 1.4)." below PDF 1.4,
    // err_invalid_value "Invalid argument." for a component outside 0..1.
    virtual void color(double red, double green, double blue) = 0;
    // The style of the entries that follow: 1 italic, 2 bold, 3 both, 0
    // plain (PDF 1.4; throws as color, naming 'outline item style'). Throws
    // err_invalid_value "Invalid argument." for any other value.
    virtual void style(int flags) = 0;
    // Saves and restores the color and style (nothing below PDF 1.4).
    // state_restore throws err_invalid_operation "Invalid operation." when
    // nothing was saved.
    virtual void state_save() = 0;
    virtual void state_restore() = 0;

protected:
    ~IDocumentOutline() = default;
};

}  // namespace kest

#endif
