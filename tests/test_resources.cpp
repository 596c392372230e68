// Resource dictionaries and the document's resource registry: names, order,
// objects written once and before the dictionaries that name them, handles
// checked, and the top-down pattern variants. The resource objects here are
// stand-ins; what they contain is tested where they are built.
#include "canvas_fixture.h"

#include "pdf/canvas/resource_dictionary.h"
#include "pdf/canvas/resource_management.h"

#include <set>

using namespace canvasfixture;
using kest::pdf::IndirectObjectCallback;
using kest::pdf::object_ref;
using kest::pdf::ObjFmt;
using kest::pdf::ResourceManagement;

namespace {

// An object whose body is a dictionary holding a marker name.
std::unique_ptr<kest::pdf::IIndirectObject> marker_object(kest::pdf::IDocServices& doc,
                                                          std::string marker)
{
    // The lambda holds its own copy of the marker, because the body is produced when the object is
    // output, which can be long after this function returns. The marker "Pattern1" comes out as
    // <</M/Pattern1>>, the text the tests look for.
    return std::unique_ptr<kest::pdf::IIndirectObject>(
        new IndirectObjectCallback(doc, [marker](ObjFmt& fmt) {
            fmt.basic().dict_start();
            fmt.basic().name("M");
            fmt.basic().name(marker.c_str());
            fmt.basic().dict_end();
        }));
}

// Makers for the caches: each first request writes a marker object.
struct MarkerMaker {
    // Borrowed, so the document must outlive any use of the maker.
    kest::pdf::IDocServices* doc;
    std::string prefix;
    // Shared so that every copy of the maker adds to the one count the test reads.
    std::shared_ptr<int> made;
    object_ref operator()(int handle)
    {
        ++*made;
        auto obj = marker_object(*doc, prefix + std::to_string(handle));
        // The object is written before its reference is handed back. It is destroyed on return, so
        // only its number lives on, and a dictionary written later can name it.
        obj->output();
        return object_ref(obj->object_number(), 0);
    }
};

// Returns the running count of objects the cache has asked for. A count below the number of
// requests shows that repeats were served from the cache.
std::shared_ptr<int> install(kest::pdf::ReferenceCache& cache, kest::pdf::IDocServices& doc,
                             const char* prefix)
{
    auto made = std::make_shared<int>(0);
    cache.set_maker(MarkerMaker{&doc, prefix, made});
    return made;
}

std::size_t offset_of(const std::string& pdf, int number)
{
    // The leading newline keeps object 1 from being found inside "11 0 obj". A missing object
    // gives npos, the largest offset, so it fails a check that it comes before another.
    return pdf.find("\n" + std::to_string(number) + " 0 obj");
}

}  // namespace

TEST(Resources, DictionaryListsEveryKindInOrderAfterTheObjects)
{
    MemoryDoc d;
    kest::pdf::DocWriterImpl& doc = d.impl();
    ResourceManagement& rm = doc.resource_management();
    auto images = install(rm.image_refs(), doc, "Image");
    auto spaces = install(rm.color_space_refs(), doc, "Space");
    // Handles are numbered from 1 in order of adding, so these two become pt1 and pt2 in the
    // expected dictionary.
    int p1 = rm.patterns().add(marker_object(doc, "Pattern1"));
    int p2 = rm.patterns().add(marker_object(doc, "Pattern2"));
    int sh = rm.shadings().add(marker_object(doc, "Shading1"));
    // The test keeps ownership of the font. The registry's record is compared with this address at
    // the end, so the object has to live until then.
    std::unique_ptr<kest::pdf::IIndirectObject> font = marker_object(doc, "Font");

    kest::pdf::CanvasImpl& c = d.start_impl();
    // No graphics state is added by hand: the fill alpha, used by the painted path, is what brings
    // gs1 into the dictionary, with the body /ca 0.5.
    c.alpha("f", 0.5);
    c.rectangle(0, 0, 1, 1);
    c.path_paint("f");
    kest::pdf::ResourceList& list = c.resources();
    // Out of order and with a repeat: the handles 7, 3, 7 must come out as im3 and im7, once each.
    list.add_image(7);
    list.add_image(3);
    list.add_image(7);
    list.add_color_space(768);
    list.add_pattern(p2);
    list.add_pattern(p1);
    list.add_shading(sh);
    list.add_font(2, *font);
    d.doc->page_end();
    std::string pdf = d.finish();

    auto objs = testsupport::pdf_objects(pdf);
    int res = ref_entry(page_dicts(pdf).at(0), "Resources");
    const std::string& dict = objs.at(res);
    std::smatch m;
    // The match covers the whole dictionary, so an extra kind, a repeated name or another order
    // fails. Groups 1 to 7 capture the object numbers in the order of the bodies below, and group
    // 8 the font's.
    ASSERT_TRUE(std::regex_match(
        dict, m,
        std::regex(
            "<</Pattern<</pt1 (\\d+) 0 R/pt2 (\\d+) 0 R>>/XObject<</im3 (\\d+) 0 R/im7 (\\d+) "
            "0 R>>/ColorSpace<</cs768 (\\d+) 0 R>>/ExtGState<</gs1 (\\d+) 0 R>>/Shading<</sh1 "
            "(\\d+) 0 R>>/Font<</fn2 (\\d+) 0 R>>>>")))
        << dict;
    const char* bodies[] = {"<</M/Pattern1>>", "<</M/Pattern2>>", "<</M/Image3>>",
                            "<</M/Image7>>",   "<</M/Space768>>", "<</Type/ExtGState/ca 0.5>>",
                            "<</M/Shading1>>"};
    // Entry i belongs to group i + 1: bodies[2], Image3, is checked against the number captured
    // for im3. The loop stops before group 8, since the font's body is not compared.
    for (int i = 0; i < 7; ++i) {
        int number = std::stoi(m[i + 1].str());
        EXPECT_EQ(bodies[i], objs.at(number));
        // Written before the dictionary that names it.
        EXPECT_LT(offset_of(pdf, number), offset_of(pdf, res)) << bodies[i];
    }
    // The font dictionary is numbered, recorded as used, and waits for the
    // end of the document, which writes fonts.
    EXPECT_EQ(font->object_number(), std::stoi(m[8].str()));
    ASSERT_EQ(1u, rm.used_fonts().size());
    EXPECT_EQ(font.get(), rm.used_fonts().at(2));
    EXPECT_EQ(2, *images);
    EXPECT_EQ(1, *spaces);
}

// Image 4 is named by three pages and must be made and written once, with each page's dictionary
// pointing at the same object number.
TEST(Resources, PagesShareTheObjectsTheyBothName)
{
    MemoryDoc d;
    kest::pdf::DocWriterImpl& doc = d.impl();
    auto images = install(doc.resource_management().image_refs(), doc, "Image");
    for (int page = 0; page < 3; ++page) {
        kest::pdf::CanvasImpl& c = d.start_impl();
        c.rectangle(0, 0, 1, 1);
        c.path_paint("f");
        c.resources().add_image(4);
        // The middle page gets a second image, so its resources differ from its neighbours' and
        // the sharing of im4 can't come from the pages having equal dictionaries.
        if (page == 1)
            c.resources().add_image(5);
        d.doc->page_end();
    }
    std::string pdf = d.finish();
    // Four requests over the three pages, but two distinct handles, 4 and 5.
    EXPECT_EQ(2, *images);
    auto objs = testsupport::pdf_objects(pdf);
    std::set<int> refs;
    for (const std::string& page : page_dicts(pdf)) {
        const std::string& dict = objs.at(ref_entry(page, "Resources"));
        refs.insert(ref_entry(dict, "im4"));
    }
    EXPECT_EQ(1u, refs.size());
    EXPECT_EQ(1u, count_of(pdf, "<</M/Image4>>"));
    EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("shared.pdf", pdf)));
}

TEST(Resources, PagesWithoutResourcesHaveAnEmptyDictionary)
{
    MemoryDoc d;
    d.start();  // canvas requested, nothing drawn
    d.doc->page_end();
    kest::ICanvas& c = d.start();
    c.line_width(3);
    c.rectangle(0, 0, 1, 1);
    c.path_paint("s");
    d.doc->page_end();
    d.doc->page_start(10, 10);  // no canvas at all
    d.doc->page_end();
    std::string pdf = d.finish();
    // The empty dictionary stands directly in the page, not behind a reference, for all three
    // pages: canvas untouched, canvas drawn on without named resources, and no canvas.
    for (const std::string& page : page_dicts(pdf))
        EXPECT_NE(std::string::npos, page.find("/Resources<<>>")) << page;
    EXPECT_EQ(std::string::npos, page_dicts(pdf).at(0).find("/Contents"));
    EXPECT_NE(std::string::npos, page_dicts(pdf).at(1).find("/Contents"));
}

TEST(Resources, UnknownHandlesAreRefused)
{
    MemoryDoc d;
    ResourceManagement& rm = d.impl().resource_management();
    // One function is registered, so 1 is the only valid function handle, and 0 and 2 test both
    // sides of the range.
    rm.functions().add(marker_object(d.impl(), "F"));
    const char* invalid = "05-10002 Invalid object handle.\n";
    EXPECT_EQ(invalid, failure_of([&] { rm.function_reference(0); }));
    EXPECT_EQ(invalid, failure_of([&] { rm.function_reference(2); }));
    EXPECT_EQ("", failure_of([&] { rm.function_reference(1); }));
    // No pattern has been added, so handle 1 is refused both without a flip (height 0) and with
    // one.
    EXPECT_EQ(invalid, failure_of([&] { rm.pattern_reference(1, 0); }));
    EXPECT_EQ(invalid, failure_of([&] { rm.pattern_reference(1, 792); }));
    EXPECT_EQ(invalid, failure_of([&] { rm.shading_reference(-1); }));
    EXPECT_EQ(invalid, failure_of([&] { rm.ext_gstate_reference(1); }));
    // A page naming an unknown pattern fails when its dictionary is
    // written, with the page.
    kest::pdf::CanvasImpl& c = d.start_impl();
    c.rectangle(0, 0, 1, 1);
    c.path_paint("f");
    // Adding the unknown handle has to succeed here, as the call is outside failure_of; the error
    // is expected from page_end.
    c.resources().add_pattern(9);
    EXPECT_EQ(invalid, failure_of([&] { d.doc->page_end(); }));
}

TEST(Resources, TopDownPagesUseOneFlippedVariantPerPatternAndHeight)
{
    doc_options o;
    o.topdown = true;
    MemoryDoc d(o);
    kest::pdf::DocWriterImpl& doc = d.impl();
    ResourceManagement& rm = doc.resource_management();
    int made = 0;
    rm.set_pattern_variant_maker([&](kest::pdf::IIndirectObject&, int handle, double h) {
        ++made;
        // The marker carries both parts of the key, so pattern 1 on a page 792 high gives
        // Variant1at792.
        return marker_object(
            doc, "Variant" + std::to_string(handle) + "at" + std::to_string(static_cast<int>(h)));
    });
    int p = rm.patterns().add(marker_object(doc, "Original"));
    // The repeated 792 must reuse the first variant and 842 needs its own: three pages, two calls
    // of the maker.
    const double heights[] = {792, 792, 842};
    for (double h : heights) {
        d.doc->page_start(612, h);
        auto& c = kest::pdf::canvas_impl(d.doc->page().canvas());
        c.rectangle(0, 0, 1, 1);
        c.path_paint("f");
        c.resources().add_pattern(p);
        d.doc->page_end();
    }
    // A tiling pattern's own resources (flip height 0) keep the original.
    auto list = std::make_shared<kest::pdf::ResourceList>();
    list->add_pattern(p);
    boost::optional<object_ref> own = kest::pdf::write_resource_dictionary(doc, list, 0);
    ASSERT_TRUE(own);
    // A null list and an empty list both yield no dictionary, so callers must test the result
    // before using its object number.
    EXPECT_FALSE(kest::pdf::write_resource_dictionary(doc, nullptr, 0));
    EXPECT_FALSE(
        kest::pdf::write_resource_dictionary(doc, std::make_shared<kest::pdf::ResourceList>(), 0));
    std::string pdf = d.finish();

    EXPECT_EQ(2, made);
    auto objs = testsupport::pdf_objects(pdf);
    std::vector<std::string> pages = page_dicts(pdf);
    std::vector<std::string> bodies;
    for (const std::string& page : pages) {
        const std::string& dict = objs.at(ref_entry(page, "Resources"));
        // The page still names the pattern pt1; only the object behind the name is the flipped
        // variant.
        bodies.push_back(objs.at(ref_entry(dict, "pt" + std::to_string(p))));
    }
    EXPECT_EQ("<</M/Variant1at792>>", bodies[0]);
    EXPECT_EQ("<</M/Variant1at792>>", bodies[1]);
    EXPECT_EQ("<</M/Variant1at842>>", bodies[2]);
    EXPECT_EQ(1u, count_of(pdf, "<</M/Variant1at792>>"));
    EXPECT_EQ("<</M/Original>>", objs.at(ref_entry(objs.at(own->first), "pt1")));
}
