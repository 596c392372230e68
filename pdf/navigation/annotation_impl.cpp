/*
 * Builds link annotations and writes them as PDF dictionaries. The public factories first make the
 * object that says what the link does, then pass it to create, which turns x, y, width and height
 * into the two corners the annotation keeps. At output, on_output writes the shared entries and
 * lets that object add its own inside the same dictionary.
 */
#include "pdf/navigation/annotation_impl.h"

#include "foundation/exec_context.h"
#include "foundation/messages.h"
#include "foundation/text_encoding.h"
#include "pdf/navigation/annotation_goto.h"
#include "pdf/navigation/annotation_uri.h"
#include "pdf/objects/pdfa_conformance.h"

#include <cmath>

namespace kest {
namespace pdf {

AnnotationImpl::AnnotationImpl(IDocServices& doc, double x1, double y1, double x2, double y2,
                               std::unique_ptr<IAnnotationType> type)
    : IndirectObjectImpl(doc), rect_{x1, y1, x2, y2}, type_(std::move(type))
{
}

std::unique_ptr<AnnotationImpl> AnnotationImpl::create(IDocServices& doc, double page_height,
                                                       double x, double y, double width,
                                                       double height,
                                                       std::unique_ptr<IAnnotationType> type)
{
    // A number the token writer cannot write would leave a rectangle that
    // readers refuse.
    for (double v : {x, y, width, height, x + width, y + height})
        if (!std::isfinite(v))
            throw exception_invalid_value(msg_invalid_argument());
    // In a top-down document y is the rectangle's upper edge, counted from the top of the page. On
    // a page 800 high, y 100 and height 20 give 680 as the lower edge, and the corners run from
    // 680 to 700.
    if (doc.topdown())
        y = page_height - y - height;
    // The limit is applied to the corners after the turn, because these are the numbers that reach
    // the file, not the caller's width and height.
    const double rect[4] = {x, y, x + width, y + height};
    doc.pdfa().limit_reals(rect, 4, "a link rectangle");
    return std::unique_ptr<AnnotationImpl>(
        new AnnotationImpl(doc, x, y, x + width, y + height, std::move(type)));
}

std::unique_ptr<AnnotationImpl> AnnotationImpl::create_uri(IDocServices& doc, double page_height,
                                                           double x, double y, double width,
                                                           double height, const char* uri)
{
    // Has to come before AnnotationURI is built, since its constructor takes the length of the
    // string.
    if (!uri)
        throw exception_invalid_value(msg_null_pointer());
    std::unique_ptr<AnnotationURI> action(
        new AnnotationURI(uri, kstd::text_encoding(doc.exec_context().config())));
    // The length that counts is the encoded one: a character of two UTF-8 bytes takes six here, as
    // each byte becomes "%XX".
    doc.pdfa().limit_string(action->uri().size(), "a link's URI");
    return create(doc, page_height, x, y, width, height, std::move(action));
}

std::unique_ptr<AnnotationImpl> AnnotationImpl::create_goto(IDocServices& doc, double page_height,
                                                            double x, double y, double width,
                                                            double height, const char* spec)
{
    // The string names the page itself: a link has no page to default to.
    std::unique_ptr<DestinationDef> dest(new DestinationDef(doc, spec));
    // Finds what is wrong in the string itself. Whether the page exists is left to check(), which
    // reaches check_page() through the type, so a link may name a page that is added later.
    dest->check();
    return create(doc, page_height, x, y, width, height,
                  std::unique_ptr<IAnnotationType>(new AnnotationGoto(std::move(dest))));
}

std::unique_ptr<AnnotationImpl> AnnotationImpl::create_goto(IDocServices& doc, double page_height,
                                                            double x, double y, double width,
                                                            double height, int destination)
{
    // Only the object reference is kept, not the page, so target_page() stays -1 for such a link.
    object_ref dest = doc.destination_ref(destination);
    return create(doc, page_height, x, y, width, height,
                  std::unique_ptr<IAnnotationType>(new AnnotationIndirectGoto(dest)));
}

void AnnotationImpl::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Annot");
    b.name("Rect");
    b.rectangle(rect_[0], rect_[1], rect_[2], rect_[3]);
    // No border (PDF Reference, 8.4.3, border styles).
    b.name("BS");
    b.dict_start();
    b.name("W");
    b.space();
    b.integer(0);
    b.dict_end();
    if (!contents_.empty()) {
        b.name("Contents");
        b.text_string(contents_.data(), contents_.size(), true);
    }
    // 0 is a usable key, so -1 marks the absent one.
    if (struct_parent_ != -1) {
        b.name("StructParent");
        b.space();
        b.integer(struct_parent_);
    }
    // The dictionary is still open here: the type must close whatever it opens itself and leave
    // the outer dict_end to this method.
    type_->write_entries(fmt);
    // PDF/A: every annotation is printed (ISO 19005-1, 6.5.3); the flag
    // changes nothing on screen. Outside PDF/A the reader's default holds.
    if (doc().pdfa().on()) {
        b.name("F");
        b.space();
        b.integer(4);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
