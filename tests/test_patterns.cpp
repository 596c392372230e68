// Shadings and patterns: the option strings good and bad with the
// causes chained under "Invalid shading pattern specification.", the
// shading, shading pattern and tiling pattern objects as written, the
// write-on-first-reference order, free canvases and pattern kinds.
#include "color_fixture.h"

#include "pdf/canvas/canvas_color.h"
#include "pdf/canvas/function_obj.h"
#include "pdf/canvas/pattern_visitor.h"
#include "pdf/canvas/shading_pattern_impl.h"
#include "pdf/canvas/tiling_pattern_impl.h"

using namespace colorfixture;
using kest::ICanvas;
using kest::pdf::add_function;
using kest::pdf::add_shading_pattern;
using kest::pdf::add_tiling_pattern;

namespace {

// The outer message of a failed load, for tiling patterns as well as shadings: TilingSpec expects
// the same text ahead of its own causes. In a failure chain it stands first and the cause second.
const char* k_invalid_shading = "Invalid shading pattern specification.";

// One row of ShadingSpec. A non-empty failure chain marks a load that must fail, and shading and
// pattern are then not looked at. With an empty chain the load must succeed and both token strings
// are compared with the objects in the file.
struct shading_case {
    std::string spec;
    // Passed on as it is. The rows below show 1 written as /DeviceRGB, 2 as /DeviceCMYK and 4 as
    // /DeviceGray.
    int color_space;
    int functions;        // how many type 2 functions (handles 1..n)
    std::string shading;  // tokens, F1.. for the function references
    std::string pattern;  // tokens of the pattern, S for the shading reference
    chain failure;
};

// Puts real references into an expected string once the object numbers are known. With numbers {7,
// 9} and prefix "F", "[ F1 F2 ]" becomes "[ 7 0 R 9 0 R ]".
std::string with_refs(std::string text, const std::vector<int>& numbers, const char* prefix)
{
    // Counts down so that a longer key goes first: were F1 replaced before F10, the F1 inside F10
    // would match and leave a stray 0 behind. The test comes before the decrement, so the unsigned
    // index does not wrap and an empty list does nothing.
    for (std::size_t i = numbers.size(); i-- > 0;) {
        std::string key = prefix + (std::to_string(i + 1));
        // The search starts again at the front after each replacement. It still ends, because the
        // inserted digits and " 0 R" cannot form a new F or S key.
        for (std::size_t at; (at = text.find(key)) != std::string::npos;)
            text.replace(at, key.size(), std::to_string(numbers[i]) + " 0 R");
    }
    return text;
}

}  // namespace

// A good row goes the whole way: functions, load, first reference, finished file, and the objects
// parsed back from its bytes. Comparing tokens makes the check independent of the spacing the
// writer chooses, for example "/Matrix[2" against "/Matrix [ 2".
TEST(ShadingSpec, DictionariesAndFailures)
{
    // Shared by the good rows without a matrix. The option matrix ends up in the pattern object,
    // while matrix_fun goes into the shading, so the radial row with a matrix spells out its own
    // pattern.
    const std::string pattern = "<< /Type /Pattern /PatternType 2 /Shading S1 >>";
    const std::vector<shading_case> cases = {
        {"axial; coords=0,0,100,0",
         1,
         1,
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [ 0 0 100 0 ] /Function F1 >>",
         pattern,
         {}},
        // the lowest keyword id is the type; options of other types are
        // ignored
        {"axial; radial; coords=0,0,100,0",
         4,
         1,
         "<< /ShadingType 2 /ColorSpace /DeviceGray /Coords [ 0 0 100 0 ] /Function F1 >>",
         pattern,
         {}},
        {"radial; function; coords=1,2,3",
         2,
         1,
         "<< /ShadingType 1 /ColorSpace /DeviceCMYK /Function F1 >>",
         pattern,
         {}},
        {"function; domain=0,1,0,2; matrix_fun=1,0,0,1,5,5; bbox=0,0,10,10; background=1,0,0",
         1,
         1,
         "<< /ShadingType 1 /ColorSpace /DeviceRGB /BBox [ 0 0 10 10 ] /Background [ 1 0 0 ] "
         "/Function F1 /Domain [ 0 1 0 2 ] /Matrix [ 1 0 0 1 5 5 ] >>",
         pattern,
         {}},
        {"axial; coords=0,0,1,0; extend=1,0; domain=0,2",
         1,
         2,
         "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [ 0 0 1 0 ] /Function [ F1 F2 ] "
         "/Extend [ true false ] /Domain [ 0 2 ] >>",
         pattern,
         {}},
        {"radial; coords=50,50,0,50,50,40; extend=0,7; matrix=2,0,0,2,10,20",
         1,
         1,
         "<< /ShadingType 3 /ColorSpace /DeviceRGB /Coords [ 50 50 0 50 50 40 ] /Function F1 "
         "/Extend [ false true ] >>",
         "<< /Type /Pattern /PatternType 2 /Shading S1 /Matrix [ 2 0 0 2 10 20 ] >>",
         {}},
        // the failures
        {"coords=0,0,100,0", 1, 1, "", "", {k_invalid_shading, "Unknown shading pattern type."}},
        {"radial; coords=0,0,100,0", 1, 1, "", "", {k_invalid_shading, "Incorrect option lenght."}},
        {"axial", 1, 1, "", "", {k_invalid_shading, "Required option not specified."}},
        {"axial; coords=0,0,1,0; extend=1",
         1,
         1,
         "",
         "",
         {k_invalid_shading, "Incorrect option lenght."}},
        {"axial; coords=0,0,1,0; extend=1,0.5",
         1,
         1,
         "",
         "",
         {k_invalid_shading, "Unrecognized value '0.5'."}},
        {"axial; coords=0,0,1,0; domain=0",
         1,
         1,
         "",
         "",
         {k_invalid_shading, "Incorrect option lenght."}},
        {"function; domain=0,1", 1, 1, "", "", {k_invalid_shading, "Incorrect option lenght."}},
        {"function; matrix_fun=1,0,0,1",
         1,
         1,
         "",
         "",
         {k_invalid_shading, "Incorrect option lenght."}},
        {"axial; coords=0,0,1,0; bbox=0,0,1",
         1,
         1,
         "",
         "",
         {k_invalid_shading, "Incorrect option lenght."}},
        {"conic; coords=0,0,1,0", 1, 1, "", "", {k_invalid_shading, "Unrecognized token 'conic'."}},
        // the pattern's own matrix fails after the shading was built
        {"axial; coords=0,0,1,0; matrix=1,0,0,1",
         1,
         1,
         "",
         "",
         {k_invalid_shading, "Incorrect option lenght."}},
        // no interpolation over an index or a pattern; no cause
        {"axial; coords=0,0,1,0",
         8,
         1,
         "",
         "",
         {"Cannot use this color space for the shading pattern."}},
        {"axial; coords=0,0,1,0",
         128 + 512,
         1,
         "",
         "",
         {"Cannot use this color space for the shading pattern."}},
        {"axial; coords=0,0,1,0",
         1 + 8 + 512,
         1,
         "",
         "",
         {"Cannot use this color space for the shading pattern."}},
        {"axial; coords=0,0,1,0", 1, 0, "", "", {"Invalid argument."}},
    };
    for (const auto& c : cases) {
        // A new document for each row keeps the handles predictable: functions count from 1 and
        // the pattern and its shading are both 1.
        ColorDoc d;
        std::vector<int> fns;
        for (int i = 0; i < c.functions; ++i)
            fns.push_back(add_function(d.impl(), 2, ""));
        if (!c.failure.empty()) {
            EXPECT_EQ(c.failure, messages_of([&] {
                          add_shading_pattern(d.impl(), c.spec.c_str(), c.color_space, fns);
                      }))
                << c.spec;
            // Holds for the row with the short matrix too, where the shading exists by the time
            // the load fails: no half-made pattern may stay in the list.
            EXPECT_EQ(0u, d.rm().patterns().size()) << c.spec;
            continue;
        }
        int p = add_shading_pattern(d.impl(), c.spec.c_str(), c.color_space, fns);
        EXPECT_EQ(1, p);
        EXPECT_EQ(1, d.rm().pattern_shading(p));
        // The first reference makes the library write the pattern and what it depends on, so it
        // has to come before the document is finished. The height 0 leaves the matrix as given,
        // unlike the heights in ShadingVariantPerPageHeight. The first member is the object
        // number, used below to find the object in the file.
        int n = d.rm().pattern_reference(p, 0).first;
        d.start();
        d.doc->page_end();
        std::string pdf = d.finish();
        EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("sh.pdf", pdf))) << c.spec;
        auto objs = testsupport::pdf_objects(pdf);
        // The load returns a pattern handle, not the shading's object number, so that number is
        // read from the pattern object itself.
        int s = canvasfixture::ref_entry(objs.at(n), "Shading");
        std::vector<int> fn_numbers;
        // The functions were written along with the shading. Asking again, even after the document
        // is finished, must give the numbers they already have, or the expected strings would name
        // other objects.
        for (int f : fns)
            fn_numbers.push_back(d.rm().function_reference(f).first);
        EXPECT_EQ(with_refs(c.shading, fn_numbers, "F"), tokens(objs.at(s))) << c.spec;
        EXPECT_EQ(with_refs(c.pattern, {s}, "S"), tokens(objs.at(n))) << c.spec;
        // Functions, then the shading, then the pattern.
        for (int f : fn_numbers)
            EXPECT_LT(object_offset(pdf, f), object_offset(pdf, s)) << c.spec;
        EXPECT_LT(object_offset(pdf, s), object_offset(pdf, n)) << c.spec;
    }
}

TEST(ShadingPattern, OrphanedShadingAndHandleNumbering)
{
    ColorDoc d;
    int f = add_function(d.impl(), 2, "c0=1,0,0; c1=0,0,1");
    // The pattern fails after its shading joined the list.
    EXPECT_FALSE(messages_of([&] {
                     add_shading_pattern(d.impl(), "axial; coords=0,0,1,0; matrix=1", 1, {f});
                 }).empty());
    // A matrix needs six numbers and got one. The shading was complete before that was noticed, so
    // it keeps handle 1 although no pattern uses it.
    EXPECT_EQ(1u, d.rm().shadings().size());
    EXPECT_EQ(0u, d.rm().patterns().size());
    // Pattern and shading handles count separately.
    int p = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0", 1, {f});
    EXPECT_EQ(1, p);
    // The orphan holds shading handle 1, so the second load makes shading 2 under pattern 1.
    EXPECT_EQ(2, d.rm().pattern_shading(p));
    // There is no pattern 2. The answer 0 cannot be mistaken for a shading, since handles start at
    // 1.
    EXPECT_EQ(0, d.rm().pattern_shading(2));
    // Referencing the good pattern writes its shading 2 alone. Nothing refers to shading 1, which
    // is why the count below is one.
    d.rm().pattern_reference(p, 0);
    d.start();
    d.doc->page_end();
    std::string pdf = d.finish();
    // One shading written: the orphan never is.
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/ShadingType"));
}

// The load accepts function and color space handles without looking them up, so the four loads
// here succeed and the error appears at the first reference. A caller therefore cannot take a
// returned pattern handle as proof that its parts exist.
TEST(ShadingPattern, BadHandlesFailWhenWritten)
{
    ColorDoc d;
    int f = add_function(d.impl(), 2, "");
    // Only function 1 has been added, so 9 names nothing.
    int unknown_function = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0", 1, {f, 9});
    int unknown_space = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0", 64 + 3 * 512, {f});
    int no_space = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0", 0, {f});
    int odd_space = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0", 3, {f});
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { d.rm().pattern_reference(unknown_function, 0); }));
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { d.rm().pattern_reference(unknown_space, 0); }));
    const std::string internal = "Internal error. Folvane has encountered an unexpected situation.";
    // Neither value stands for one space: 0 has no bit set, and 3 combines the bits that
    // ShadingSpec uses for RGB and CMYK. They are reported as an internal error, not as a bad
    // handle.
    EXPECT_EQ(chain{internal}, messages_of([&] { d.rm().pattern_reference(no_space, 0); }));
    EXPECT_EQ(chain{internal}, messages_of([&] { d.rm().pattern_reference(odd_space, 0); }));
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { d.rm().pattern_reference(9, 0); }));
}

namespace {

// One row of TilingSpec. The entries leave out /Length because its value depends on the content
// stream, which is compared separately. A non-empty failure chain marks a load that must fail.
struct tiling_case {
    std::string spec;
    std::string entries;  // tokens of the stream dictionary after /Length
    chain failure;
};

// Draws without setting a color, and that matters: a cell like this counts as uncolored and is
// written with /PaintType 2. In the stream it reads "0 0 m 10 10 l S ".
void stroke_cell(ICanvas& c)
{
    c.move_to(0, 0);
    c.line_to(10, 10);
    c.path_paint("s");
}

// A document whose profile sets patterns.tiling_type.
struct TilingTypeDoc {
    // Takes the type as text so that a value that is no number can be given. Such a document is
    // still created; the error waits for the first tiling pattern load.
    explicit TilingTypeDoc(const char* tiling_type) : out(new testsupport::MemoryStreamOut)
    {
        kest::profile_ptr p = kest::create_profile();
        p->set("doc.static_file_id", "1");
        p->set("info.creation_date", "0");
        p->set("doc.compressed", "0");
        p->set("doc.compression", "zlib");
        p->set("patterns.tiling_type", tiling_type);
        doc = kest::create_stream(out.get(), p.get());
    }
    // Casting to a reference throws std::bad_cast if the document is of another class, so a test
    // stops there instead of going on with a null pointer.
    kest::pdf::DocWriterImpl& impl() { return dynamic_cast<kest::pdf::DocWriterImpl&>(*doc); }
    // Must stay declared before doc. Members are destroyed in reverse order, so the stream
    // outlives the document that was given a raw pointer to it.
    boost::intrusive_ptr<testsupport::MemoryStreamOut> out;
    kest::document_ptr doc;
};

}  // namespace

// The first row shows the defaults: "step=10,10" alone gives the box [ 0 0 10 10 ], as wide and
// high as the steps, tiling type 1 and no /Matrix. The step itself has no default, so leaving it
// out is an error.
TEST(TilingSpec, EntriesAndFailures)
{
    const std::vector<tiling_case> cases = {
        {"step=10,10",
         "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /XStep 10 /YStep 10 /BBox [ 0 "
         "0 10 10 ] /Resources << >>",
         {}},
        {"step=12.5,20; bbox=1,2,3,4; matrix=1,0,0,1,5,5; type=3",
         "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 3 /XStep 12.5 /YStep 20 /BBox [ "
         "1 2 3 4 ] /Matrix [ 1 0 0 1 5 5 ] /Resources << >>",
         {}},
        // the tiling type is not validated
        {"step=5,5; type=9",
         "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 9 /XStep 5 /YStep 5 /BBox [ 0 0 "
         "5 5 ] /Resources << >>",
         {}},
        {"step=10", "", {k_invalid_shading, "Incorrect option lenght."}},
        {"", "", {k_invalid_shading, "Required option not specified."}},
        {"bbox=0,0,1,1", "", {k_invalid_shading, "Required option not specified."}},
        {"step=10,10; bbox=0,0,1", "", {k_invalid_shading, "Incorrect option lenght."}},
        {"step=10,10; matrix=1,0,0,1", "", {k_invalid_shading, "Incorrect option lenght."}},
        {"step=10,10; type=x", "", {k_invalid_shading, "Unrecognized value 'x'."}},
        {"step=10,10; phase=1", "", {k_invalid_shading, "Unrecognized token 'phase'."}},
        {"step=10,a", "", {k_invalid_shading, "Unrecognized value 'a'."}},
    };
    for (const auto& c : cases) {
        ColorDoc d;
        ICanvas& cell = d.doc->canvas_create();
        // The cell needs content before the load, or the load would fail for an empty canvas
        // before it reached the option string.
        stroke_cell(cell);
        if (!c.failure.empty()) {
            EXPECT_EQ(c.failure,
                      messages_of([&] { add_tiling_pattern(d.impl(), c.spec.c_str(), &cell); }))
                << c.spec;
            // A failed load leaves the canvas available.
            EXPECT_TRUE(d.rm().free_canvas_available(&cell)) << c.spec;
            // The second load from the same canvas gets handle 1, so the failed one used up
            // neither the canvas nor a handle.
            EXPECT_EQ(1, add_tiling_pattern(d.impl(), "step=1,1", &cell)) << c.spec;
            continue;
        }
        int p = add_tiling_pattern(d.impl(), c.spec.c_str(), &cell);
        EXPECT_EQ(1, p);
        // Drawing after the load is part of the cell.
        cell.rectangle(1, 1, 2, 2);
        cell.path_paint("f");
        // The cell's content is written at this point, not at the load, so the rectangle added in
        // between is part of the stream. The drawing has to stay above this line.
        int n = d.rm().pattern_reference(p, 0).first;
        d.start();
        d.doc->page_end();
        std::string pdf = d.finish();
        EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("tp.pdf", pdf))) << c.spec;
        canvasfixture::stream_object s =
            canvasfixture::split_stream(testsupport::pdf_objects(pdf).at(n));
        std::string dict = tokens(s.dict);
        // "/Length " has eight characters, so the search for the next space starts at the first
        // digit of the number. In "<< /Length 27 /Type" it finds the space after 27, and the rest
        // begins with " /Type".
        std::size_t after_length = dict.find(' ', dict.find("/Length ") + 8);
        EXPECT_EQ(" " + c.entries + " >>", dict.substr(after_length)) << c.spec;
        EXPECT_EQ("0 0 m 10 10 l S 1 1 2 2 re f ", s.data) << c.spec;
    }
}

TEST(TilingPattern, FreeCanvasRules)
{
    ColorDoc d;
    ICanvas& empty = d.doc->canvas_create();
    EXPECT_EQ(chain{"The pattern canvas is empty."},
              messages_of([&] { add_tiling_pattern(d.impl(), "step=10,10", &empty); }));
    // The refused canvas stays free, which lets the next steps draw on the same one and load it
    // after all.
    EXPECT_TRUE(d.rm().free_canvas_available(&empty));
    stroke_cell(empty);
    EXPECT_EQ(1, add_tiling_pattern(d.impl(), "step=10,10", &empty));
    // Taken: a second load from it fails.
    EXPECT_EQ(chain{"Invalid argument."},
              messages_of([&] { add_tiling_pattern(d.impl(), "step=10,10", &empty); }));
    // A page canvas, or none, is no free canvas.
    ICanvas& page = d.start();
    stroke_cell(page);
    EXPECT_EQ(chain{"Invalid argument."},
              messages_of([&] { add_tiling_pattern(d.impl(), "step=10,10", &page); }));
    EXPECT_EQ(chain{"Invalid argument."},
              messages_of([&] { add_tiling_pattern(d.impl(), "step=10,10", nullptr); }));
    // The canvas check comes before the option string's.
    EXPECT_EQ(chain{"Invalid argument."},
              messages_of([&] { add_tiling_pattern(d.impl(), "step=1", &empty); }));
    // Six loads were tried on this document and one succeeded; the five refusals added nothing to
    // the list.
    EXPECT_EQ(1u, d.rm().patterns().size());
}

TEST(TilingPattern, TilingTypeComesFromTheProfile)
{
    {
        TilingTypeDoc d("2");
        ICanvas& cell = d.doc->canvas_create();
        stroke_cell(cell);
        // Gives no type in the option string, so the 2 found in the file can come only from the
        // profile.
        int p = add_tiling_pattern(d.impl(), "step=4,4", &cell);
        int n = d.impl().resource_management().pattern_reference(p, 0).first;
        d.doc->page_start(10, 10);
        d.doc->page_end();
        d.doc->finalize_doc();
        EXPECT_NE(std::string::npos,
                  tokens(testsupport::pdf_objects(d.out->bytes).at(n)).find("/TilingType 2 "));
    }
    {
        // Not wrapped: the profile's own message.
        TilingTypeDoc d("two");
        ICanvas& cell = d.doc->canvas_create();
        stroke_cell(cell);
        // The option string brings a valid type of its own, yet the load fails: the profile's
        // value is read even when it would be overridden.
        EXPECT_EQ(chain{"Profile option 'patterns.tiling_type' requires an integer value."},
                  messages_of([&] { add_tiling_pattern(d.impl(), "step=4,4; type=1", &cell); }));
    }
}

TEST(TilingPattern, CellThatPaintsWithItselfFailsWhenWritten)
{
    ColorDoc d;
    ICanvas& a = d.doc->canvas_create();
    ICanvas& b = d.doc->canvas_create();
    stroke_cell(a);
    stroke_cell(b);
    int pa = add_tiling_pattern(d.impl(), "step=10,10", &a);
    int pb = add_tiling_pattern(d.impl(), "step=10,10", &b);
    // Each cell names the other's pattern, as pattern() records it.
    dynamic_cast<kest::pdf::CanvasImpl&>(a).resources().add_pattern(pb);
    dynamic_cast<kest::pdf::CanvasImpl&>(b).resources().add_pattern(pa);
    // Writing pa needs the resources of cell a, which name pb, and the cell of pb names pa again
    // while pa is still being written. The circle has to end in an error rather than in endless
    // recursion.
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { d.rm().pattern_reference(pa, 0); }));
}

// A cell is uncolored as long as it sets no color and paints no shading. The kind decides
// /PaintType, 1 for colored and 2 for uncolored, so the three cells differ in just that respect.
TEST(PatternVisitor, KindsFollowWhatTheCellDrew)
{
    ColorDoc d;
    using kest::pdf::CanvasImpl;
    using kest::pdf::classify_pattern;
    int f = add_function(d.impl(), 2, "");
    int shading = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0", 1, {f});
    CanvasImpl& plain = dynamic_cast<CanvasImpl&>(d.doc->canvas_create());
    CanvasImpl& colored = dynamic_cast<CanvasImpl&>(d.doc->canvas_create());
    CanvasImpl& shaded = dynamic_cast<CanvasImpl&>(d.doc->canvas_create());
    stroke_cell(plain);
    const double red[] = {1, 0, 0};
    kest::pdf::canvas_color_space(colored, d.impl(), "f", 1);
    kest::pdf::canvas_color(colored, d.impl(), "f", red, 3);
    stroke_cell(colored);
    // No color is set on this canvas. Applying a shading is enough to make the cell colored,
    // because a shading brings its own colors.
    kest::pdf::canvas_shading_apply(shaded, d.impl(), shading);
    int p_plain = add_tiling_pattern(d.impl(), "step=10,10", &plain);
    int p_colored = add_tiling_pattern(d.impl(), "step=10,10", &colored);
    int p_shaded = add_tiling_pattern(d.impl(), "step=10,10", &shaded);
    // The lists are looked up by handle, counted from 1: this first load is pattern 1 and the
    // three tiling patterns follow as 2 to 4.
    EXPECT_EQ(kest::pdf::pattern_shading, classify_pattern(d.rm().patterns().at(shading)));
    EXPECT_EQ(kest::pdf::pattern_uncolored_tiling, classify_pattern(d.rm().patterns().at(p_plain)));
    EXPECT_EQ(kest::pdf::pattern_colored_tiling, classify_pattern(d.rm().patterns().at(p_colored)));
    EXPECT_EQ(kest::pdf::pattern_colored_tiling, classify_pattern(d.rm().patterns().at(p_shaded)));
    int n_plain = d.rm().pattern_reference(p_plain, 0).first;
    int n_colored = d.rm().pattern_reference(p_colored, 0).first;
    int n_shaded = d.rm().pattern_reference(p_shaded, 0).first;
    d.start();
    d.doc->page_end();
    std::string pdf = d.finish();
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("kinds.pdf", pdf)));
    auto objs = testsupport::pdf_objects(pdf);
    EXPECT_NE(std::string::npos, objs.at(n_plain).find("/PaintType 2"));
    EXPECT_NE(std::string::npos, objs.at(n_colored).find("/PaintType 1"));
    canvasfixture::stream_object cell = canvasfixture::split_stream(objs.at(n_colored));
    // The color operators come before the path, in the order of the calls: first the space, then
    // its three components.
    EXPECT_EQ("/DeviceRGB cs 1 0 0 sc 0 0 m 10 10 l S ", cell.data);
    // The shaded cell has resources of its own: the shading.
    canvasfixture::stream_object shaded_cell = canvasfixture::split_stream(objs.at(n_shaded));
    EXPECT_EQ("/sh1 sh ", shaded_cell.data);
    int res = canvasfixture::ref_entry(shaded_cell.dict, "Resources");
    // Stops the test if the dictionary has no reference to resources, before that number is used
    // to look up an object.
    ASSERT_GT(res, 0);
    EXPECT_NE(std::string::npos, objs.at(res).find("/Shading<</sh1 "));
    EXPECT_LT(object_offset(pdf, res), object_offset(pdf, n_shaded));
}

// A shading pattern referenced with a page height gets a variant whose matrix turns the y axis
// over. Each pair of pattern and height is written once and then reused, so pages of the same
// height share one object.
TEST(PatternVariants, ShadingVariantPerPageHeight)
{
    ColorDoc d;
    int f = add_function(d.impl(), 2, "");
    int p = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0; matrix=2,0,0,2,5,5", 1, {f});
    int plain = add_shading_pattern(d.impl(), "axial; coords=0,0,1,0", 1, {f});
    kest::pdf::object_ref a = d.rm().pattern_reference(p, 100);
    // The same pattern at the same height returns the reference it already has; the count of five
    // below depends on that.
    EXPECT_EQ(a, d.rm().pattern_reference(p, 100));
    kest::pdf::object_ref b = d.rm().pattern_reference(p, 150);
    kest::pdf::object_ref c = d.rm().pattern_reference(plain, 150);
    EXPECT_NE(a, b);
    // Two patterns and three variants, one numbering.
    EXPECT_EQ(5u, d.rm().patterns().size());
    d.start();
    d.doc->page_end();
    std::string pdf = d.finish();
    auto objs = testsupport::pdf_objects(pdf);
    // The matrix 2,0,0,2,5,5 at height 100: the second scale changes sign and the y offset becomes
    // 100 - 5 = 95. At height 150 it becomes 145.
    EXPECT_NE(std::string::npos, objs.at(a.first).find("/Matrix[2 0 0 -2 5 95]"));
    EXPECT_NE(std::string::npos, objs.at(b.first).find("/Matrix[2 0 0 -2 5 145]"));
    // A pattern loaded without a matrix starts from the identity, so its variant is the plain
    // flip: scale -1 and an offset of 150.
    EXPECT_NE(std::string::npos, objs.at(c.first).find("/Matrix[1 0 0 -1 0 150]"));
    // The variants share the one shading.
    EXPECT_EQ(canvasfixture::ref_entry(objs.at(a.first), "Shading"),
              canvasfixture::ref_entry(objs.at(b.first), "Shading"));
    // One shading per shading pattern load; none more for the variants.
    EXPECT_EQ(2u, canvasfixture::count_of(pdf, "/ShadingType"));
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("variants.pdf", pdf)));
}
