// Image XObjects (PDF Reference 4.8.4): ImageXObject writes a loaded image
// with its samples, color space, masks and alternate; ImageXObjectMask
// writes a registered mask as a stencil mask (/Mask, PDF 1.3) or a soft
// mask (/SMask, PDF 1.4). Both are made, written and discarded by the
// resource registry the first time a resource dictionary names them.
#ifndef FOLVANE_PDF_CANVAS_IMAGE_XOBJECT_H
#define FOLVANE_PDF_CANVAS_IMAGE_XOBJECT_H

#include "pdf/objects/content_stream.h"
#include "pdf/objects/indirect_object.h"
#include "resources/images/image_data.h"

#include <memory>

namespace kest {
namespace pdf {

enum MaskMode { mask_mode_stencil, mask_mode_ignored, mask_mode_soft };

// How a mask of bits_per_component is written in a document of the minor
// version.
MaskMode mask_mode(unsigned bits_per_component, int version);

class ImageXObject : public IndirectObjectFwd {
public:
    ImageXObject(IDocServices& doc, resources::IImageData& image);
    ~ImageXObject() override;

protected:
    // Writes the mask, the alternate and the color space first, then the
    // samples. Throws err_invalid_operation naming "alternate for
    // printing" before PDF 1.3, err_invalid_value "16 bits per a color
    // component supported since PDF 1.5." for samples that cannot be
    // written.
    void on_prepare() override;

private:
    void write_entries(ObjFmt& fmt);

    resources::IImageData& image_;
    object_ref stencil_{-1, 0};
    object_ref soft_{-1, 0};
    object_ref alternate_{-1, 0};
    std::unique_ptr<ContentStream> stream_;
    IDocServices& doc_;
    object_ref color_space_{-1, 0};
    int device_space_ = 0;
    unsigned bits_ = 0;
    // Samples passed through already compressed: /DecodeParms.
    bool precompressed_ = false;
    resources::flate_predictor predictor_;
};

class ImageXObjectMask : public IndirectObjectFwd {
public:
    ImageXObjectMask(IDocServices& doc, resources::IImageMaskData& mask);
    ~ImageXObjectMask() override;

protected:
    void on_prepare() override;

private:
    void write_entries(ObjFmt& fmt);

    resources::IImageMaskData& mask_;
    std::unique_ptr<ContentStream> stream_;
    IDocServices& doc_;
    unsigned bits_ = 0;
    MaskMode mode_;
};

// Gives the document its image manager and installs the writers of image
// and mask XObjects in the resource registry. Called once, after the color
// resources.
void install_image_resources(IDocServices& doc);

// The document's image manager; err_internal_error when none is installed.
resources::IImageMan& image_man(IDocServices& doc);

}  // namespace pdf
}  // namespace kest

#endif
