// The pattern visitors: PatternVisitor tells shading patterns, colored and
// uncolored tiling patterns apart; PatternVisitorTopdown makes the variant
// of a pattern that a page of a top-down document needs.
#ifndef FOLVANE_PDF_CANVAS_PATTERN_VISITOR_H
#define FOLVANE_PDF_CANVAS_PATTERN_VISITOR_H

#include "pdf/objects/visitor_no_op.h"

#include <cstdint>
#include <memory>

namespace kest {
namespace pdf {

enum pattern_kind {
    pattern_none = 0,
    pattern_shading = 1,
    pattern_colored_tiling = 2,
    pattern_uncolored_tiling = 3,
};

// A cell is colored (PaintType 1) when its content set a color itself: a
// color operator, " sh " or an inline image, or an image " Do ". Anything
// else paints in the color the pattern is used with (PaintType 2).
enum : std::uint32_t { colored_cell_categories = 0x10C00 };
bool colored_cell(std::uint32_t used_categories);

class PatternVisitor : public VisitorNoOp {
public:
    bool visit_shading_pattern(ShadingPattern& obj) override;
    bool visit_tiling_pattern(TilingPattern& obj) override;

    // pattern_none until a pattern was visited.
    pattern_kind kind() const { return kind_; }

private:
    pattern_kind kind_ = pattern_none;
};

// The kind of a pattern object.
pattern_kind classify_pattern(IIndirectObject& pattern);

// A pattern's matrix maps into the default coordinates of the page, so on a
// page of a top-down document the pattern needs the page's flip appended.
// Visiting pattern P makes a new pattern like P whose matrix is P's
// followed by [1 0 0 -1 0 height]: a shading pattern of the same shading,
// or a tiling pattern on a new free canvas with P's cell content, operator
// state and resource list.
class PatternVisitorTopdown : public VisitorNoOp {
public:
    PatternVisitorTopdown(IDocServices& doc, double height);

    bool visit_shading_pattern(ShadingPattern& obj) override;
    bool visit_tiling_pattern(TilingPattern& obj) override;

    // The variant made by the last visit, or null.
    std::unique_ptr<IIndirectObject> take_variant() { return std::move(variant_); }

private:
    IDocServices& doc_;
    double height_;
    std::unique_ptr<IIndirectObject> variant_;
};

// Installs PatternVisitorTopdown as the maker of top-down variants in the
// document's resource registry.
void install_pattern_variants(IDocServices& doc);

}  // namespace pdf
}  // namespace kest

#endif
