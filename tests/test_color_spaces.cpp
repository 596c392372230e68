// Color spaces: the option strings good and bad, the handle scheme,
// the setters' checks, and the color space objects as written.
#include "color_fixture.h"

#include "foundation/memory_stream_input.h"
#include "resources/color/icc_profiles.h"

#include <lcms2.h>

#include <cstdio>

using namespace colorfixture;
using namespace kest::resources;

namespace {

const std::string k_srgb_file = std::string(FOLVANE_SOURCE_DIR) + "/data/icc/sRGB.icc";

const char* k_invalid_spec = "Invalid color space specification.";
const char* k_invalid_argument = "Invalid argument.";

struct load_case {
    std::string spec;
    int handle;           // expected on success
    int base;             // expected base handle
    std::string failure;  // expected message; empty = success
};

std::string many_values(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s += (i ? "," : "") + std::to_string(i % 256);
    return s;
}

}  // namespace

TEST(ColorSpaceSpec, FamiliesHandlesAndFailures)
{
    const std::vector<load_case> cases = {
        // device spaces have fixed handles and register nothing
        {"rgb", 1, 0, ""},
        {"gray", 4, 0, ""},
        {"cmyk", 2, 0, ""},
        // the first registered space: kind | (1 << 9)
        {"srgb", 256 + 512, 0, ""},
        {"adobe-rgb", 768, 0, ""},
        {"calgray; white=0.9505,1.089; gamma=2.2", 32 + 512, 0, ""},
        {"calrgb; white=0.9505,1.089; gamma=2.2,2.2,2.2; matrix=1,0,0,0,1,0,0,0,1", 64 + 512, 0,
         ""},
        {"cielab; white=0.9505,1.089; black=0,0,0; range=-100,100,-50,50", 16 + 512, 0, ""},
        {"icc; components=3; profile=" + k_srgb_file, 768, 0, ""},
        // the lowest keyword id names the family
        {"srgb; rgb", 768, 0, ""},
        {"cmyk; calgray; white=1,1", 544, 0, ""},
        {"gray; rgb", 1, 0, ""},
        {"by-id; rgb", 1, 0, ""},
        {"by-id; id=5", 5, 0, ""},
        // palettes
        {"rgb; palette=255,0,0,0,0,255", 128 + 512, 1, ""},
        {"gray; palette=0,128,255", 640, 4, ""},
        // no family
        {"", 0, 0, k_invalid_spec},
        {"white=1,1", 0, 0, k_invalid_spec},
        // value counts are checked for every family
        {"calrgb; white=1,1; gamma=2.2", 0, 0, k_invalid_spec},
        {"calgray; white=1,1; gamma=2.2,2.2,2.2", 0, 0, k_invalid_spec},
        {"rgb; white=1", 0, 0, k_invalid_spec},
        {"rgb; black=0,0", 0, 0, k_invalid_spec},
        {"cielab; white=1,1; range=0,1,0", 0, 0, k_invalid_spec},
        {"calrgb; white=1,1; matrix=1,0,0,0,1,0,0,0", 0, 0, k_invalid_spec},
        // check: the CIE families need a white point
        {"calgray; gamma=2.2", 0, 0, k_invalid_spec},
        {"calrgb", 0, 0, k_invalid_spec},
        {"cielab; range=0,1,0,1", 0, 0, k_invalid_spec},
        // icc needs both components and a profile
        {"icc; components=3", 0, 0, k_invalid_spec},
        {"icc; profile=" + k_srgb_file, 0, 0, k_invalid_spec},
        {"icc; components=3; profile=", 0, 0, k_invalid_spec},
        {"icc; components=2; profile=" + k_srgb_file, 0, 0, k_invalid_argument},
        {"icc; components=3; profile=/no/such/profile.icc", 0, 0, k_invalid_argument},
        {"icc; components=3; profile=/tmp", 0, 0, k_invalid_argument},
        {"by-id", 0, 0, k_invalid_spec},
        {"by-id; id=0", 0, 0, k_invalid_spec},
        // the setters' rules
        {"calgray; white=0,1", 0, 0, k_invalid_argument},
        {"calgray; white=1,0.000000001", 0, 0, k_invalid_argument},
        {"calgray; white=1,1; black=0,-0.1,0", 0, 0, k_invalid_argument},
        {"calgray; white=1,1; gamma=0", 0, 0, k_invalid_argument},
        {"calrgb; white=1,1; gamma=1,0,1", 0, 0, k_invalid_argument},
        {"cielab; white=1,1; range=1,0,0,1", 0, 0, k_invalid_argument},
        {"cielab; white=1,1; range=0,1,1,0", 0, 0, k_invalid_argument},
        // a palette over an Indexed or pattern space, and one of more than
        // 256 colors
        {"by-id; id=640; palette=1,2,3", 0, 0, k_invalid_argument},
        {"by-id; id=9; palette=1,2,3", 0, 0, k_invalid_argument},
        {"gray; palette=" + many_values(257), 0, 0, k_invalid_argument},
        // the option-string errors come through unchanged
        {"rgbx", 0, 0, "Unrecognized token 'rgbx'."},
        {"rgb; shade=1", 0, 0, "Unrecognized token 'shade'."},
        {"calgray; white=1,x", 0, 0, "Unrecognized value 'x'."},
        {"rgb; palette=1,2.5", 0, 0, "Unrecognized value '2.5'."},
        {"icc; components=three; profile=x", 0, 0, "Unrecognized value 'three'."},
    };
    for (const auto& c : cases) {
        ColorSpaceManImpl man;
        if (c.failure.empty()) {
            color_space_load_result r = man.color_space_load(c.spec.c_str());
            EXPECT_EQ(c.handle, r.handle) << c.spec;
            EXPECT_EQ(c.base, r.base) << c.spec;
        } else {
            chain m = messages_of([&] { man.color_space_load(c.spec.c_str()); });
            ASSERT_FALSE(m.empty()) << c.spec;
            EXPECT_EQ(c.failure, m[0]) << c.spec;
            // Color space failures carry no cause.
            EXPECT_EQ(1u, m.size()) << c.spec;
        }
    }
}

TEST(ColorSpaceSpec, PaletteValuesOutsideBytesAreRefused)
{
    // They used to keep their low eight bits, so 256 became 0 in silence.
    ColorSpaceManImpl man;
    for (const char* bad : {"gray; palette=256", "gray; palette=0,-1", "rgb; palette=1,2,511"})
        EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { man.color_space_load(bad); }))
            << bad;
    color_space_load_result r = man.color_space_load("gray; palette=0,1,254,255");
    IPalette& p = dynamic_cast<IPalette&>(man.color_space_by_handle(r.handle));
    EXPECT_EQ((std::vector<std::uint8_t>{0, 1, 254, 255}), p.lookup());
    EXPECT_EQ(4, p.base_space());
    EXPECT_EQ(1, man.num_components(r.handle));
}

TEST(ColorSpaceMan, HandlesCountRegisteredSpacesAndStayValid)
{
    ColorSpaceManImpl man;
    EXPECT_EQ(768, man.color_space_load("srgb").handle);
    // A failing load registers nothing of its own...
    EXPECT_FALSE(messages_of([&] { man.color_space_load("calgray"); }).empty());
    EXPECT_EQ(64 + 2 * 512, man.color_space_load("calrgb; white=1,1").handle);
    // ...but the base of a failing palette stays registered.
    std::string big = "srgb; palette=" + many_values(3 * 256 + 1);
    EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { man.color_space_load(big.c_str()); }));
    EXPECT_EQ(3u, man.size());
    EXPECT_EQ(16 + 4 * 512, man.color_space_load("cielab; white=1,1").handle);

    // Component counts by handle.
    EXPECT_EQ(3, man.num_components(1));
    EXPECT_EQ(4, man.num_components(2));
    EXPECT_EQ(1, man.num_components(4));
    EXPECT_EQ(-1, man.num_components(8));
    EXPECT_EQ(3, man.num_components(768));
    EXPECT_EQ(3, man.num_components(64 + 2 * 512));
    EXPECT_EQ(-1, man.num_components(64 + 9 * 512));
    // A made-up handle pairing a position with another family names nothing.
    EXPECT_EQ(-1, man.num_components(32 + 512));
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { man.color_space_by_handle(32 + 512); }));
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { man.color_space_by_handle(16 + 5 * 512); }));
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { man.color_space_by_handle(1); }));

    // An uncolored pattern space takes the underlying space's components.
    int h = man.register_color_space(*PatternColorSpace::create(768, man.num_components(768)));
    EXPECT_EQ(256 + 8 + 5 * 512, h);
    EXPECT_EQ(3, man.num_components(h));
}

TEST(ColorSpaceMan, IccChecksAndProfileSources)
{
    ColorSpaceManImpl man;
    boost::intrusive_ptr<IICCBased> icc = man.create_icc();
    // Without a count or a profile the space is incomplete.
    EXPECT_EQ(chain{k_invalid_spec}, messages_of([&] { man.register_color_space(*icc); }));
    icc->components(4);
    EXPECT_EQ(chain{k_invalid_spec}, messages_of([&] { man.register_color_space(*icc); }));
    icc->profile_file(k_srgb_file);
    // The file and the stream replace each other.
    icc->profile_stream(kest::kstd::make_memory_input(srgb_profile.bytes, srgb_profile.size));
    EXPECT_EQ("", icc->profile_file_name());
    icc->profile_file(k_srgb_file);
    EXPECT_FALSE(icc->profile_input());
    EXPECT_EQ(k_srgb_file, icc->profile_file_name());

    // An alternate of another known component count is refused at check;
    // pattern spaces and 0 at once.
    EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { icc->alternate(0); }));
    EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { icc->alternate(8); }));
    icc->alternate(1);
    EXPECT_EQ(chain{k_invalid_spec}, messages_of([&] { man.register_color_space(*icc); }));
    icc->alternate(2);
    EXPECT_EQ(256 + 512, man.register_color_space(*icc));
    // An alternate whose count is not known passes.
    icc->alternate(64 + 30 * 512);
    EXPECT_EQ(256 + 2 * 512, man.register_color_space(*icc));

    // The registry keeps its own copy.
    icc->components(1);
    EXPECT_EQ(4, man.num_components(256 + 512));
}

TEST(ColorSpaceMan, PaletteSetterRules)
{
    ColorSpaceManImpl man;
    boost::intrusive_ptr<IPalette> p = man.create_palette();
    const std::uint8_t bytes[] = {1, 2, 3};
    EXPECT_EQ(chain{k_invalid_spec}, messages_of([&] { man.register_color_space(*p); }));
    EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { p->set_palette(1, bytes, 0); }));
    EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { p->set_palette(128 + 512, bytes, 3); }));
    EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { p->set_palette(8, bytes, 3); }));
    EXPECT_EQ(chain{k_invalid_argument},
              messages_of([&] { p->set_palette(1 + 8 + 512, bytes, 3); }));
    EXPECT_EQ(chain{k_invalid_argument}, messages_of([&] { man.define_indexed(1, bytes, 0); }));
    EXPECT_EQ(128 + 512, man.define_indexed(1, bytes, 3));
}

// Writes the objects of the given option strings in a fresh document and
// returns the file with the object number of each.
struct written_spaces {
    std::string pdf;
    std::vector<int> numbers;
    std::vector<int> handles;
};

written_spaces write_spaces(const std::vector<std::string>& specs, doc_options o = doc_options())
{
    ColorDoc d(o);
    written_spaces w;
    for (const auto& s : specs) {
        int h = d.man().color_space_load(s.c_str()).handle;
        w.handles.push_back(h);
        w.numbers.push_back(h >= 9 ? d.write_color_space(h) : 0);
    }
    d.start();
    d.doc->page_end();
    w.pdf = d.finish();
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("spaces.pdf", w.pdf)));
    return w;
}

TEST(ColorSpaceObj, CieSpacesAsWritten)
{
    written_spaces w = write_spaces({
        "calgray; white=0.9505,1.089; gamma=2.2",
        "calgray; white=0.9505,1.089; black=0.1,0.2,0.3",
        "calrgb; white=0.9505,1.089; gamma=1.8,2,2.2; matrix=0.4124,0.2126,0.0193,0.3576,0.7152,"
        "0.1192,0.1805,0.0722,0.9505",
        "cielab; white=0.9505,1.089; range=-100,100,-50,50",
        "cielab; white=1,1",
    });
    EXPECT_EQ("[ /CalGray << /WhitePoint [ 0.9505 1.0 1.089 ] /Gamma 2.2 >> ]",
              object_tokens(w.pdf, w.numbers[0]));
    EXPECT_EQ("[ /CalGray << /WhitePoint [ 0.9505 1.0 1.089 ] /BlackPoint [ 0.1 0.2 0.3 ] >> ]",
              object_tokens(w.pdf, w.numbers[1]));
    EXPECT_EQ(
        "[ /CalRGB << /WhitePoint [ 0.9505 1.0 1.089 ] /Gamma [ 1.8 2 2.2 ] /Matrix [ "
        "0.4124 0.2126 0.0193 0.3576 0.7152 0.1192 0.1805 0.0722 0.9505 ] >> ]",
        object_tokens(w.pdf, w.numbers[2]));
    EXPECT_EQ("[ /Lab << /WhitePoint [ 0.9505 1.0 1.089 ] /Range [ -100 100 -50 50 ] >> ]",
              object_tokens(w.pdf, w.numbers[3]));
    EXPECT_EQ("[ /Lab << /WhitePoint [ 1 1.0 1 ] /Range [ -100 100 -100 100 ] >> ]", object_tokens(w.pdf, w.numbers[4]));
}

TEST(ColorSpaceObj, IndexedSpacesAndTheirBases)
{
    written_spaces w = write_spaces({
        "rgb; palette=255,0,0,0,0,255",
        "cmyk; palette=0,1,2,3",
        // a table ending inside a color is completed with zeros
        "rgb; palette=1,2,3,4",
        "calrgb; white=1,1; palette=9,8,7",
    });
    EXPECT_EQ("[ /Indexed /DeviceRGB 1 <ff00000000ff> ]", object_tokens(w.pdf, w.numbers[0]));
    EXPECT_EQ("[ /Indexed /DeviceCMYK 0 <00010203> ]", object_tokens(w.pdf, w.numbers[1]));
    EXPECT_EQ("[ /Indexed /DeviceRGB 1 <010203040000> ]", object_tokens(w.pdf, w.numbers[2]));
    // The CalRGB base is written first and referred to.
    std::string indexed = object_tokens(w.pdf, w.numbers[3]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(indexed, m, std::regex("\\[ /Indexed (\\d+) 0 R 0 <090807> \\]")))
        << indexed;
    int base = std::stoi(m[1].str());
    EXPECT_EQ("[ /CalRGB << /WhitePoint [ 1 1.0 1 ] >> ]", object_tokens(w.pdf, base));
    EXPECT_LT(object_offset(w.pdf, base), object_offset(w.pdf, w.numbers[3]));
}

TEST(ColorSpaceObj, BuiltInProfileIsEmbeddedWhole)
{
    for (bool compressed : {false, true}) {
        doc_options o;
        o.compressed = compressed;
        written_spaces w = write_spaces({"srgb", "adobe-rgb"}, o);
        const icc_profile_data* profiles[] = {&srgb_profile, &adobe_rgb_profile};
        for (int i = 0; i < 2; ++i) {
            std::string array = object_tokens(w.pdf, w.numbers[i]);
            std::smatch m;
            ASSERT_TRUE(std::regex_match(array, m, std::regex("\\[ /ICCBased (\\d+) 0 R \\]")))
                << array;
            int stream = std::stoi(m[1].str());
            EXPECT_LT(object_offset(w.pdf, stream), object_offset(w.pdf, w.numbers[i]));
            canvasfixture::stream_object s =
                canvasfixture::split_stream(testsupport::pdf_objects(w.pdf).at(stream));
            EXPECT_NE(std::string::npos, tokens(s.dict).find("/N 3")) << s.dict;
            std::string data = compressed ? canvasfixture::inflate(s.data) : s.data;
            EXPECT_EQ(
                std::string(reinterpret_cast<const char*>(profiles[i]->bytes), profiles[i]->size),
                data);

            // A real color engine takes the profile as written, with the
            // component count of /N.
            cmsHPROFILE p =
                cmsOpenProfileFromMem(data.data(), static_cast<cmsUInt32Number>(data.size()));
            ASSERT_NE(nullptr, p);
            EXPECT_EQ(cmsSigRgbData, cmsGetColorSpace(p));
            EXPECT_EQ(3u, cmsChannelsOf(cmsGetColorSpace(p)));
            EXPECT_EQ(cmsSigDisplayClass, cmsGetDeviceClass(p));
            cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
            cmsHTRANSFORM t =
                cmsCreateTransform(p, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_PERCEPTUAL, 0);
            ASSERT_NE(nullptr, t);
            const unsigned char white[3] = {255, 255, 255};
            cmsCIELab out;
            cmsDoTransform(t, white, &out, 1);
            EXPECT_NEAR(100.0, out.L, 1.0);
            cmsDeleteTransform(t);
            cmsCloseProfile(lab);
            cmsCloseProfile(p);
        }
    }
}

TEST(ColorSpaceObj, ProfileFileIsReadWhenWritten)
{
    std::string path = testsupport::scratch_path("late.icc");
    testsupport::write_file(
        path, std::string(reinterpret_cast<const char*>(srgb_profile.bytes), srgb_profile.size));
    ColorDoc d;
    int h = d.man().color_space_load(("icc; components=3; profile=" + path).c_str()).handle;
    // Replaced after loading: the file no longer holds the profile that was
    // checked, and nothing else is written in its place.
    testsupport::write_file(path, "0123456789");
    chain changed = messages_of([&] { d.write_color_space(h); });
    EXPECT_EQ((chain{"Invalid color space specification.", "File changed after it was loaded."}),
              changed);

    // A profile gone by then fails with the file error.
    testsupport::write_file(
        path, std::string(reinterpret_cast<const char*>(srgb_profile.bytes), srgb_profile.size));
    ColorDoc d2;
    int h2 = d2.man().color_space_load(("icc; components=3; profile=" + path).c_str()).handle;
    std::remove(path.c_str());
    chain m = messages_of([&] { d2.write_color_space(h2); });
    EXPECT_EQ(chain{"Cannot open file."}, m);
}

TEST(ColorSpaceObj, PatternSpacesAndAlternates)
{
    ColorDoc d;
    int lab = d.man().color_space_load("cielab; white=1,1").handle;
    int p1 = d.man().register_color_space(*PatternColorSpace::create(1, 3));
    int p2 = d.man().register_color_space(*PatternColorSpace::create(lab, 3));
    boost::intrusive_ptr<IICCBased> icc = d.man().create_icc();
    icc->components(3);
    icc->profile_file(k_srgb_file);
    icc->alternate(lab);
    int with_alt = d.man().register_color_space(*icc);
    int n1 = d.write_color_space(p1);
    int n2 = d.write_color_space(p2);
    int n3 = d.write_color_space(with_alt);
    // Written once: the second request returns the same object.
    EXPECT_EQ(n2, d.write_color_space(p2));
    d.start();
    d.doc->page_end();
    std::string pdf = d.finish();
    auto objs = testsupport::pdf_objects(pdf);
    EXPECT_EQ("[ /Pattern /DeviceRGB ]", object_tokens(pdf, n1));
    int lab_obj = canvasfixture::ref_entry(objs.at(n2), "Pattern");
    EXPECT_EQ("[ /Lab << /WhitePoint [ 1 1.0 1 ] /Range [ -100 100 -100 100 ] >> ]", object_tokens(pdf, lab_obj));
    int stream = canvasfixture::ref_entry(objs.at(n3), "ICCBased");
    EXPECT_EQ(lab_obj, canvasfixture::ref_entry(objs.at(stream), "Alternate"));
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/Lab"));
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("alt.pdf", pdf)));
}

TEST(ColorSpaceObj, BadHandlesFailWhenWritten)
{
    ColorDoc d;
    d.man().color_space_load("srgb");
    // A position beyond the registry, another family at a known position,
    // and a palette whose made-up base names nothing.
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { d.write_color_space(768 + 512); }));
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { d.write_color_space(32 + 512); }));
    int bad = d.man().color_space_load("by-id; id=5632; palette=1,2,3").handle;
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { d.write_color_space(bad); }));
    // A palette whose made-up base is the palette itself cannot recurse.
    int self = d.man().color_space_load("by-id; id=1537; palette=1,2,3").handle;
    EXPECT_EQ(128 + 3 * 512, self);
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { d.write_color_space(self); }));
}

TEST(ColorSpaceObj, AlternateCycleFailsInsteadOfRecursing)
{
    ColorDoc d;
    // Two ICC spaces that name each other as alternates; only the
    // programmatic interface can build them.
    boost::intrusive_ptr<IICCBased> a = d.man().create_icc();
    a->components(3);
    a->profile_file(k_srgb_file);
    a->alternate(256 + 2 * 512);
    boost::intrusive_ptr<IICCBased> b = d.man().create_icc();
    b->components(3);
    b->profile_file(k_srgb_file);
    b->alternate(256 + 512);
    int ha = d.man().register_color_space(*a);
    d.man().register_color_space(*b);
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { d.write_color_space(ha); }));
}
