// DestinationDef: a page and a view of it, the explicit destination arrays
// of the PDF Reference (8.2.1): XYZ, Fit, FitH, FitV, FitR, FitB, FitBH,
// FitBV. Described by an option string of the keys left, top, zoom, page,
// mode, right and bottom; the library may override page and the XYZ view.
// Everything the string can get wrong is found by check(), which the
// creating calls run; only the page index waits for the writing, since
// pages may be added after the destination.
#ifndef FOLVANE_PDF_NAVIGATION_DESTINATION_DEF_H
#define FOLVANE_PDF_NAVIGATION_DESTINATION_DEF_H

#include "pdf/objects/indirect_object.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kest {
namespace pdf {

class DestinationDef : public IDirectObject {
public:
    // Key ids, also the positions of the values.
    enum key { key_left = 0, key_top, key_zoom, key_page, key_mode, key_right, key_bottom };
    enum { key_count = 7 };
    // The value of a coordinate the caller leaves open (written as null).
    static const double not_given;

    // Parses spec (null: the empty text). Throws err_invalid_value
    // "Unrecognized token '%1%'." for an unknown key or a bare word, and
    // "Unrecognized value '%1%'." for a number that does not parse.
    DestinationDef(IDocServices& doc, const char* spec);
    // No string: page and mode come from the setters below.
    explicit DestinationDef(IDocServices& doc);
    DestinationDef(const DestinationDef&) = default;

    // The last string parsed and what it gave: books define destination
    // after destination with the same string (the page is the open one),
    // and parsing costs more than the rest of a destination together.
    class ParseCache {
    public:
        // A copy of what spec gives, parsed when it differs from the last.
        DestinationDef parse(IDocServices& doc, const char* spec);

    private:
        std::string text_;
        std::unique_ptr<DestinationDef> last_;
    };

    // When not forced and the string gives a page, nothing changes;
    // otherwise the page becomes page.
    void set_default_page(int page, bool force);
    // Mode XYZ with those of left, top and zoom that are not not_given.
    void set_xyz(double left, double top, double zoom);

    // What can be checked before the pages exist: page and mode given, the
    // mode known, the four keys of FitR given, the page not negative.
    // Throws err_invalid_value "Required option %1% not present.", "Value
    // of option %1% is invalid." (mode) or "The page %1% referenced from a
    // destination does not exist.".
    void check() const;
    // check() and the page index against the ended pages.
    void check_page() const;

    // The destination array; throws as check_page.
    void write(ObjFmt& fmt) override;

    int page() const { return page_; }

private:
    bool given(int k) const { return (given_ & (1u << k)) != 0; }
    // Throws under PDF/A-1 for a value beyond +-32767.
    void set(int k, double v);
    // page_height: the height to turn top and bottom over with, in a
    // top-down document; null otherwise.
    void write_value(ObjFmtBasic& b, int k, const double* page_height) const;

    IDocServices& doc_;
    // The coordinates by key id (page and mode have their own fields).
    double values_[key_count] = {};
    std::uint8_t given_ = 0;
    // The mode's index, -1 for a text that names no mode.
    std::int8_t mode_ = -1;
    int page_ = 0;
};

}  // namespace pdf
}  // namespace kest

#endif
