/*
 * Makes a tiling pattern out of a canvas and an option string, with the canvas's content stream
 * serving as the pattern cell. add_tiling_pattern claims the canvas and registers the object,
 * whose constructor parses the step, box, matrix and tiling type. Later on_prepare settles the
 * paint type, hooks write_entries into the stream's dictionary and writes the cell's resources;
 * write_entries depends on those results, so it must run after them. create_free_canvas and
 * copy_cell_content serve top-down documents, where a second pattern needs the same cell.
 */
#include "pdf/canvas/tiling_pattern_impl.h"

#include "foundation/exec_context.h"
#include "foundation/messages.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/canvas/pattern_visitor.h"
#include "pdf/canvas/resource_dictionary.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/objects/content_stream.h"
#include "pdf/objects/list_option.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/real_array.h"

#include <boost/bind/bind.hpp>

namespace kest {
namespace pdf {

namespace {

enum { opt_matrix = 1, opt_type, opt_bbox, opt_step };

constexpr kstd::symbol tiling_options[] = {
    {"matrix", opt_matrix}, {"type", opt_type}, {"bbox", opt_bbox}, {"step", opt_step}};
constexpr kstd::OptionGrammar tiling_grammar(tiling_options, {});

}  // namespace

TilingPatternImpl::TilingPatternImpl(IDocServices& doc, const char* spec, CanvasImpl& canvas)
    : TilingPattern(spec), doc_(doc), canvas_(canvas)
{
    if (canvas.content_stream().is_empty())
        throw exception_invalid_value(msg_pattern_canvas_empty());
    // The configured type is the default that parse falls back on, so it has to be read before
    // parse runs.
    tiling_type_ = doc.exec_context().config().get_int("patterns.tiling_type");
    set_target(&canvas);
    try {
        parse(spec);
    } catch (const exception& e) {
        // Tiling patterns share the message of shading patterns.
        throw exception_invalid_value(msg_invalid_shading_spec(), &e);
    }
    // These checks stand outside the try block, so a refusal here is not rewrapped as an invalid
    // spec.
    doc.pdfa().limit_reals(step_, 2, "a tiling pattern's step");
    doc.pdfa().limit_reals(bbox_, 4, "a tiling pattern's box");
    doc.pdfa().limit_reals(matrix_, "a tiling pattern's matrix");
}

void TilingPatternImpl::parse(const char* spec)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(spec, tiling_grammar);
    matrix_ = read_real_list(*info, opt_matrix, false, 6);
    std::vector<double> step = read_real_list(*info, opt_step, true, 2);
    step_[0] = step[0];
    step_[1] = step[1];
    std::vector<double> bbox = read_real_list(*info, opt_bbox, false, 4);
    // Without a box the cell covers exactly one step: a step of 10 and 20 gives the box 0 0 10 20.
    // The step must therefore be read first.
    if (bbox.empty())
        bbox = {0, 0, step_[0], step_[1]};
    for (int i = 0; i < 4; ++i)
        bbox_[i] = bbox[static_cast<std::size_t>(i)];
    tiling_type_ = info->option_int(opt_type, 0, tiling_type_);
}

void TilingPatternImpl::on_prepare()
{
    // The cell's resources are written before the cell; a cell that uses
    // its own pattern would be asked for again while it is being written.
    if (preparing_)
        throw exception_invalid_value(msg_invalid_handle());
    // Clears the flag on every exit, exceptions included, so a failed attempt does not make later
    // ones look recursive.
    struct flag_guard {
        bool& f;
        ~flag_guard() { f = false; }
    } guard{preparing_};
    preparing_ = true;
    colored_ = classify_pattern(*this) == pattern_colored_tiling;
    // The callback holds a bare this pointer, so the pattern must outlive the writing of the
    // stream's dictionary. It reads resources_ when it runs, which is why it can be set before
    // they are known.
    canvas_.content_stream().set_dictionary_extension(
        boost::bind(&TilingPatternImpl::write_entries, this, boost::placeholders::_1));
    // The cell's own resources are never top-down variants: its
    // coordinates are the pattern's.
    boost::optional<object_ref> r = write_resource_dictionary(doc_, canvas_.resource_list(), 0);
    // Object number -1 marks a cell without resources; write_entries then writes an empty
    // dictionary in place of a reference.
    resources_ = r ? *r : object_ref(-1, 0);
}

void TilingPatternImpl::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.name("Type");
    b.name("Pattern");
    b.name("PatternType");
    b.space();
    b.integer(1);
    b.name("PaintType");
    b.space();
    // Type 1 cells set their own colours; type 2 cells take the colour current when the pattern is
    // applied.
    b.integer(colored_ ? 1 : 2);
    b.name("TilingType");
    b.space();
    b.integer(tiling_type_);
    b.name("XStep");
    b.space();
    b.real(step_[0]);
    b.name("YStep");
    b.space();
    b.real(step_[1]);
    b.name("BBox");
    real_array(b, bbox_, 4);
    real_array_entry(b, "Matrix", matrix_);
    b.name("Resources");
    if (resources_.first != -1) {
        b.space();
        fmt.reference(resources_);
    } else {
        b.dict_start();
        b.dict_end();
    }
}

int add_tiling_pattern(IDocServices& doc, const char* spec, const ICanvas* canvas)
{
    ResourceManagement& rm = doc.resource_management();
    CanvasImpl* c = rm.free_canvas(canvas);
    if (!c || !rm.free_canvas_available(canvas))
        throw exception_invalid_value(msg_invalid_argument());
    std::unique_ptr<IIndirectObject> pattern(new TilingPatternImpl(doc, spec, *c));
    int handle = rm.patterns().add(std::move(pattern));
    // Done last, so a spec that throws leaves the canvas available for another try.
    rm.set_free_canvas_available(canvas, false);
    return handle;
}

// Relies on from having kept its plain content, which create_free_canvas requests for top-down
// documents.
void copy_cell_content(CanvasImpl& from, CanvasImpl& to)
{
    std::string content = from.content_stream().plain_copy();
    to.content_stream().data_sink().write(content.data(),
                                          static_cast<std::uint32_t>(content.size()));
}

CanvasImpl& create_free_canvas(IDocServices& doc)
{
    CanvasImpl& canvas = doc.resource_management().add_free_canvas(doc.create_canvas());
    // A top-down page needs a flipped variant of the pattern made of this
    // canvas, with the same cell; the stream keeps only filtered bytes and
    // drops them once written, so the cell's plain content is kept.
    if (doc.topdown())
        canvas.content_stream().keep_plain_copy();
    return canvas;
}

}  // namespace pdf
}  // namespace kest
