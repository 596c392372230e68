// The links that go to a destination: AnnotationGoto carries its own
// destination array, AnnotationIndirectGoto refers to a destination object
// of the document.
#ifndef FOLVANE_PDF_NAVIGATION_ANNOTATION_GOTO_H
#define FOLVANE_PDF_NAVIGATION_ANNOTATION_GOTO_H

#include "pdf/navigation/annotation_impl.h"
#include "pdf/navigation/destination_def.h"

namespace kest {
namespace pdf {

class AnnotationGoto : public IAnnotationType {
public:
    explicit AnnotationGoto(std::unique_ptr<DestinationDef> dest) : dest_(std::move(dest)) {}
    void write_entries(ObjFmt& fmt) override;
    void check() const override { dest_->check_page(); }
    int target_page() const override { return dest_->page(); }

private:
    std::unique_ptr<DestinationDef> dest_;
};

class AnnotationIndirectGoto : public IAnnotationType {
public:
    explicit AnnotationIndirectGoto(object_ref dest) : dest_(dest) {}
    void write_entries(ObjFmt& fmt) override;

private:
    object_ref dest_;
};

}  // namespace pdf
}  // namespace kest

#endif
