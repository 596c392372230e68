/*
 * Sorts pattern objects by kind and builds the flipped copies that top-down pages use.
 * classify_pattern sends a PatternVisitor through accept() and reads the kind it recorded.
 * install_pattern_variants hands the resource registry a maker, which sends a
 * PatternVisitorTopdown the same way and takes over the object it built. The matrix of the source
 * pattern is read and not changed.
 */
#include "pdf/canvas/pattern_visitor.h"

#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/canvas/pattern_base.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/canvas/shading_pattern_impl.h"
#include "pdf/canvas/tiling_pattern_impl.h"

namespace kest {
namespace pdf {

bool colored_cell(std::uint32_t used_categories)
{
    return (used_categories & colored_cell_categories) != 0;
}

bool PatternVisitor::visit_shading_pattern(ShadingPattern&)
{
    kind_ = pattern_shading;
    return true;
}

bool PatternVisitor::visit_tiling_pattern(TilingPattern& obj)
{
    kind_ = colored_cell(obj.canvas().formatter().used_categories()) ? pattern_colored_tiling
                                                                     : pattern_uncolored_tiling;
    return true;
}

pattern_kind classify_pattern(IIndirectObject& pattern)
{
    PatternVisitor v;
    pattern.accept(v);
    return v.kind();
}

PatternVisitorTopdown::PatternVisitorTopdown(IDocServices& doc, double height)
    : doc_(doc), height_(height)
{
}

bool PatternVisitorTopdown::visit_shading_pattern(ShadingPattern& obj)
{
    std::unique_ptr<ShadingPatternImpl> v(
        new ShadingPatternImpl(doc_, obj.spec().c_str(), obj.shading_handle()));
    v->set_matrix(flipped_matrix(obj.matrix(), height_));
    variant_ = std::move(v);
    return true;
}

bool PatternVisitorTopdown::visit_tiling_pattern(TilingPattern& obj)
{
    CanvasImpl& source = obj.canvas();
    CanvasImpl& cell = create_free_canvas(doc_);
    copy_cell_content(source, cell);
    cell.formatter().set_content_state(source.formatter().content_state());
    // The categories decide whether a cell counts as colored, so they go along with the content to
    // let the variant be classified like its source.
    cell.formatter().set_used_categories(source.formatter().used_categories());
    // The copied content refers to the same resources as the source, so both cells use one list.
    cell.share_resource_list(source.resource_list());
    std::unique_ptr<TilingPatternImpl> v(new TilingPatternImpl(doc_, obj.spec().c_str(), cell));
    // The new pattern now uses this canvas, so it is no longer marked as available.
    doc_.resource_management().set_free_canvas_available(&cell, false);
    v->set_matrix(flipped_matrix(obj.matrix(), height_));
    variant_ = std::move(v);
    return true;
}

namespace {

struct variant_maker {
    IDocServices* doc;

    std::unique_ptr<IIndirectObject> operator()(IIndirectObject& pattern, int, double height) const
    {
        PatternVisitorTopdown v(*doc, height);
        pattern.accept(v);
        std::unique_ptr<IIndirectObject> variant = v.take_variant();
        // Null means that accept() reached neither visit method, so the object was not a pattern.
        if (!variant)
            throw exception_internal_error();
        return variant;
    }
};

}  // namespace

void install_pattern_variants(IDocServices& doc)
{
    doc.resource_management().set_pattern_variant_maker(variant_maker{&doc});
}

}  // namespace pdf
}  // namespace kest
