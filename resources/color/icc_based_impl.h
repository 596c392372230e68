// ICCBasedImpl: a color space defined by an ICC profile (PDF Reference
// 4.5.4), read from a file or a stream when its object is written.
#ifndef FOLVANE_RESOURCES_COLOR_ICC_BASED_IMPL_H
#define FOLVANE_RESOURCES_COLOR_ICC_BASED_IMPL_H

#include "foundation/checked_file_input.h"
#include "resources/color/color_space.h"

namespace kest {
namespace resources {

class IColorSpaceMan;

struct icc_based_fields {
    int components = -1;  // -1 = not set
    color_space_handle alternate = 0;
    std::string file;
    boost::shared_ptr<const kstd::file_fingerprint> fingerprint;
    boost::shared_ptr<kstd::IStreamInput> stream;
};

// Raises "Invalid color space specification." caused by err_io_error
// "File changed after it was loaded.".
[[noreturn]] void icc_file_changed();

class ICCBasedImpl : public IICCBased {
public:
    // man answers the component count of an alternate space at check; it
    // must outlive the space.
    explicit ICCBasedImpl(const IColorSpaceMan& man) : man_(man) {}
    ICCBasedImpl(const IColorSpaceMan& man, const icc_based_fields& f) : man_(man), fields_(f) {}

    void accept(IColorSpaceVisitor& v) override { v.visit_icc_based(*this); }
    // Throws "Invalid color space specification." without a component
    // count, without a profile (a file that still exists and is no
    // directory, or a stream), or with an alternate whose known component
    // count differs.
    void check() const override;
    int kind() const override { return csk_icc_based; }
    int num_components() const override { return fields_.components; }
    color_space_ptr clone() const override;

    void components(int n) override;
    void profile_file(const std::string& name) override;
    void profile_stream(boost::shared_ptr<kstd::IStreamInput> stream) override;
    void alternate(color_space_handle h) override;
    const std::string& profile_file_name() const override { return fields_.file; }
    boost::shared_ptr<kstd::IStreamInput> open_profile_file() const override;
    const boost::shared_ptr<kstd::IStreamInput>& profile_input() const override
    {
        return fields_.stream;
    }
    color_space_handle alternate_space() const override { return fields_.alternate; }

private:
    const IColorSpaceMan& man_;
    icc_based_fields fields_;
};

}  // namespace resources
}  // namespace kest

#endif
