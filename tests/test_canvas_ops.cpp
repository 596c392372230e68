// The content operators a canvas writes, byte for byte, where the format is
// fixed: paths, painting, transformations, dashes, the state written at
// commit points, circles and arcs, the top-down flip; and the operators the
// canvas refuses, which leave the content as it was.
#include "canvas_fixture.h"

#include <cmath>
#include <cstring>

using namespace canvasfixture;
using kest::ICanvas;

namespace {

const double pi = 3.14159265358979323846;

// A drawing and the exact content it must leave on the page. Each operator is followed by a space,
// the last one too, so the expected text ends in one.
struct bytes_case {
    const char* what;
    std::function<void(ICanvas&)> draw;
    const char* content;
};

// Each case draws into a document of its own, so state left pending or written by one cannot
// change the bytes of the next. The page is ended before the document is finished.
void check_cases(const std::vector<bytes_case>& cases, doc_options o = doc_options())
{
    for (const auto& c : cases) {
        MemoryDoc d(o);
        c.draw(d.start());
        d.doc->page_end();
        std::string pdf = d.finish();
        EXPECT_EQ(c.content, page_content(pdf)) << c.what;
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("ops.pdf", pdf))) << c.what;
    }
}

}  // namespace

TEST(CanvasOps, PathsAndPaintingWriteTheirOperators)
{
    check_cases({
        {"line, stroked",
         [](ICanvas& c) {
             c.move_to(10, 20);
             c.line_to(30, 40);
             c.path_paint("s");
         },
         "10 20 m 30 40 l S "},
        {"rectangle, filled",
         [](ICanvas& c) {
             c.rectangle(1.5, 2, 30.25, -4);
             c.path_paint("f");
         },
         "1.5 2 30.25 -4 re f "},
        {"curves of three kinds, closed",
         [](ICanvas& c) {
             c.move_to(0, 0);
             c.bezier_to(1, 2, 3, 4, 5, 6);
             c.bezier_to_2nd_ctrlpt(7, 8, 9, 10);
             c.bezier_to_1st_ctrlpt(11, 12, 13, 14);
             c.path_close();
             c.path_paint("s");
         },
         "0 0 m 1 2 3 4 5 6 c 7 8 9 10 v 11 12 13 14 y h S "},
        {"a second subpath writes only its operator",
         [](ICanvas& c) {
             // The width is committed by the first move_to. The rectangle and the second move_to
             // find the path already open and write nothing but themselves.
             c.line_width(3);
             c.move_to(0, 0);
             c.line_to(1, 1);
             c.rectangle(5, 5, 1, 1);
             c.move_to(9, 9);
             c.line_to(8, 8);
             c.path_paint("s");
         },
         "3 w 0 0 m 1 1 l 5 5 1 1 re 9 9 m 8 8 l S "},
        {"numbers in the real syntax",
         [](ICanvas& c) {
             // Five decimals are kept: 0.123456 rounds to 0.12346, and -0.000004 becomes 0 without
             // a minus sign. Whole numbers lose the decimal point.
             c.move_to(0.123456, -0.000004);
             c.line_to(100.0, -2.5);
             c.path_paint("s");
         },
         "0.12346 0 m 100 -2.5 l S "},
    });
}

TEST(CanvasOps, PaintCommandsChooseOneOperator)
{
    // Letters may come in any order and repeats count once, so "fs", "sf" and "ssff" all give B.
    // Capital F and W select the even-odd rule. Asking for both fills cancels the painting, stroke
    // included: "fFs" gives n, as do a null command and an empty one. Clipping is written before
    // the painting operator, and with nothing to paint it still needs n to end the path.
    const struct {
        const char* command;
        const char* ops;
    } cases[] = {
        {"s", "S "},
        {"cs", "s "},
        {"f", "f "},
        {"F", "f* "},
        {"fs", "B "},
        {"sf", "B "},
        {"Fs", "B* "},
        {"cfs", "b "},
        {"scF", "b* "},
        {"", "n "},
        {nullptr, "n "},
        {"c", "n "},
        {"fF", "n "},
        {"fFs", "n "},
        {"w", "W n "},
        {"W", "W* n "},
        {"fw", "W f "},
        {"wsf", "W B "},
        {"ww", "W n "},
        {"ssff", "B "},
        // Filling closes open subpaths by itself: close-and-fill fills.
        {"fc", "f "},
        {"cF", "f* "},
    };
    for (const auto& c : cases) {
        std::string content = content_of([&](ICanvas& cv) {
            cv.move_to(0, 0);
            cv.line_to(10, 10);
            cv.line_to(0, 10);
            cv.path_paint(c.command);
        });
        EXPECT_EQ(std::string("0 0 m 10 10 l 0 10 l ") + c.ops, content)
            << (c.command ? c.command : "(null)");
    }
}

TEST(CanvasOps, TransformationsWriteSixNumbers)
{
    // A rotation gives cos, sin, -sin, cos. At pi / 2 the cosine in floating point is some 6e-17,
    // not zero, and must still be written as 0. A skew writes the tangent of its first angle
    // second and that of its second angle third, hence 1 1 0.5 1.
    check_cases({
        {"transform", [](ICanvas& c) { c.transform(1, 2, 3, 4, 5.5, -6); }, "1 2 3 4 5.5 -6 cm "},
        {"translate", [](ICanvas& c) { c.translate(5, 7); }, "1 0 0 1 5 7 cm "},
        {"scale", [](ICanvas& c) { c.scale(2, 0.5); }, "2 0 0 0.5 0 0 cm "},
        {"rotate a quarter turn", [](ICanvas& c) { c.rotate(pi / 2); }, "0 1 -1 0 0 0 cm "},
        {"rotate 30 degrees", [](ICanvas& c) { c.rotate(pi / 6); },
         "0.86603 0.5 -0.5 0.86603 0 0 cm "},
        {"skew", [](ICanvas& c) { c.skew(pi / 4, std::atan(0.5)); }, "1 1 0.5 1 0 0 cm "},
    });
}

TEST(CanvasOps, LineStylesAreWrittenAtTheNextPath)
{
    const unsigned dash[] = {3, 2};
    check_cases({
        {"width before the path",
         [](ICanvas& c) {
             c.line_width(2);
             c.move_to(10, 20);
             c.path_paint("");
         },
         "2 w 10 20 m n "},
        {"all of them, in commit order",
         [&](ICanvas& c) {
             // The setters run in the reverse of the order expected in the content, which shows
             // that the commit order is fixed and does not follow the calls: width, dash, miter
             // limit, cap, join.
             c.line_join(2);
             c.line_cap(1);
             c.line_miter_limit(4.5);
             c.line_dash(dash, 2, 1);
             c.line_width(0.5);
             c.move_to(0, 0);
             c.path_paint("");
         },
         "0.5 w [3 2]1 d 4.5 M 1 J 2 j 0 0 m n "},
        {"a repeated dash writes nothing, another phase writes again",
         [&](ICanvas& c) {
             // Array and phase are compared together with the last dash written, across paths. The
             // same pair again is skipped, phase 1 in place of 0 is not, and an empty array brings
             // back the solid line as []0 d.
             c.line_dash(dash, 2, 0);
             c.rectangle(0, 0, 1, 1);
             c.path_paint("s");
             c.line_dash(dash, 2, 0);
             c.rectangle(0, 0, 2, 2);
             c.path_paint("s");
             c.line_dash(dash, 2, 1);
             c.rectangle(0, 0, 3, 3);
             c.path_paint("s");
             c.line_dash(nullptr, 0, 0);
             c.rectangle(0, 0, 4, 4);
             c.path_paint("s");
         },
         "[3 2]0 d 0 0 1 1 re S 0 0 2 2 re S [3 2]1 d 0 0 3 3 re S []0 d 0 0 4 4 re S "},
        {"values equal to the current ones write nothing",
         [](ICanvas& c) {
             // These are the values a page starts with: width 1, miter limit 10, cap 0, join 0, no
             // dash. A width of 1.000001 counts as equal to 1; at five decimals it would print the
             // same.
             c.line_width(1.0);
             c.line_width(1.000001);
             c.line_miter_limit(10);
             c.line_cap(0);
             c.line_join(0);
             c.line_dash(nullptr, 0, 0);
             c.move_to(0, 0);
             c.path_paint("");
         },
         "0 0 m n "},
        {"set back before the path: nothing to write",
         [](ICanvas& c) {
             c.line_width(2);
             c.line_width(1);
             c.move_to(0, 0);
             c.path_paint("");
         },
         "0 0 m n "},
        {"a change inside a path waits for the next one",
         [](ICanvas& c) {
             c.move_to(10, 20);
             // Line width may not be written between path construction and painting, so the 2
             // stays pending until the next move_to, after S. The path being drawn keeps its old
             // width.
             c.line_width(2);
             c.line_to(30, 40);
             c.path_paint("s");
             c.move_to(0, 0);
             c.path_paint("");
         },
         "10 20 m 30 40 l S 2 w 0 0 m n "},
    });
}

TEST(CanvasOps, SaveCommitsAndRestoreMakesTheSavedStateCurrent)
{
    check_cases({
        {"save writes pending state first",
         [](ICanvas& c) {
             // The width has to come out before q. Written after it, Q would undo it and the outer
             // state would no longer be 4.
             c.line_width(4);
             c.state_save();
             c.state_restore();
         },
         "4 w q Q "},
        {"after restore the saved width counts as written",
         [](ICanvas& c) {
             // Q takes the width back to 1 in the reader, and the canvas must take back its own
             // record of what was written too. The second path is therefore preceded by no w.
             c.state_save();
             c.line_width(3);
             c.move_to(0, 0);
             c.line_to(1, 1);
             c.path_paint("s");
             c.state_restore();
             c.move_to(0, 0);
             c.line_to(1, 1);
             c.path_paint("s");
         },
         "q 3 w 0 0 m 1 1 l S Q 0 0 m 1 1 l S "},
        {"a width set inside and again outside is written again",
         [](ICanvas& c) {
             c.state_save();
             c.line_width(3);
             c.move_to(0, 0);
             c.path_paint("");
             c.state_restore();
             // The 3 written inside was undone by Q, so the written width is 1 again and the same
             // request must produce a second w. A canvas that remembered 3 would leave this path
             // at width 1.
             c.line_width(3);
             c.move_to(0, 0);
             c.path_paint("");
         },
         "q 3 w 0 0 m n Q 3 w 0 0 m n "},
    });
}

TEST(CanvasOps, CirclesAndArcsAreBezierCurves)
{
    check_cases({
        {"circle",
         [](ICanvas& c) {
             // The circle starts at its leftmost point and goes clockwise over the top in four
             // quarter curves. Each control point lies about 0.552285 of the radius from its end
             // point, here 5.52285. The last curve returns to the start, and no h is written.
             c.circle(0, 0, 10);
             c.path_paint("s");
         },
         "-10 0 m -10 5.52285 -5.52285 10 0 10 c 5.52285 10 10 5.52285 10 0 c "
         "10 -5.52285 5.52285 -10 0 -10 c -5.52285 -10 -10 -5.52285 -10 0 c S "},
        {"zero sweep is a line to the same point",
         [](ICanvas& c) {
             c.arc(0, 0, 10, 5, 0, 0);
             c.path_paint("s");
         },
         "10 0 m 10 0 l S "},
        {"quarter of a circle",
         [](ICanvas& c) {
             c.arc(0, 0, 10, 10, 0, pi / 2);
             c.path_paint("s");
         },
         "10 0 m 10 5.52285 5.52285 10 0 10 c S "},
        {"arc_to a quarter circle ends exactly at its end point",
         [](ICanvas& c) {
             c.move_to(10, 0);
             c.arc_to(0, 10, 10, 10, 0, false, true);
             c.path_paint("s");
         },
         "10 0 m 10 5.52285 5.52285 10 0 10 c S "},
        {"arc_to with radii too small scales them up: a half circle",
         [](ICanvas& c) {
             // The ends are 20 apart and a circle of radius 1 cannot reach both, so the radii grow
             // to 10, the least that can. That makes a half circle about (10, 0), split into two
             // quarter curves at (10, 10).
             c.move_to(0, 0);
             c.arc_to(20, 0, 1, 1, 0, false, false);
             c.path_paint("s");
         },
         "0 0 m 0 5.52285 4.47715 10 10 10 c 15.52285 10 20 5.52285 20 0 c S "},
        {"arc_to with negative radii is as with their absolute values",
         [](ICanvas& c) {
             c.move_to(0, 0);
             c.arc_to(20, 0, -1, -1, 0, false, false);
             c.path_paint("s");
         },
         "0 0 m 0 5.52285 4.47715 10 10 10 c 15.52285 10 20 5.52285 20 0 c S "},
        {"arc_to with radii far too small",
         [](ICanvas& c) {
             // Squaring 1e-300 gives zero in a double, so a scale factor worked out from squared
             // radii would divide by zero. The result must still be the half circle of radius 5,
             // with control points about 0.552285 * 5 = 2.76142 from the ends.
             c.move_to(0, 0);
             c.arc_to(10, 0, 1e-300, 1e-300, 0, false, false);
             c.path_paint("s");
         },
         "0 0 m 0 2.76142 2.23858 5 5 5 c 7.76142 5 10 2.76142 10 0 c S "},
        {"arc_to with radii far too large is its chord",
         [](ICanvas& c) {
             // Squaring 1e300 overflows to infinity. Over a chord of 10 such an arc does not
             // measurably leave the straight line, so a plain l is expected.
             c.move_to(0, 0);
             c.arc_to(10, 0, 1e300, 1e300, 0, false, false);
             c.path_paint("s");
         },
         "0 0 m 10 0 l S "},
        {"arc_to to the current point draws nothing",
         [](ICanvas& c) {
             c.move_to(5, 5);
             c.arc_to(5, 5, 10, 10, 0, true, true);
             c.path_paint("s");
         },
         "5 5 m S "},
        {"arc_to with a zero radius is a straight line",
         [](ICanvas& c) {
             // Each radius is zero in turn; either one alone is enough to turn the arc into a
             // line.
             c.move_to(5, 5);
             c.arc_to(15, 5, 0, 10, 0, true, true);
             c.arc_to(15, 25, 10, 0, 0, true, true);
             c.path_paint("s");
         },
         "5 5 m 15 5 l 15 25 l S "},
    });
}

TEST(CanvasOps, ArcsUseAtMostFourSegmentsAndMergeSmallRemainders)
{
    // A sweep is cut into quarter turns and held to one full turn, so 100 radians still give four
    // curves. A remainder of 0.005 or 0.009 beyond whole quarters is absorbed by the curves there
    // are, while 0.02 gets one of its own. A sweep of 0.001 alone still gets its curve.
    const struct {
        double sweep;
        std::size_t curves;
    } cases[] = {
        {2 * pi, 4},
        {-2 * pi, 4},
        {100.0, 4},
        {pi / 2 + 0.005, 1},
        {pi / 2 + 0.02, 2},
        {-pi / 2 - 0.005, 1},
        {-pi / 2 - 0.02, 2},
        {pi, 2},
        {3 * pi / 2 + 0.009, 3},
        {0.001, 1},
    };
    for (const auto& c : cases) {
        std::string content = content_of([&](ICanvas& cv) {
            cv.arc(50, 50, 20, 10, 1.0, c.sweep);
            cv.path_paint("s");
        });
        EXPECT_EQ(1u, count_of(content, " m ")) << c.sweep;
        EXPECT_EQ(c.curves, count_of(content, " c ")) << c.sweep << ": " << content;
    }
}

TEST(CanvasOps, ArcToSegmentCountFollowsTheFlags)
{
    // From (0, 0) to (20, 0) on circles of radius 20: the small arcs take a
    // sixth of the circle, the large ones five sixths.
    const struct {
        // The large arcs cover 300 degrees, three quarter turns and 30 degrees more, so they take
        // four curves; the small ones, 60 degrees, fit in one. The sweep flag picks the side and
        // leaves the count alone.
        bool large;
        bool sweep;
        std::size_t curves;
    } cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 4}, {true, true, 4}};
    for (const auto& c : cases) {
        std::string content = content_of([&](ICanvas& cv) {
            cv.move_to(0, 0);
            cv.arc_to(20, 0, 20, 20, 0, c.large, c.sweep);
            cv.path_paint("s");
        });
        EXPECT_EQ(c.curves, count_of(content, " c ")) << c.large << c.sweep;
        // Ends exactly at the end point.
        EXPECT_NE(std::string::npos, content.find(" 20 0 c S ")) << content;
    }
}

TEST(CanvasOps, TopDownPagesStartWithTheFlip)
{
    doc_options o;
    o.topdown = true;
    MemoryDoc d(o);
    // The flip maps y to 792 - y, so it takes its last number from the page height. Coordinates
    // are written as given: 10 20 m stays as called and lands at height 772 on the page.
    d.doc->page_start(612, 792);
    kest::ICanvas& c = d.doc->page().canvas();
    c.move_to(10, 20);
    c.path_paint("");
    d.doc->page_end();
    // A free canvas is not flipped.
    kest::ICanvas& free_canvas = d.doc->canvas_create();
    free_canvas.move_to(1, 1);
    std::string pdf = d.finish();
    EXPECT_EQ("1 0 0 -1 0 792 cm 10 20 m n ", page_content(pdf));
    auto& impl = dynamic_cast<kest::pdf::CanvasImpl&>(free_canvas);
    EXPECT_EQ(6u, impl.content_stream().data_sink().tell());  // "1 1 m "
}

TEST(CanvasOps, AlphaIsWrittenAsAGraphicsStateDictionary)
{
    MemoryDoc d;
    kest::ICanvas& c = d.start();
    c.alpha("f", 0.5);
    c.rectangle(0, 0, 10, 10);
    c.path_paint("f");
    // The three changes are gathered and written as one dictionary, /gs2, when the next path
    // starts. /gs1 has been used already and stays as it is.
    c.alpha("s", 0.25);
    c.alpha("f", 0.75);
    c.alpha_is_shape(true);
    c.rectangle(0, 0, 10, 10);
    c.path_paint("s");
    d.doc->page_end();
    std::string pdf = d.finish();
    EXPECT_EQ("/gs1 gs 0 0 10 10 re f /gs2 gs 0 0 10 10 re S ", page_content(pdf));
    auto objs = testsupport::pdf_objects(pdf);
    std::string page = page_dicts(pdf).at(0);
    const std::string& res = objs.at(ref_entry(page, "Resources"));
    // m holds iterators into res, which refers into objs, so objs must outlive every use of m. The
    // match covers the whole dictionary, so any further resource would fail it; ASSERT_TRUE stops
    // here rather than read groups that did not match.
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(res, m, std::regex("<</ExtGState<</gs1 (\\d+) 0 R/gs2 (\\d+) 0 R>>>>")))
        << res;
    EXPECT_EQ("<</Type/ExtGState/ca 0.5>>", objs.at(std::stoi(m[1].str())));
    EXPECT_EQ("<</Type/ExtGState/AIS true /CA 0.25/ca 0.75>>", objs.at(std::stoi(m[2].str())));
    EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("alpha.pdf", pdf)));
}

namespace {

// prepare brings the canvas to the state the case needs, and call is the one step expected to
// throw. line is the first line of the failure text.
struct refusal {
    const char* what;
    std::function<void(kest::pdf::CanvasImpl&)> prepare;
    std::function<void(kest::pdf::CanvasImpl&)> call;
    const char* line;
};

const char k_invalid_operation[] = "01-10001 Invalid operation.\n";

}  // namespace

TEST(CanvasOps, RefusedOperatorsWriteNothingAndTheCanvasStaysUsable)
{
    using kest::pdf::CanvasImpl;
    auto in_path = [](CanvasImpl& c) {
        c.line_width(7);  // pending: must not come out with a refused operator
        c.move_to(1, 1);
        // move_to has written the 7, and this 5 is held back because the path is open. It is the
        // pending value the refused call must not let out, since any byte would change the size
        // compared below.
        c.line_width(5);
    };
    auto nothing = [](CanvasImpl&) {};
    // The last case passes finite arguments, but 1.7e308 + 1e308 is beyond the largest double,
    // about 1.8e308, so the infinity appears only while the arc is worked out.
    const refusal cases[] = {
        {"q inside a path", in_path, [](CanvasImpl& c) { c.state_save(); }, k_invalid_operation},
        {"Q inside a path",
         [](CanvasImpl& c) {
             // With a state saved there is something to restore, so the open path is the only
             // ground for refusal.
             c.state_save();
             c.move_to(1, 1);
         },
         [](CanvasImpl& c) { c.state_restore(); }, k_invalid_operation},
        {"cm inside a path", in_path, [](CanvasImpl& c) { c.translate(1, 2); },
         k_invalid_operation},
        {"painting without a path", nothing, [](CanvasImpl& c) { c.path_paint("s"); },
         k_invalid_operation},
        {"clipping without a path", nothing, [](CanvasImpl& c) { c.path_paint("w"); },
         k_invalid_operation},
        {"line without a path", nothing, [](CanvasImpl& c) { c.line_to(1, 1); },
         k_invalid_operation},
        {"curve without a path", nothing, [](CanvasImpl& c) { c.bezier_to(1, 1, 2, 2, 3, 3); },
         k_invalid_operation},
        {"close without a path", nothing, [](CanvasImpl& c) { c.path_close(); },
         k_invalid_operation},
        {"arc_to without a path", nothing,
         [](CanvasImpl& c) { c.arc_to(10, 10, 5, 5, 0, false, false); }, k_invalid_operation},
        {"text showing at page level", nothing,
         [](CanvasImpl& c) { c.formatter().write_operator(kest::pdf::op_Tj); },
         k_invalid_operation},
        {"text positioning at page level", nothing,
         [](CanvasImpl& c) {
             // Operands come before the operator, so the check has to precede both: numbers
             // already written would stay behind in the content.
             const double v[2] = {1, 2};
             c.formatter().write_operation(kest::pdf::op_Td, v, 2);
         },
         k_invalid_operation},
        {"end of text at page level", nothing,
         [](CanvasImpl& c) { c.formatter().write_operator(kest::pdf::op_ET); },
         k_invalid_operation},
        {"BX", nothing, [](CanvasImpl& c) { c.formatter().write_operator(kest::pdf::op_BX); },
         k_invalid_operation},
        {"restore without save", nothing, [](CanvasImpl& c) { c.state_restore(); },
         "01-30009 There is no graphics state to restore.\n"},
        {"unknown paint letter", in_path, [](CanvasImpl& c) { c.path_paint("x"); },
         "05-3000a Invalid paint command.\n"},
        {"infinite coordinate", nothing, [](CanvasImpl& c) { c.move_to(INFINITY, 0); },
         "05-10003 Invalid argument.\n"},
        {"NaN in a transformation", nothing, [](CanvasImpl& c) { c.rotate(NAN); },
         "05-10003 Invalid argument.\n"},
        {"NaN line width", nothing, [](CanvasImpl& c) { c.line_width(NAN); },
         "05-10003 Invalid argument.\n"},
        {"null dash array", nothing, [](CanvasImpl& c) { c.line_dash(nullptr, 2, 0); },
         "05-10004 Null pointer.\n"},
        {"arc overflowing to infinity", nothing,
         [](CanvasImpl& c) { c.arc(1.7e308, 0, 1e308, 1e308, 0, 1); },
         "05-10003 Invalid argument.\n"},
    };
    WarningLog warnings;
    for (const auto& r : cases) {
        MemoryDoc d;
        auto& c = d.start_impl();
        r.prepare(c);
        std::uint32_t before = c.content_stream().data_sink().tell();
        // The first line is the catalogued failure; a cause may follow.
        std::string got = failure_of([&] { r.call(c); });
        // A call that does not throw gives an empty text: find returns npos, npos + 1 wraps to 0,
        // and the comparison with the expected line fails.
        EXPECT_EQ(r.line, got.substr(0, got.find('\n') + 1)) << r.what;
        EXPECT_EQ(before, c.content_stream().data_sink().tell()) << r.what;
        // Still usable: end any path, restore any save, draw.
        if (c.formatter().content_state() != kest::pdf::page_level)
            c.path_paint("");
        // Any path has to be ended first, as Q is refused inside one. Depth 1 is the page's own
        // state, with nothing left to restore.
        while (c.graphics_states().depth() > 1)
            c.state_restore();
        c.rectangle(0, 0, 1, 1);
        c.path_paint("f");
        d.doc->page_end();
        std::string pdf = d.finish();
        std::string content = page_content(pdf);
        EXPECT_EQ("f ", content.substr(content.size() - 2)) << r.what << ": " << content;
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("refused.pdf", pdf))) << r.what;
    }
}

TEST(CanvasOps, OperatorGrammarAdmitsWhatEachStateAllows)
{
    using namespace kest::pdf;
    // next is an int so that -1 can stand beside the states. From clipping_path a painting
    // operator leads back to page level, while l and a second W are refused. Inside a path even w
    // is refused, which is why the canvas holds line styles back there.
    const struct {
        ContentState from;
        ContentOp op;
        int next;  // -1: refused
    } cases[] = {
        {page_level, op_m, path_object},
        {page_level, op_re, path_object},
        {page_level, op_BT, text_object},
        {page_level, op_sh, page_level},
        {page_level, op_Do_image, page_level},
        {page_level, op_Do_form, page_level},
        {page_level, op_BI, page_level},
        {page_level, op_Tf, page_level},
        {page_level, op_rg, page_level},
        {page_level, op_BDC, page_level},
        {page_level, op_q, page_level},
        {page_level, op_gs, page_level},
        {page_level, op_l, -1},
        {page_level, op_S, -1},
        {page_level, op_W, -1},
        {page_level, op_Tj, -1},
        {page_level, op_ET, -1},
        {page_level, op_ID, -1},
        {page_level, op_EI, -1},
        {page_level, op_d0, -1},
        {page_level, op_BX, -1},
        {page_level, op_EX, -1},
        {text_object, op_ET, page_level},
        {text_object, op_Tj, text_object},
        {text_object, op_Td, text_object},
        {text_object, op_w, text_object},
        {text_object, op_rg, text_object},
        {text_object, op_q, -1},
        {text_object, op_m, -1},
        {text_object, op_BT, -1},
        {text_object, op_Do_image, -1},
        {path_object, op_l, path_object},
        {path_object, op_h, path_object},
        {path_object, op_W_star, clipping_path},
        {path_object, op_n, page_level},
        {path_object, op_w, -1},
        {path_object, op_q, -1},
        {path_object, op_rg, -1},
        {clipping_path, op_n, page_level},
        {clipping_path, op_f, page_level},
        {clipping_path, op_l, -1},
        {clipping_path, op_W, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.next, content_transition(c.from, c.op)) << c.from << " " << c.op;
    // The table has 74 operators; both Do carry the XObject bit, only the
    // image one the bit that marks a pattern as colored.
    EXPECT_EQ(74, content_op_count);
    EXPECT_EQ(0x12000u, content_op_table[op_Do_image].category);
    EXPECT_EQ(0x22000u, content_op_table[op_Do_form].category);
    EXPECT_STREQ(" \" ", content_op_table[op_double_quote].text);
    // length is kept beside the text and must agree with it. The last character is a space so that
    // whatever is written next starts a new token.
    for (int i = 0; i < content_op_count; ++i) {
        const content_op_entry& e = content_op_table[i];
        EXPECT_EQ(std::strlen(e.text), e.length) << i;
        EXPECT_EQ(' ', e.text[e.length - 1]) << i;
    }
}

TEST(CanvasOps, FormatterRecordsTheCategoriesUsed)
{
    MemoryDoc d;
    auto& c = d.start_impl();
    EXPECT_EQ(0u, c.formatter().used_categories());
    c.line_width(2);
    c.rectangle(0, 0, 1, 1);
    c.path_paint("w");
    // Categories add up as bits over all operators written. The content is w, re, W and n: the
    // width comes out with the rectangle, and the clip needs its n although nothing is painted.
    EXPECT_EQ(0x1u | 0x4u | 0x8u | 0x10u, c.formatter().used_categories());
    d.doc->page_end();
    d.finish();
}
