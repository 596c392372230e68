// PaletteImpl: an Indexed color space (PDF Reference 4.5.5), a lookup
// table of colors in a base space.
#ifndef FOLVANE_RESOURCES_COLOR_PALETTE_IMPL_H
#define FOLVANE_RESOURCES_COLOR_PALETTE_IMPL_H

#include "resources/color/color_space.h"

namespace kest {
namespace resources {

struct palette_fields {
    color_space_handle base = 0;
    std::vector<std::uint8_t> lookup;
};

class PaletteImpl : public IPalette {
public:
    PaletteImpl() = default;
    explicit PaletteImpl(const palette_fields& f) : fields_(f) {}

    void accept(IColorSpaceVisitor& v) override { v.visit_indexed(*this); }
    // Throws "Invalid color space specification." without a base.
    void check() const override;
    int kind() const override { return csk_indexed; }
    // A color in an Indexed space is one index.
    int num_components() const override { return 1; }
    color_space_ptr clone() const override;

    void set_palette(color_space_handle base, const std::uint8_t* bytes,
                     std::size_t count) override;
    color_space_handle base_space() const override { return fields_.base; }
    const std::vector<std::uint8_t>& lookup() const override { return fields_.lookup; }
    void release_lookup() override { std::vector<std::uint8_t>().swap(fields_.lookup); }

private:
    palette_fields fields_;
};

}  // namespace resources
}  // namespace kest

#endif
