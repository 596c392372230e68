// The graphics state: copy-on-write packs, the setters' change detection,
// what commit writes (colors included), the ExtGState registry and its
// dictionaries, the version checks of alpha, the stroke/fill selector and
// the warnings of path painting.
#include "canvas_fixture.h"

#include "pdf/canvas/resource_management.h"

#include <set>

using namespace canvasfixture;
using kest::pdf::CanvasImpl;
using kest::pdf::ColorValue;
using kest::pdf::GraphicsState;

namespace {

// The kind follows from how many values are given, not from any color space: one value is
// one_component, three are three_components, and every other count falls to four_components. The
// callers here pass one, three or four.
ColorValue color(std::initializer_list<double> components)
{
    ColorValue v;
    int n = 0;
    for (double c : components)
        v.components[n++] = c;
    v.kind = n == 1   ? ColorValue::one_component
             : n == 3 ? ColorValue::three_components
                      : ColorValue::four_components;
    return v;
}

// With components, the kind comes from their count and the pattern is added, as for an uncolored
// pattern that needs a color. Without them, pattern_only marks a pattern that brings its own
// colors.
ColorValue pattern_color(int pattern, std::initializer_list<double> components = {})
{
    ColorValue v = components.size() ? color(components) : ColorValue();
    if (!components.size())
        v.kind = ColorValue::pattern_only;
    v.pattern = pattern;
    return v;
}

// The bytes a canvas writes for one commit after prepare.
std::string commit_bytes(const std::function<void(CanvasImpl&)>& prepare)
{
    MemoryDoc d;
    CanvasImpl& c = d.start_impl();
    prepare(c);
    // The position is taken after prepare but before move_to, because move_to is what commits the
    // pending state ahead of its own operator. Whatever prepare itself wrote is cut off by this
    // offset.
    std::uint32_t before = c.content_stream().data_sink().tell();
    c.move_to(0, 0);
    // The empty selector ends the path without painting and writes "n ", so the tail after the
    // commit is the same for each case.
    c.path_paint("");
    d.doc->page_end();
    std::string content = page_content(d.finish());
    // Drops the eight characters of "0 0 m n " from the end. For red in RGB the content ends in
    // "/DeviceRGB cs 1 0 0 sc 0 0 m n ", and "/DeviceRGB cs 1 0 0 sc " is returned.
    return content.substr(before, content.size() - before - std::string("0 0 m n ").size());
}

}  // namespace

TEST(GraphicsState, CopiesShareThePackUntilOneChanges)
{
    GraphicsState a;
    a.set_line_width(2);
    GraphicsState b = a;
    EXPECT_TRUE(b.shares_pack_with(a));
    b.set_line_width(2.000001);  // within tolerance: no change, no copy
    EXPECT_TRUE(b.shares_pack_with(a));
    // A real change must give b its own pack first. If the shared one were written to, a would
    // also read 3 below.
    b.set_line_width(3);
    EXPECT_FALSE(b.shares_pack_with(a));
    EXPECT_EQ(2.0, a.pack().line_width);
    EXPECT_EQ(3.0, b.pack().line_width);
    // A private pack is changed in place.
    const kest::pdf::GraphicsStatePack* before = &b.pack();
    b.set_line_cap(2);
    // Comparing addresses shows that no second copy was made: b has been the sole user of its pack
    // since the width changed.
    EXPECT_EQ(before, &b.pack());
}

TEST(GraphicsState, SettersIgnoreValuesWithinTolerance)
{
    // Each setter runs once on a new state, so false means that the value counts as equal to the
    // initial one: width 1, miter limit 10, alpha 1, black gray fill. For the width a difference
    // of 0.000001 is ignored and 0.0001 is noticed. Colors get no such tolerance, since a gray of
    // 0.000001 is already a change.
    const struct {
        const char* what;
        std::function<void(GraphicsState&)> set;
        bool pending;
    } cases[] = {
        {"width 1.0", [](GraphicsState& s) { s.set_line_width(1.0); }, false},
        {"width 1.000001", [](GraphicsState& s) { s.set_line_width(1.000001); }, false},
        {"width 1.0001", [](GraphicsState& s) { s.set_line_width(1.0001); }, true},
        {"width 0", [](GraphicsState& s) { s.set_line_width(0); }, true},
        {"miter 10.00001", [](GraphicsState& s) { s.set_miter_limit(10.00001); }, false},
        {"miter 10.001", [](GraphicsState& s) { s.set_miter_limit(10.001); }, true},
        {"cap 0", [](GraphicsState& s) { s.set_line_cap(0); }, false},
        {"cap 7 (not range-checked)", [](GraphicsState& s) { s.set_line_cap(7); }, true},
        {"join 0", [](GraphicsState& s) { s.set_line_join(0); }, false},
        {"empty dash", [](GraphicsState& s) { s.set_dash(nullptr, 0, 0); }, false},
        {"empty dash, phase 1", [](GraphicsState& s) { s.set_dash(nullptr, 0, 1); }, true},
        {"stroke alpha 0.999995", [](GraphicsState& s) { s.set_stroke_alpha(0.999995); }, false},
        {"stroke alpha 0.99", [](GraphicsState& s) { s.set_stroke_alpha(0.99); }, true},
        {"fill alpha 1", [](GraphicsState& s) { s.set_fill_alpha(1); }, false},
        {"alpha is shape false", [](GraphicsState& s) { s.set_alpha_is_shape(false); }, false},
        {"alpha is shape true", [](GraphicsState& s) { s.set_alpha_is_shape(true); }, true},
        {"transfer 0", [](GraphicsState& s) { s.set_transfer_function(0); }, false},
        {"black fill", [](GraphicsState& s) { s.set_fill_color(color({0})); }, false},
        {"gray fill 0.000001", [](GraphicsState& s) { s.set_fill_color(color({0.000001})); }, true},
        {"black RGB fill (another kind)",
         [](GraphicsState& s) {
             // All components are 0 as in the initial fill, but three components are another kind
             // than one, and that alone makes it a change.
             s.set_fill_color(color({0, 0, 0}));
         },
         true},
        {"fill space 0", [](GraphicsState& s) { s.set_fill_color_space(0); }, false},
        {"stroke space RGB", [](GraphicsState& s) { s.set_stroke_color_space(1); }, true},
    };
    for (const auto& c : cases) {
        // A new state per case keeps the marks of one setter from showing up in the next case.
        GraphicsState s;
        c.set(s);
        EXPECT_EQ(c.pending, s.has_pending_changes()) << c.what;
    }
}

TEST(GraphicsState, CommitWritesColorsForTheirSpaces)
{
    using kest::pdf::CanvasImpl;
    // The expected bytes also fix the order of a commit: stroke space, fill space, stroke color,
    // fill color. The color spaces have to come first because selecting a space in PDF resets the
    // current color.
    const struct {
        const char* what;
        std::function<void(GraphicsState&)> set;
        const char* bytes;
    } cases[] = {
        {"RGB space and black: the color is written although unchanged",
         [](GraphicsState& s) {
             s.set_fill_color_space(1);
             s.set_fill_color(color({0, 0, 0}));
         },
         "/DeviceRGB cs 0 0 0 sc "},
        {"red in RGB",
         [](GraphicsState& s) {
             s.set_fill_color_space(1);
             s.set_fill_color(color({1, 0, 0}));
         },
         "/DeviceRGB cs 1 0 0 sc "},
        {"CMYK stroke and gray fill in the initial space",
         [](GraphicsState& s) {
             s.set_stroke_color_space(2);
             s.set_stroke_color(color({0, 0.5, 1, 0.25}));
             // No fill space is set here, so the initial one stays in force and the color is
             // written without a cs operator before it.
             s.set_fill_color(color({0.5}));
         },
         "/DeviceCMYK CS 0 0.5 1 0.25 SC 0.5 sc "},
        {"missing components are 0, extra ones dropped",
         [](GraphicsState& s) {
             // The space decides how many numbers are written, not the kind of the color. CMYK
             // takes four, so 0.1 becomes "0.1 0 0 0"; gray takes one, so 0.3 and 0.4 are left
             // out.
             s.set_stroke_color_space(2);
             s.set_stroke_color(color({0.1}));
             s.set_fill_color_space(4);
             s.set_fill_color(color({0.2, 0.3, 0.4}));
         },
         "/DeviceCMYK CS /DeviceGray cs 0.1 0 0 0 SC 0.2 sc "},
        {"registered Lab space",
         [](GraphicsState& s) {
             // The resource name carries the whole handle in decimal: 16 + 512 gives cs528.
             s.set_fill_color_space(16 + 512);
             s.set_fill_color(color({50, -20, 30}));
         },
         "/cs528 cs 50 -20 30 sc "},
        {"Indexed: the index truncated",
         [](GraphicsState& s) {
             // 3.9 is written as 3, where rounding would give 4. The handle 128 + 1024 gives the
             // name cs1152.
             s.set_stroke_color_space(128 + 1024);
             s.set_stroke_color(color({3.9}));
         },
         "/cs1152 CS 3 SC "},
        {"colored pattern",
         [](GraphicsState& s) {
             s.set_fill_color_space(8);
             s.set_fill_color(pattern_color(2));
         },
         "/Pattern cs /pt2 scn "},
        {"uncolored pattern over RGB",
         [](GraphicsState& s) {
             // The components come before the pattern name, as scn expects its operands. The
             // handle 9 + 1536 gives cs1545.
             s.set_fill_color_space(9 + 1536);
             s.set_fill_color(pattern_color(3, {1, 0, 0.5}));
         },
         "/cs1545 cs 1 0 0.5 /pt3 scn "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bytes,
                  commit_bytes([&](CanvasImpl& cv) { c.set(cv.graphics_states().current()); }))
            << c.what;

    // A handle below 9 that names no device space has no name.
    MemoryDoc d;
    CanvasImpl& cv = d.start_impl();
    cv.graphics_states().current().set_fill_color_space(3);
    // The setter accepts the handle; the failure comes only when move_to commits. Comparing find
    // with 0 requires the message to start with this text and leaves the rest open.
    EXPECT_EQ(0u, failure_of([&] { cv.move_to(0, 0); }).find("03-10007 Internal error."));
}

TEST(GraphicsState, CommitWritesNothingWhenTheStateEqualsTheWrittenOne)
{
    WarningLog warnings;
    MemoryDoc d;
    CanvasImpl& c = d.start_impl();
    c.line_width(2);
    // 1 is the initial width, so the value is back where it began, yet the two calls have left the
    // width marked as changed.
    c.line_width(1);
    EXPECT_TRUE(c.graphics_states().has_pending_changes());
    c.move_to(0, 0);
    // Equal to what was written: nothing, and the marks stay.
    EXPECT_EQ(6u, c.content_stream().data_sink().tell());
    EXPECT_TRUE(c.graphics_states().has_pending_changes());
    c.path_paint("");
    d.doc->page_end();
    d.finish();
    // No setter ran after move_to. The marks that outlived the commit are enough for painting to
    // report a change in the path.
    EXPECT_EQ(std::vector<int>{kest::kstd::warn_gstate_change_in_path}, warnings.ids);
}

TEST(GraphicsState, PaintingWarnsAboutAMissingPathAndLateChanges)
{
    WarningLog warnings;
    MemoryDoc d;
    CanvasImpl& c = d.start_impl();
    EXPECT_EQ("01-10001 Invalid operation.\n"
              "01-10031 The operator S cannot be used at page level (start a path first).\n",
              failure_of([&] { c.path_paint("s"); }));
    ASSERT_EQ(1u, warnings.ids.size());
    EXPECT_EQ(10210, warnings.ids[0]);
    EXPECT_EQ("Path painting operator invoked but no path object is opened.", warnings.texts[0]);

    c.move_to(10, 20);
    // The path is already open, so the width has to wait: "2 w" appears after this path's S,
    // written by the commit of the next move_to.
    c.line_width(2);
    c.line_to(30, 40);
    c.path_paint("s");
    ASSERT_EQ(2u, warnings.ids.size());
    EXPECT_EQ(10211, warnings.ids[1]);
    EXPECT_EQ(
        "Graphics state was modified during path construction but that modification had no "
        "effect on the painted path.",
        warnings.texts[1]);
    // The next path carries the width; no further warning.
    c.move_to(0, 0);
    c.path_paint("s");
    EXPECT_EQ(2u, warnings.ids.size());
    d.doc->page_end();
    EXPECT_EQ("10 20 m 30 40 l S 2 w 0 0 m S ", page_content(d.finish()));
}

TEST(GraphicsState, RestoreNeedsASavedState)
{
    MemoryDoc d;
    kest::ICanvas& c = d.start();
    const char* no_state = "01-30009 There is no graphics state to restore.\n";
    EXPECT_EQ(no_state, failure_of([&] { c.state_restore(); }));
    c.state_save();
    c.state_save();
    c.state_restore();
    c.state_restore();
    EXPECT_EQ(no_state, failure_of([&] { c.state_restore(); }));
    d.doc->page_end();
    // The two refused restores leave no Q behind, so the operators stay balanced.
    EXPECT_EQ("q q Q Q ", page_content(d.finish()));
}

TEST(GraphicsState, SelectorChoosesStrokingAndFilling)
{
    // Bit 1 is stroking and bit 2 filling, in either case of the letters. The results fit a
    // reading of the first two characters only: "ffs" gives 2 although an s follows, "fsx" gives 3
    // despite the x, while "fx" is refused because its second character is unknown.
    const struct {
        const char* selector;
        unsigned bits;  // 0: refused
    } cases[] = {
        {"s", 1},  {"S", 1},     {"f", 2},  {"F", 2},   {"fs", 3},   {"sf", 3},
        {"Sf", 3}, {"FS", 3},    {"ss", 1}, {"fsx", 3}, {"sfsf", 3}, {"ffs", 2},
        {"", 0},   {nullptr, 0}, {"x", 0},  {"fx", 0},  {"xs", 0},   {" f", 0},
    };
    for (const auto& c : cases) {
        if (c.bits) {
            EXPECT_EQ(c.bits, kest::pdf::parse_stroke_fill(c.selector)) << c.selector;
        } else {
            // The null selector is replaced by "(null)" before it is joined, since appending a
            // null pointer to a std::string is undefined behavior.
            EXPECT_EQ(std::string("05-10003 Invalid argument.\n05-10030 The selector '") +
                          (c.selector ? c.selector : "(null)") +
                          "' is none of \"s\" (stroking), \"f\" (filling) and \"fs\" (both).\n",
                      failure_of([&] { kest::pdf::parse_stroke_fill(c.selector); }))
                << (c.selector ? c.selector : "(null)");
        }
    }
    MemoryDoc d;
    CanvasImpl& c = d.start_impl();
    c.alpha("fsx", 0.5);
    EXPECT_EQ(0.5, c.graphics_states().current().pack().ext.stroke_alpha);
    EXPECT_EQ(0.5, c.graphics_states().current().pack().ext.fill_alpha);
    for (const char* bad : {"", "x"})
        EXPECT_EQ(0u, failure_of([&] { c.alpha(bad, 0.5); }).find("05-10003 Invalid argument.\n"));
}

TEST(GraphicsState, AlphaNeedsPdf14)
{
    doc_options o;
    o.version = 3;
    MemoryDoc d(o);
    CanvasImpl& c = d.start_impl();
    const struct {
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {[&] { c.alpha("f", 0.5); },
         "01-30008 The feature 'current filling alpha' not supported in PDF version 1.3 (supported "
         "from 1.4).\n"},
        {[&] { c.alpha("S", 0.5); },
         "01-30008 The feature 'current stroking alpha' not supported in PDF version 1.3 "
         "(supported from 1.4).\n"},
        {[&] { c.alpha("fs", 0.5); },
         "01-30008 The feature 'current stroking alpha' not supported in PDF version 1.3 "
         "(supported from 1.4).\n"},
        {[&] { c.alpha_is_shape(true); },
         "01-30008 The feature 'alpha is shape' not supported in PDF version 1.3 (supported from "
         "1.4).\n"},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.line, failure_of(k.call));
    // The version check comes before the state is touched, so a refused call leaves nothing to
    // commit, not even half of "fs".
    EXPECT_FALSE(c.graphics_states().has_pending_changes());

    doc_options o4;
    o4.version = 4;
    MemoryDoc d4(o4);
    EXPECT_EQ("", failure_of([&] {
                  d4.start().alpha("fs", 0.5);
                  d4.doc->page().canvas().alpha_is_shape(true);
              }));
}

TEST(GraphicsState, EqualAlphaSetsShareOneDictionaryAcrossPages)
{
    MemoryDoc d;
    for (int page = 0; page < 3; ++page) {
        kest::ICanvas& c = d.start();
        c.alpha("s", 0.3);
        c.alpha("f", 0.3);
        c.rectangle(0, 0, 10, 10);
        c.path_paint("fs");
        d.doc->page_end();
    }
    std::string pdf = d.finish();
    auto objs = testsupport::pdf_objects(pdf);
    std::vector<std::string> pages = page_dicts(pdf);
    ASSERT_EQ(3u, pages.size());
    std::set<int> dictionaries;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ("/gs1 gs 0 0 10 10 re B ", page_content(pdf, i));
        std::smatch m;
        // Each page has its own resource dictionary; only the object that its gs1 entry refers to
        // can be shared. The object numbers go into a set, so one element after three pages means
        // one common object.
        const std::string& res = objs.at(ref_entry(pages[i], "Resources"));
        ASSERT_TRUE(std::regex_match(res, m, std::regex("<</ExtGState<</gs1 (\\d+) 0 R>>>>")))
            << res;
        dictionaries.insert(std::stoi(m[1].str()));
    }
    ASSERT_EQ(1u, dictionaries.size());
    EXPECT_EQ("<</Type/ExtGState/CA 0.3/ca 0.3>>", objs.at(*dictionaries.begin()));
    // Counting over the whole output also rules out a duplicate dictionary that no page refers to.
    EXPECT_EQ(1u, count_of(pdf, "/Type/ExtGState"));
    EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("shared-gs.pdf", pdf)));
}

TEST(GraphicsState, RegistryKeepsSetsWithOtherMarksApart)
{
    // Page 1 registers (CA 0.3, ca 0.5) with only the stroking alpha
    // marked: the filling alpha was set before and restored around it.
    // Page 2 changes both to the same values; its dictionary must set both.
    MemoryDoc d;
    kest::ICanvas& c1 = d.start();
    c1.alpha("f", 0.5);
    // The save commits the filling alpha as gs1 before q. Without it both alphas would be pending
    // in one commit, and page 1 would register the same marks as page 2.
    c1.state_save();
    c1.alpha("s", 0.3);
    c1.rectangle(0, 0, 10, 10);
    c1.path_paint("fs");
    c1.state_restore();
    d.doc->page_end();
    kest::ICanvas& c2 = d.start();
    c2.alpha("s", 0.3);
    c2.alpha("f", 0.5);
    c2.rectangle(0, 0, 10, 10);
    c2.path_paint("fs");
    d.doc->page_end();
    std::string pdf = d.finish();
    EXPECT_EQ("/gs1 gs q /gs2 gs 0 0 10 10 re B Q ", page_content(pdf, 0));
    // Names are numbered across the document, so the first state on page 2 is gs3. Reusing gs2
    // would set only CA and leave the filling alpha of this page at its initial value.
    EXPECT_EQ("/gs3 gs 0 0 10 10 re B ", page_content(pdf, 1));
    auto objs = testsupport::pdf_objects(pdf);
    const std::string& res2 = objs.at(ref_entry(page_dicts(pdf).at(1), "Resources"));
    EXPECT_EQ("<</Type/ExtGState/CA 0.3/ca 0.5>>", objs.at(ref_entry(res2, "gs3")));

    kest::pdf::ExtGStateRegistry& reg = d.impl().resource_management().ext_gstates();
    EXPECT_EQ(3u, reg.size());
    // The marks tell the equal values apart: 0x2 is the stroking alpha alone, and 0x6 adds 0x4 for
    // the filling alpha.
    EXPECT_EQ(0x2u, reg.part(2).marks);
    EXPECT_EQ(0x6u, reg.part(3).marks);
    // Handles count from 1, so with three sets 0 and 4 lie just outside the range on either side.
    for (int bad : {0, 4, -1})
        EXPECT_EQ("05-10002 Invalid object handle.\n",
                  failure_of([&] { d.impl().resource_management().ext_gstate_reference(bad); }))
            << bad;
}
