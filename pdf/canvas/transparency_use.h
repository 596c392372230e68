// Whether a content stream paints with transparency, for the page that
// then needs a transparency group of its own (ISO 19005-2, 6.2.10.3).
#ifndef FOLVANE_PDF_CANVAS_TRANSPARENCY_USE_H
#define FOLVANE_PDF_CANVAS_TRANSPARENCY_USE_H

namespace kest {
namespace pdf {

class IDocServices;
class ResourceList;

// True when the resources of a content stream hold an ExtGState of an
// alpha below 1, an image with a soft mask, or a tiling pattern whose cell
// does.
bool uses_transparency(IDocServices& doc, const ResourceList& list);

}  // namespace pdf
}  // namespace kest

#endif
