// CanvasImpl: the drawing surface behind ICanvas. It appends content
// operators to its own content stream, writes the graphics state at commit
// points, and records the resources the content names. A page or tiling
// pattern refers to the canvas as if it were the content stream object.
#ifndef FOLVANE_PDF_CANVAS_CANVAS_IMPL_H
#define FOLVANE_PDF_CANVAS_CANVAS_IMPL_H

#include <folvane/canvas.h>

#include "pdf/canvas/graphics_state.h"
#include "pdf/canvas/struct_tree.h"
#include "pdf/objects/content_stream.h"
#include "pdf/objects/indirect_object.h"
#include "pdf/objects/resource_list.h"

#include <memory>

namespace kest {
namespace pdf {

// The stroke/fill selector: its first two characters, each "s"/"S"
// (stroking) or "f"/"F" (filling). Returns the bits below; throws
// err_invalid_value "Invalid argument." for another character or a
// selector that selects nothing (null or empty).
enum stroke_fill_bits : unsigned { select_stroke = 1, select_fill = 2 };
unsigned parse_stroke_fill(const char* selector);

class CanvasImpl : public ICanvas, public IndirectObjectFwd {
public:
    // A canvas with the document's default filters and no transformation.
    explicit CanvasImpl(IDocServices& doc);
    ~CanvasImpl() override;

    // The document the canvas draws for.
    IDocServices& doc_services() { return doc_; }

    void state_save() override;
    void state_restore() override;
    void transform(double a, double b, double c, double d, double e, double f) override;
    void translate(double tx, double ty) override;
    void scale(double sx, double sy) override;
    void rotate(double angle) override;
    void skew(double alpha, double beta) override;
    void line_width(double width) override;
    void line_dash(const unsigned* array, unsigned count, unsigned phase) override;
    void line_miter_limit(double limit) override;
    void line_cap(int style) override;
    void line_join(int style) override;
    void move_to(double x, double y) override;
    void line_to(double x, double y) override;
    void rectangle(double x, double y, double width, double height) override;
    void circle(double x, double y, double radius) override;
    void bezier_to(double x1, double y1, double x2, double y2, double x3, double y3) override;
    void bezier_to_2nd_ctrlpt(double x2, double y2, double x3, double y3) override;
    void bezier_to_1st_ctrlpt(double x1, double y1, double x3, double y3) override;
    void arc(double cx, double cy, double rx, double ry, double start_angle,
             double sweep_angle) override;
    void arc_to(double x, double y, double rx, double ry, double angle, bool large_arc_flag,
                bool sweep_flag) override;
    void path_close() override;
    void path_paint(const char* command) override;
    void alpha(const char* selector, double value) override;
    void alpha_is_shape(bool flag) override;
    void color_space(const char* selector, int handle) override;
    void color_space_pattern(const char* selector) override;
    void color_space_pattern_uncolored(const char* selector, int underlying) override;
    void color(const char* selector, double c1) override;
    void color(const char* selector, double c1, double c2, double c3) override;
    void color(const char* selector, double c1, double c2, double c3, double c4) override;
    void pattern(const char* selector, int pattern) override;
    void pattern(const char* selector, int pattern, double c1) override;
    void pattern(const char* selector, int pattern, double c1, double c2, double c3) override;
    void pattern(const char* selector, int pattern, double c1, double c2, double c3,
                 double c4) override;
    void shading_apply(int pattern) override;
    void image(IImage* image, double x, double y) override;
    void scaled_image(IImage* image, double x, double y, double sx, double sy) override;

    // Text (canvas_text.h).
    void text_font(IFont* font) override;
    void text_character_spacing(double spacing) override;
    void text_word_spacing(double spacing) override;
    void text_horizontal_scaling(double scaling) override;
    void text_rise(double rise) override;
    void text_direction(const char* direction) override;
    // The base direction of text (resources::text_direction).
    int text_direction_value() const { return text_direction_; }
    void text_rendering_mode(const char* mode) override;
    void text_start(double x, double y) override;
    void text_end() override;
    void text(const char* text) override;
    void text(const char* begin, const char* end) override;
    void text(const char* text, const double* offsets, unsigned offset_count, const int* positions,
              unsigned position_count) override;
    void text(const char* begin, const char* end, const double* offsets, unsigned offset_count,
              const int* positions, unsigned position_count) override;
    void text(double x, double y, const char* text) override;
    void text(double x, double y, const char* begin, const char* end) override;
    void text(double x, double y, const char* text, const double* offsets, unsigned offset_count,
              const int* positions, unsigned position_count) override;
    void text(double x, double y, const char* begin, const char* end, const double* offsets,
              unsigned offset_count, const int* positions, unsigned position_count) override;
    void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count) override;
    void text_glyphs(double x, double y, const std::uint16_t* glyphs, unsigned count,
                     const double* offsets, unsigned offset_count, const int* positions,
                     unsigned position_count) override;
    void text_translate_line(double tx, double ty) override;

    // Structure (struct_tree.h); nothing without a tree.
    void tag_open(const char* role, const char* options) override;
    void tag_set(const char* key, const char* value) override;
    void tag_close() override;
    void artifact_open(const char* options) override;
    void artifact_close() override;
    // A page's canvas in a tagged document marks its content for the
    // tree; a free canvas has none and refuses the structure calls.
    void set_struct_tree(StructTree* tree) { tree_ = tree; }
    void set_page_canvas() { page_canvas_ = true; }
    bool page_canvas() const { return page_canvas_; }
    // Before content of kind is drawn, and after a path or shading.
    void content_start(struct_content kind)
    {
        if (tree_)
            tree_->content_start(*this, kind);
    }
    // Throws what content_start would, writing nothing.
    void content_check(struct_content kind) const
    {
        if (tree_)
            tree_->content_check(kind);
    }
    void content_end()
    {
        if (tree_)
            tree_->content_end(*this);
    }

    // For the parts that draw images, text, colors and patterns.
    ContentStream& content_stream() { return *stream_; }
    ObjFmtBasic& formatter() { return *fmt_; }
    GraphicsStateStack& graphics_states() { return gstates_; }
    // Writes the pending graphics state, and " gs " for a changed ExtGState
    // part.
    // Inline for the common case of nothing pending (every text call
    // commits, and text rarely changes the state between calls).
    void commit()
    {
        if (gstates_.has_pending_changes())
            commit_pending();
    }
    // The resource list, created on first use.
    ResourceList& resources();
    // The list as the page or pattern takes it over; null when nothing was
    // recorded.
    const std::shared_ptr<ResourceList>& resource_list() const { return resources_; }
    void share_resource_list(const std::shared_ptr<ResourceList>& list) { resources_ = list; }
    bool path_open() const { return path_open_; }
    // PDF/A: throws "PDF/A-%1% forbids graphics states nested deeper than
    // 28 (...)" when one more q would pass the limit; what names the call.
    void check_q_depth(const char* what) const;
    // PDF/A-1: throws for a coordinate beyond +-32767 among the n values,
    // before any of them is written.
    void check_numbers(const double* v, int n, const char* what = "a coordinate") const;

private:
    int text_direction_ = 0;
    void commit_pending();
    void emit_curves(const double* c, int count);

    IDocServices& doc_;
    std::unique_ptr<ContentStream> stream_;
    std::shared_ptr<ResourceList> resources_;
    bool path_open_ = false;
    GraphicsStateStack gstates_;
    double path_start_[2] = {0, 0};
    double current_point_[2] = {0, 0};
    ObjFmtBasic* fmt_;
    StructTree* tree_ = nullptr;
    bool page_canvas_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
