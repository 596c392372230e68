// Tiling patterns (PDF Reference 4.6.2): a cell drawn on a free canvas and
// repeated at a fixed step, made from an option string such as
// "step=20,20; bbox=0,0,10,10". The pattern is written as the canvas's
// content stream, so whatever the canvas holds when the pattern is written
// is the cell.
#ifndef FOLVANE_PDF_CANVAS_TILING_PATTERN_IMPL_H
#define FOLVANE_PDF_CANVAS_TILING_PATTERN_IMPL_H

#include "pdf/canvas/pattern_base.h"
#include "pdf/objects/indirect_object.h"

#include <boost/noncopyable.hpp>
#include <cstdint>

namespace kest {
class ICanvas;
namespace pdf {

class CanvasImpl;

// What the pattern visitors see of a tiling pattern.
class TilingPattern : public IndirectObjectFwd, public PatternBase {
public:
    bool accept(IVisitor& v) override { return v.visit_tiling_pattern(*this); }
    // The canvas that holds the cell.
    virtual CanvasImpl& canvas() const = 0;

protected:
    explicit TilingPattern(const char* spec) : PatternBase(spec) {}
};

class TilingPatternImpl final : public TilingPattern, private boost::noncopyable {
public:
    // The pattern of the cell on canvas. Throws err_invalid_value "The
    // pattern canvas is empty." when nothing was drawn on it; the
    // profile's error when patterns.tiling_type is not an integer; and
    // "Invalid shading pattern specification." caused by the parser's
    // error, "Required option not specified." (no "step") or "Incorrect
    // option lenght.".
    TilingPatternImpl(IDocServices& doc, const char* spec, CanvasImpl& canvas);

    CanvasImpl& canvas() const override { return canvas_; }

protected:
    // Writes the cell's resource dictionary and prepares the stream's
    // pattern entries. A pattern whose cell paints with itself, directly or
    // through other patterns, fails with err_invalid_value "Invalid object
    // handle.".
    void on_prepare() override;

private:
    void parse(const char* spec);
    void write_entries(ObjFmt& fmt);

    IDocServices& doc_;
    CanvasImpl& canvas_;
    object_ref resources_{-1, 0};
    std::int32_t tiling_type_ = 1;
    double bbox_[4] = {0, 0, 0, 0};
    double step_[2] = {0, 0};
    bool colored_ = false;
    bool preparing_ = false;
};

// Makes a tiling pattern of the free canvas and appends it to the pattern
// list; returns its handle. Throws err_invalid_value "Invalid argument."
// when canvas was not made by canvas_create or a pattern took it already,
// else as TilingPatternImpl does. The canvas is taken only on success.
int add_tiling_pattern(IDocServices& doc, const char* spec, const ICanvas* canvas);

// Gives to, a new free canvas, the content drawn on from so far, as the
// cell of a tiling pattern's top-down variant.
void copy_cell_content(CanvasImpl& from, CanvasImpl& to);

// A new free canvas (canvas_create): default filters, no transformation,
// owned by the document.
CanvasImpl& create_free_canvas(IDocServices& doc);

}  // namespace pdf
}  // namespace kest

#endif
