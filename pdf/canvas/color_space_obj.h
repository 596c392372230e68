// ColorSpaceObj: the indirect object written for a registered color space,
// an array such as [/CalGray << ... >>], [/ICCBased 12 0 R] or
// [/Indexed /DeviceRGB 1 <ff00000000ff>]. Objects it depends on (the
// profile stream, the base, underlying or alternate space) are written
// before it.
#ifndef FOLVANE_PDF_CANVAS_COLOR_SPACE_OBJ_H
#define FOLVANE_PDF_CANVAS_COLOR_SPACE_OBJ_H

#include "pdf/objects/indirect_object.h"
#include "resources/color/color_space.h"

#include <set>

namespace kest {
namespace pdf {

class ColorSpaceObj : public IndirectObjectImpl, private resources::IColorSpaceVisitor {
public:
    ColorSpaceObj(IDocServices& doc, resources::color_space_handle handle);

protected:
    // Fetches the space (err_invalid_value "Invalid object handle." for a
    // handle that names none) and writes what it refers to.
    bool on_before_output() override;
    void on_output(ObjFmt& fmt) override;

private:
    void visit_icc_based(resources::IICCBased& cs) override;
    void visit_pattern(resources::PatternColorSpace& cs) override;
    void visit_cal_gray(resources::ICIECalGray& cs) override;
    void visit_cal_rgb(resources::ICIECalRGB& cs) override;
    void visit_lab(resources::ICIELab& cs) override;
    void visit_indexed(resources::IPalette& cs) override;

    // A device name, or the reference of the space's object (written first
    // when it was not yet).
    void resolve(resources::color_space_handle h, object_ref& ref);
    void write_space(ObjFmtBasic& b, ObjFmt& fmt, resources::color_space_handle h,
                     const object_ref& ref);

    resources::color_space_handle handle_;
    resources::color_space_ptr space_;
    // The base (Indexed), underlying (pattern) or alternate (ICC) space.
    resources::color_space_handle other_ = 0;
    object_ref other_ref_{-1, 0};
    object_ref profile_ref_{-1, 0};
    int base_components_ = 0;
};

// Installs the writer of color space objects in the document's resource
// registry: the first reference to a color space handle writes its object.
// A chain of spaces that leads back to a space being written fails with
// err_invalid_value "Invalid object handle.".
void install_color_space_objects(IDocServices& doc);

}  // namespace pdf
}  // namespace kest

#endif
