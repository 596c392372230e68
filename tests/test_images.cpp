// Images through the public interface: definitions and their checks, the
// drawing operators, the image XObject dictionaries and the rules that
// depend on the PDF version and the profile, masks, and objects written
// once.
#include "canvas_fixture.h"

#include <folvane/folvane.h>

#include <regex>

using namespace canvasfixture;
using kest::ICanvas;
using kest::IImage;
using kest::IImageDef;

namespace {

const std::string k_images = std::string(FOLVANE_TESTDATA_DIR) + "/images/";

// Covers the PngSuite directory only; tests that need a PNG from elsewhere build the path from
// k_images themselves.
std::string png(const std::string& name)
{
    return k_images + "png/pngsuite/" + name + ".png";
}

std::string jpeg(const std::string& name)
{
    return k_images + "jpeg/generated/" + name + ".jpg";
}

// A raw image of width x height samples in DeviceGray (or cs) of bits bits.
IImage* raw_image(kest::IDocument& doc, unsigned width, unsigned height, unsigned bits = 8,
                  int cs = 4, double dpi = 72)
{
    // Builds the definition, fills it with constant samples and loads it. The dimensions, the
    // color space and the bits are set by hand, since raw samples have no header to take them
    // from.
    IImageDef* def = doc.image_definition();
    def->format(kest::image_format_raw);
    def->dimensions(width, height);
    def->color_space(cs);
    def->bits_per_component(bits);
    def->dpi(dpi, dpi);
    // Space 1 has three components and space 2 has four; any other number is taken to have one, so
    // a further multi-component space needs a case here.
    int components = cs == 1 ? 3 : cs == 2 ? 4 : 1;
    // Rows are rounded up to whole bytes before they are multiplied by the height. Three gray
    // samples of 16 bits are 6 bytes a row, 12 for two rows; ten samples of 1 bit take 2 bytes a
    // row.
    std::string samples((width * components * bits + 7) / 8 * height, '\x80');
    def->data(samples.data(), static_cast<unsigned>(samples.size()));
    // The load happens while samples is still alive, so the pointer given to data() stays valid
    // throughout.
    return doc.image_load(def);
}

// The bodies of the image XObjects of a file, in object order.
std::vector<std::string> image_objects(const std::string& pdf)
{
    std::vector<std::string> out;
    // Masks written as XObjects have the image subtype as well, so they are part of the result: an
    // image with a soft mask gives two entries.
    for (const auto& o : testsupport::pdf_objects(pdf))
        if (o.second.find("/Subtype/Image") != std::string::npos)
            out.push_back(o.second);
    return out;
}

// Leaves the stream data out, so that a search for a key cannot hit sample bytes by chance.
std::string dict_of(const std::string& body)
{
    return split_stream(body).dict;
}

// Undoes Flate compression when the dictionary names it and otherwise returns the stream as it
// stands. A predictor is not undone, so data passed through from a PNG would still hold its filter
// bytes.
std::string raw_data_of(const std::string& body)
{
    stream_object s = split_stream(body);
    if (s.dict.find("/FlateDecode") != std::string::npos)
        return inflate(s.data);
    return s.data;
}

}  // namespace

// Compares the whole page content with the expected operators. The matrix holds the size in
// points, which is samples * 72 / dpi * scale: 100 samples at 144 dpi are 50 points, and 100 at a
// scale of 2.
TEST(ImageDraw, OperatorsPlaceTheImageAtItsSizeInPoints)
{
    struct {
        unsigned w, h;
        double dpi, x, y, sx, sy;
        bool topdown;
        const char* expected;
    } cases[] = {
        {72, 72, 72, 0, 0, 1, 1, false, "q 72 0 0 72 0 0 cm /im1 Do Q "},
        {100, 50, 144, 10, 20, 1, 1, false, "q 50 0 0 25 10 20 cm /im1 Do Q "},
        {100, 50, 144, 10, 20, 2, 3, false, "q 100 0 0 75 10 20 cm /im1 Do Q "},
        // Top-down: the upper-left corner stays at (x, y) for every scale.
        {100, 50, 144, 10, 20, 1, 1, true, "q 50 0 0 -25 10 45 cm /im1 Do Q "},
        {100, 50, 144, 10, 20, 2, 3, true, "q 100 0 0 -75 10 95 cm /im1 Do Q "},
    };
    for (const auto& c : cases) {
        doc_options o;
        o.topdown = c.topdown;
        // A new document for each case, so the image is called /im1 in all of them.
        MemoryDoc d(o);
        IImage* img = raw_image(*d.doc, c.w, c.h, 8, 4, c.dpi);
        ICanvas& canvas = d.start();
        // Unit scale goes through image() and the other scales through scaled_image(), so both
        // methods are covered by the one table.
        if (c.sx == 1 && c.sy == 1) {
            canvas.image(img, c.x, c.y);
        } else {
            canvas.scaled_image(img, c.x, c.y, c.sx, c.sy);
        }
        d.doc->page_end();
        std::string content = page_content(d.finish());
        // A top-down page begins with a matrix of its own that turns the page over. Everything up
        // to and including the first "cm " is cut, which leaves the image's operators. Their y is
        // the given one plus the drawn height: 20 + 25 = 45, or 20 + 75 = 95 at a scale of 3.
        if (c.topdown)
            content = content.substr(content.find("cm ") + 3);
        EXPECT_EQ(c.expected, content);
    }
}

// A gamma other than 1 is written as a transfer function in a graphics state, which the page
// selects before it draws the image. PDF 1.2 gets no such state, and the last row shows that a
// gamma of 1.000001 counts as 1.
TEST(ImageDraw, GammaAddsATransferFunctionFromPdf13)
{
    struct {
        int version;
        double gamma;
        bool transfer;
    } cases[] = {{4, 2.2, true}, {3, 0.5, true}, {2, 2.2, false}, {4, 1.000001, false}};
    for (const auto& c : cases) {
        doc_options o;
        o.version = c.version;
        MemoryDoc d(o);
        IImageDef* def = d.doc->image_definition();
        // Format 1 is used here with a bare sample byte, so size, space and bits have to be given
        // on the definition.
        def->format(1);
        def->dimensions(1, 1);
        def->color_space(4);
        def->bits_per_component(8);
        def->gamma(c.gamma);
        def->data("\x40", 1);
        IImage* img = d.doc->image_load(def);
        d.start().image(img, 0, 0);
        d.doc->page_end();
        std::string pdf = d.finish();
        std::string content = page_content(pdf);
        // Comparing two truth values checks both directions: the state must be there when a
        // transfer is expected and must be missing when it is not. It is selected between q and Q,
        // so it does not reach later drawing.
        EXPECT_EQ(c.transfer, content.find(" cm /gs1 gs /im1 Do Q ") != std::string::npos)
            << content;
        EXPECT_EQ(c.transfer, pdf.find("/TR ") != std::string::npos) << c.version;
        if (c.transfer) {
            char exp[64];
            std::snprintf(exp, sizeof exp, "{%g exp}", 1 / c.gamma);
            EXPECT_NE(std::string::npos, pdf.find("/FunctionType 4")) << pdf;
        }
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("gamma.pdf", pdf)));
    }
    // Drawings of the same gamma share the function and its ExtGState.
    MemoryDoc d;
    IImageDef* def = d.doc->image_definition();
    def->format(1);
    def->dimensions(1, 1);
    def->color_space(4);
    def->bits_per_component(8);
    def->gamma(1.8);
    def->data("\x40", 1);
    IImage* img = d.doc->image_load(def);
    // Three pages with two drawings each make six uses, which must all lead to one function and
    // one /TR entry.
    for (int page = 0; page < 3; ++page) {
        ICanvas& c = d.start();
        c.image(img, 0, 0);
        c.image(img, 50, 50);
        d.doc->page_end();
    }
    std::string pdf = d.finish();
    EXPECT_EQ(1u, count_of(pdf, "/FunctionType 4"));
    EXPECT_EQ(1u, count_of(pdf, "/TR "));
    EXPECT_EQ(6u, count_of(pdf, "/gs1 gs /im1 Do"));
}

// Each refused call must throw and leave no trace: neither a drawing operator on the page nor an
// image object in the file.
TEST(ImageDraw, RefusedArgumentsWriteNothing)
{
    MemoryDoc d;
    // A second document, because an image may be drawn only in the document that loaded it.
    MemoryDoc other;
    IImage* img = raw_image(*d.doc, 2, 2);
    IImage* foreign = raw_image(*other.doc, 2, 2);
    ICanvas& c = d.start();
    EXPECT_NE("", failure_of([&] { c.image(nullptr, 0, 0); }));
    EXPECT_NE(std::string::npos,
              failure_of([&] { c.image(foreign, 0, 0); }).find("Invalid argument."));
    // Opens a path. An image cannot be drawn while one is being built, so the same img that is
    // otherwise valid is refused now.
    c.move_to(0, 0);
    EXPECT_NE(std::string::npos,
              failure_of([&] { c.image(img, 0, 0); }).find("Invalid operation."));
    // Ends the path begun above before the page is closed.
    c.path_paint(nullptr);
    d.doc->page_end();
    std::string pdf = d.finish();
    EXPECT_EQ(std::string::npos, page_content(pdf).find("Do"));
    // Nothing drew it, so nothing wrote it.
    EXPECT_TRUE(image_objects(pdf).empty());
}

// Loads two images and draws one of them a thousand times. The single image object found at the
// end shows two things: the pages share it, and the image that was never drawn is not in the file.
TEST(ImageObjects, OneImageOnAThousandPagesIsOneXObject)
{
    std::string path = testsupport::scratch_path("thousand.pdf");
    {
        kest::profile_ptr p = kest::create_profile();
        kest::document_ptr doc = kest::create_file(path.c_str(), p.get());
        IImage* shown = doc->image_load_file(png("basn2c08").c_str());
        doc->image_load_file(png("basn0g08").c_str());  // never drawn
        for (int i = 0; i < 1000; ++i) {
            doc->page_start(100, 100);
            doc->page().canvas().image(shown, 10, 10);
            doc->page_end();
        }
        doc->finalize_doc();
    }
    EXPECT_EQ("", testsupport::qpdf_problems(path));
    // qpdf ends its answer with a newline, which is therefore part of the expected text.
    EXPECT_EQ("1000\n", testsupport::run("qpdf --show-npages " + testsupport::quote(path)).out);
    // qpdf's JSON writes dictionary entries in one fixed spelling, so the count does not depend on
    // how the library lays out or compresses its objects.
    std::string json =
        testsupport::run("qpdf --json --json-key=qpdf " + testsupport::quote(path)).out;
    // A failure prints only the first 400 characters, since the JSON of a thousand pages is long.
    EXPECT_EQ(1u, count_of(json, "\"/Subtype\": \"/Image\"")) << json.substr(0, 400);
}

// The same samples and settings lead to different dictionaries depending on the document: first by
// PDF version, then by the images.* values of the profile.
TEST(ImageObjects, DictionaryFollowsVersionAndProfile)
{
    // 16-bit samples: 8 bits before PDF 1.5, 16 from it.
    for (int version : {4, 5}) {
        doc_options o;
        o.version = version;
        MemoryDoc d(o);
        IImage* img = raw_image(*d.doc, 3, 2, 16);
        d.start().image(img, 0, 0);
        d.doc->page_end();
        std::vector<std::string> objs = image_objects(d.finish());
        ASSERT_EQ(1u, objs.size());
        std::string dict = dict_of(objs[0]);
        EXPECT_NE(std::string::npos,
                  dict.find(version == 4 ? "/BitsPerComponent 8" : "/BitsPerComponent 16"));
        // 3 x 2 gray samples are 12 bytes at 16 bits and 6 at 8 bits, so the data must shrink
        // together with the /BitsPerComponent entry.
        EXPECT_EQ(version == 4 ? 6u : 12u, raw_data_of(objs[0]).size());
    }
    // Intent and interpolation from the profile.
    struct {
        // Intent 2 is written as it is. 7 is no valid intent and falls back to
        // RelativeColorimetric with warning 10209. -1 leaves the entry out without a warning.
        const char* intent;
        const char* written;
        int warning;
    } intents[] = {{"2", "/Intent/Saturation", 0},
                   {"7", "/Intent/RelativeColorimetric", 10209},
                   {"-1", nullptr, 0}};
    for (const auto& c : intents) {
        // The stream is held here as well as given to the document, so its bytes can be read after
        // the document is finalized.
        auto out =
            boost::intrusive_ptr<testsupport::MemoryStreamOut>(new testsupport::MemoryStreamOut);
        kest::profile_ptr p = kest::create_profile();
        // Compression is turned off so that the output can be searched as plain text.
        p->set("doc.compressed", "0");
        p->set("images.intent", c.intent);
        p->set("images.interpolated", "1");
        kest::document_ptr doc = kest::create_stream(out.get(), p.get());
        IImage* img = raw_image(*doc, 2, 2);
        doc->page_start(10, 10);
        doc->page().canvas().image(img, 0, 0);
        // The log has to exist before page_end, because the image is written there and its
        // warnings are raised then.
        WarningLog log;
        doc->page_end();
        doc->finalize_doc();
        // at() throws when no image was written, so the test fails there and does not read past
        // the end of the vector.
        std::string dict = dict_of(image_objects(out->bytes).at(0));
        if (c.written) {
            EXPECT_NE(std::string::npos, dict.find(c.written)) << dict;
        } else {
            EXPECT_EQ(std::string::npos, dict.find("/Intent")) << dict;
        }
        EXPECT_NE(std::string::npos, dict.find("/Interpolate true"));
        // For a row with a warning, exactly one of that id must be logged; a second one fails as
        // well.
        EXPECT_EQ(c.warning != 0, std::count(log.ids.begin(), log.ids.end(), c.warning) == 1);
    }
}

TEST(ImageObjects, IccSpacesBecomeDeviceSpacesInPdf12AndJpegKeepsDct)
{
    for (int version : {2, 5}) {
        doc_options o;
        o.version = version;
        o.compressed = true;
        MemoryDoc d(o);
        // The photo has an sRGB chunk.
        IImage* photo = d.doc->image_load_file(
            (k_images + "png/extra/srgb_gama_chrm_phys300_photo_image-png.png").c_str());
        IImage* jpg = d.doc->image_load_file(jpeg("icc-srgb-1chunk").c_str());
        // A PNG stores its resolution in whole pixels per metre, which cannot hold 300 dpi
        // exactly: 11811 gives 299.9994. An exact 300 therefore needs rounding at the load.
        EXPECT_DOUBLE_EQ(300, photo->dpi_x());
        ICanvas& c = d.start(300, 300);
        c.image(photo, 0, 0);
        c.image(jpg, 100, 0);
        d.doc->page_end();
        std::string pdf = d.finish();
        int matched = 0;
        for (const std::string& body : image_objects(pdf)) {
            std::string dict = dict_of(body);
            // Both pictures are 320 x 480, so this picks them out and passes over any other image
            // object.
            if (dict.find("/Width 320/Height 480/BitsPerComponent 8") == std::string::npos)
                continue;
            ++matched;
            if (version == 2) {
                EXPECT_NE(std::string::npos, dict.find("/ColorSpace/DeviceRGB")) << dict;
            } else {
                EXPECT_GT(ref_entry(dict, "ColorSpace"), 0) << dict;
            }
        }
        // Both pictures must have been found; otherwise the checks in the loop would have been
        // skipped without notice.
        EXPECT_EQ(2, matched);
        // Looks at the whole file and not just the image dictionaries, so a profile space that is
        // written but not used would be noticed in PDF 1.2 too.
        EXPECT_EQ(version == 2, pdf.find("/ICCBased") == std::string::npos);
        EXPECT_NE(std::string::npos, pdf.find("/Filter/DCTDecode"));
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("icc.pdf", pdf)));
    }
}

// Fills definitions step by step to show which check answers first, then mends a failed one and
// loads it. Refusals must leave the document usable, as all the cases share one.
TEST(ImageDefinition, ChecksTheDefinitionAtLoad)
{
    MemoryDoc d;
    int pattern_cs = 8;
    struct {
        // Each row sets a little more than the one that fails before it, so the messages also fix
        // the order of the checks: data, format, dimensions, color space, bits. The pattern row
        // sets no bits, yet the pattern space is what is reported.
        std::function<void(IImageDef*)> fill;
        const char* message;
    } cases[] = {
        {[](IImageDef*) {}, "Image data not specified."},
        {[](IImageDef* def) { def->data("abc", 3); }, "Cannot recognize the image format."},
        {[](IImageDef* def) {
             def->format(1);
             def->data("abc", 3);
         },
         "Image dimensions not defined."},
        {[&](IImageDef* def) {
             def->format(1);
             def->data("abc", 3);
             def->dimensions(1, 1);
             def->color_space(pattern_cs);
         },
         "An image cannot have a pattern color space."},
        {[](IImageDef* def) {
             def->format(1);
             def->data("abc", 3);
             def->dimensions(1, 1);
         },
         "Color space not specified."},
        {[](IImageDef* def) {
             def->format(1);
             def->data("abc", 3);
             def->dimensions(1, 1);
             def->color_space(1);
         },
         "Image bits per component not defined."},
        {[](IImageDef* def) {
             // 70000 * 70000 is 4.9 billion, more than 32 bits hold. The size must be refused and
             // must not wrap to a smaller one.
             def->format(1);
             def->data("abc", 3);
             def->dimensions(70000, 70000);
             def->color_space(1);
             def->bits_per_component(8);
         },
         "Invalid argument."},
        {[](IImageDef* def) {
             def->format(5);
             def->data("abc", 3);
         },
         "Unsupported image format."},
        {[](IImageDef* def) { def->data("\xFF\xD8\xFF", 3); }, "Corrupted JPEG format."},
        {[](IImageDef* def) {
             // A format that is set explicitly is not replaced by detection: the file is a JPEG,
             // but 2 sends it to the PNG loader, which refuses it.
             def->format(2);
             def->file_name(jpeg("baseline-gray").c_str());
         },
         "Supplied stream is not PNG format."},
    };
    for (const auto& c : cases) {
        IImageDef* def = d.doc->image_definition();
        c.fill(def);
        std::string f = failure_of([&] { d.doc->image_load(def); });
        EXPECT_NE(std::string::npos, f.find(c.message)) << c.message << " / " << f;
    }
    // Setters that refuse their argument.
    IImageDef* def = d.doc->image_definition();
    // 3 is no sample depth that an image can have, so the setter itself refuses it, before any
    // load.
    EXPECT_NE("", failure_of([&] { def->bits_per_component(3); }));
    // The transfer function uses 1 / gamma as its exponent, so zero has no meaning.
    EXPECT_NE("", failure_of([&] { def->gamma(0); }));
    EXPECT_NE("", failure_of([&] { d.doc->image_load(nullptr); }));
    // A failed definition can be mended and loaded; a loaded one not again.
    def->format(1);
    def->data("\x01\x02", 2);
    def->dimensions(2, 1);
    // Fails because color space and bits are still missing. The two setters below supply them, and
    // the same definition then loads.
    EXPECT_NE("", failure_of([&] { d.doc->image_load(def); }));
    def->color_space(4);
    def->bits_per_component(8);
    IImage* img = d.doc->image_load(def);
    // No resolution was set and raw samples state none, so the default of 72 applies.
    EXPECT_DOUBLE_EQ(72, img->dpi_x());
    EXPECT_NE(std::string::npos,
              failure_of([&] { d.doc->image_load(def); }).find("Invalid operation."));
    // An indexed space takes 8 bits per component.
    IImageDef* indexed = d.doc->image_definition();
    indexed->format(1);
    indexed->dimensions(1, 1);
    // A palette of two colors, red and blue; the single sample below, 1, selects blue.
    indexed->color_space(d.doc->color_space_load("rgb; palette=255,0,0,0,0,255"));
    indexed->bits_per_component(4);
    // Zero stands for a resolution that is not set. The vertical one then takes the default of 72
    // and does not follow the 300 given for the other direction.
    indexed->dpi(300, 0);
    indexed->data("\x01", 1);
    IImage* ix = d.doc->image_load(indexed);
    EXPECT_EQ(8u, ix->bits_per_component());
    EXPECT_DOUBLE_EQ(300, ix->dpi_x());
    EXPECT_DOUBLE_EQ(72, ix->dpi_y());
    d.start().image(ix, 0, 0);
    d.doc->page_end();
    EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("indexed.pdf", d.finish())));
}

// Decode arrays, color keys and mattes: numbers PDF can write, a pair (or a
// value, for the matte) per component of the image's color space, and keys
// its samples can take; anything else is "Invalid argument." at the setter
// or at the load, never an array of the wrong length in the file.
TEST(ImageDefinition, ArraysFitTheColorSpaceAndSamples)
{
    const double nan = std::nan("");
    const double inf = HUGE_VAL;
    MemoryDoc d;
    // This definition and the mask below are never loaded or registered; they serve only to try
    // the setters.
    IImageDef* setters = d.doc->image_definition();
    kest::image_mask_ptr setter_mask = d.doc->define_image_mask();
    // NaN and both infinities, in the first or the second place, so a check that looked at one
    // value only would be caught.
    const double bad_decode[][2] = {{nan, 1}, {0, inf}, {-inf, 1}};
    for (const auto& v : bad_decode) {
        EXPECT_NE(std::string::npos, failure_of([&] { setters->decode(v, 2); }).find("Invalid argument."));
        EXPECT_NE(std::string::npos,
                  failure_of([&] { setter_mask->decode(v[0], v[1]); }).find("Invalid argument."));
        EXPECT_NE(std::string::npos,
                  failure_of([&] { setter_mask->matte(v, 2); }).find("Invalid argument."));
    }
    // Zeros are acceptable values, so the calls below can be refused for their count alone. Ten is
    // more than the pairs of four components need, 3 and 5 do not form pairs, and a matte of 5 has
    // more values than four components.
    const double ten[10] = {};
    const unsigned keys[10] = {};
    EXPECT_NE(std::string::npos, failure_of([&] { setters->decode(ten, 10); }).find("Invalid argument."));
    EXPECT_NE(std::string::npos, failure_of([&] { setters->decode(ten, 3); }).find("Invalid argument."));
    EXPECT_NE(std::string::npos, failure_of([&] { setters->color_key_mask(keys, 5); }).find("Invalid argument."));
    EXPECT_NE(std::string::npos, failure_of([&] { setters->color_key_mask(keys, 10); }).find("Invalid argument."));
    EXPECT_NE(std::string::npos, failure_of([&] { setter_mask->matte(ten, 5); }).find("Invalid argument."));

    // At the load, against an RGB image of 4-bit samples (or a PNG of 8-bit
    // gray ones).
    struct {
        // Cases that the setters accept, because the count fits some color space; only the load
        // knows the actual one. RGB needs 6 decode values, 6 keys or 3 matte values. Keys end at
        // 15 for 4 bits and at 255 for 8 bits, so 16 and 256 are one too high.
        const char* what;
        std::vector<double> decode;
        std::vector<unsigned> keys;
        std::vector<double> matte;
        bool png;
        bool loads;
    } cases[] = {
        {"decode of 6", {1, 0, 1, 0, 1, 0}, {}, {}, false, true},
        {"decode of 4 for RGB", {1, 0, 0, 1}, {}, {}, false, false},
        {"decode of 8 for RGB", {1, 0, 1, 0, 1, 0, 1, 0}, {}, {}, false, false},
        {"keys of 6 within 4 bits", {}, {0, 15, 1, 2, 3, 4}, {}, false, true},
        {"keys of 4 for RGB", {}, {1, 2, 3, 4}, {}, false, false},
        {"key above 4 bits", {}, {0, 16, 1, 2, 3, 4}, {}, false, false},
        {"matte of 3", {}, {}, {1, 1, 1}, false, true},
        {"matte of 2 for RGB", {}, {}, {1, 1}, false, false},
        {"png gray decode of 2", {1, 0}, {}, {}, true, true},
        {"png gray decode of 6", {1, 0, 1, 0, 1, 0}, {}, {}, true, false},
        {"png gray key above 8 bits", {}, {256, 256}, {}, true, false},
    };
    // All cases draw on the same page, so a refused image must also leave the canvas usable for
    // the next.
    kest::ICanvas& canvas = d.start();
    for (const auto& c : cases) {
        IImageDef* def = d.doc->image_definition();
        if (c.png) {
            def->file_name(png("basn0g08").c_str());
        } else {
            def->format(1);
            def->dimensions(4, 4);
            def->color_space(1);
            def->bits_per_component(4);
            // Four RGB pixels of 4 bits are 48 bits or 6 bytes a row, 24 bytes for the four rows.
            // That is what 4 * 4 * 3 / 2 gives, so the sample count is never the reason for a
            // refusal.
            std::string samples(4 * 4 * 3 / 2, '\x5A');
            def->data(samples.data(), unsigned(samples.size()));
        }
        // An empty vector means that the setter is not called at all, which differs from calling
        // it with a count of 0.
        if (!c.decode.empty())
            def->decode(c.decode.data(), unsigned(c.decode.size()));
        if (!c.keys.empty())
            def->color_key_mask(c.keys.data(), unsigned(c.keys.size()));
        if (!c.matte.empty()) {
            kest::image_mask_ptr mask = d.doc->define_image_mask();
            // The mask has the size of the image, which a matte requires, so the number of matte
            // values is the only thing that can be wrong.
            mask->dimensions(4, 4);
            mask->bit_depth(8);
            mask->matte(c.matte.data(), unsigned(c.matte.size()));
            std::string alpha(16, '\x80');
            mask->data(alpha.data(), 16);
            def->image_mask(d.doc->register_image_mask(mask.get()));
        }
        // Load and drawing share one lambda: an image that is refused never reaches the canvas,
        // and an error from either step is reported.
        const std::string f = failure_of([&] { canvas.image(d.doc->image_load(def), 0, 0); });
        if (c.loads)
            EXPECT_EQ("", f) << c.what;
        else
            EXPECT_NE(std::string::npos, f.find("Invalid argument.")) << c.what << ": " << f;
    }
    d.doc->page_end();
    const std::string pdf = d.finish();
    // The accepted matte must also arrive in the file, not merely pass the checks.
    EXPECT_NE(std::string::npos, pdf.find("/Matte[1 1 1]"));
    EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("arrays.pdf", pdf)));
}

// Raw samples fewer than their rows need would be written as an image with
// its last rows missing: the load refuses them, and the definition can be
// mended with the bytes that were missing. More bytes than needed load.
TEST(ImageDefinition, RawSamplesMustCoverTheirRows)
{
    MemoryDoc d;
    struct Case {
        unsigned width, height;
        int cs;
        unsigned bits;
        unsigned bytes;
        bool loads;
    };
    // The bytes needed are the row rounded up to whole bytes, times the height. 4 x 3 gray at 8
    // bits needs 12, 2 x 1 CMYK at 16 bits needs 16, 9 x 2 at 1 bit needs 2 * 2 = 4, and 3 x 1 at
    // 4 bits needs 2. Each refused row is exactly one byte short, which the mending below relies
    // on.
    const Case cases[] = {
        {4, 3, 4, 8, 12, true},   {4, 3, 4, 8, 11, false}, {4, 3, 4, 8, 40, true},
        {2, 2, 1, 8, 12, true},   {2, 2, 1, 8, 11, false}, {2, 1, 2, 16, 16, true},
        {2, 1, 2, 16, 15, false}, {9, 2, 4, 1, 4, true},   {9, 2, 4, 1, 3, false},
        {3, 1, 4, 4, 2, true},    {3, 1, 4, 4, 1, false},
    };
    std::vector<IImage*> loaded;
    // push_back runs only when image_load returns, so a refused definition leaves nothing in
    // loaded.
    auto load = [&](IImageDef* def) { loaded.push_back(d.doc->image_load(def)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " cs " +
                     std::to_string(c.cs) + " bits " + std::to_string(c.bits) + ", " +
                     std::to_string(c.bytes) + " bytes");
        IImageDef* def = d.doc->image_definition();
        def->format(kest::image_format_raw);
        def->dimensions(c.width, c.height);
        def->color_space(c.cs);
        def->bits_per_component(c.bits);
        std::string samples(c.bytes, '\x40');
        def->data(samples.data(), c.bytes);
        std::string f = failure_of([&] { load(def); });
        if (c.loads) {
            EXPECT_EQ("", f);
        } else {
            EXPECT_NE(std::string::npos, f.find("Invalid argument.")) << f;
            // data() adds to the bytes already given and does not replace them: 11 bytes and this
            // one make the 12 that a 4 x 3 image needs.
            def->data("\x40", 1);
            EXPECT_EQ("", failure_of([&] { load(def); }));
        }
    }
    // A file of raw samples is measured too.
    const std::string short_file = testsupport::scratch_path("short.raw");
    // 11 bytes, one fewer than the 4 x 3 samples described below.
    testsupport::write_file(short_file, std::string(11, '\x40'));
    IImageDef* def = d.doc->image_definition();
    def->format(kest::image_format_raw);
    def->dimensions(4, 3);
    def->color_space(4);
    def->bits_per_component(8);
    def->file_name(short_file.c_str());
    EXPECT_NE(std::string::npos, failure_of([&] { d.doc->image_load(def); }).find("Invalid argument."));
    // The file is written again under the same name with 12 bytes. The same definition now loads,
    // so the file has to be measured at each attempt and not remembered from the failed one.
    testsupport::write_file(short_file, std::string(12, '\x40'));
    EXPECT_EQ("", failure_of([&] { load(def); }));
    // And a mask: 10 x 3 at 1 bit is 2 bytes a row.
    kest::image_mask_ptr mask = d.doc->define_image_mask();
    mask->dimensions(10, 3);
    mask->bit_depth(1);
    // Three rows of 2 bytes need 6, and only 5 are given; the call below adds the sixth.
    mask->data("\xFF\xC0\xFF\xC0\xFF", 5);
    EXPECT_NE(std::string::npos,
              failure_of([&] { d.doc->register_image_mask(mask.get()); }).find("Invalid argument."));
    mask->data("\xC0", 1);
    // The first id is still 1, so the refused registration has not used one up.
    EXPECT_EQ(1, d.doc->register_image_mask(mask.get()));
    // Every image that loaded is written whole: mupdf pads a truncated one
    // and says so.
    ICanvas& c = d.start();
    double x = 0;
    // Moves each image 10 points to the right of the one before.
    for (IImage* img : loaded)
        c.image(img, x += 10, 10);
    d.doc->page_end();
    const std::string path = save_pdf("raw-sizes.pdf", d.finish());
    EXPECT_EQ("", testsupport::qpdf_problems(path));
    testsupport::run_result r =
        testsupport::run("mutool draw -o /dev/null " + testsupport::quote(path) + " 2>&1");
    // The status alone is not enough, since mupdf can finish drawing an image whose data is cut
    // short; the message is searched as well.
    EXPECT_EQ(0, r.status) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("truncated")) << r.out;
}

TEST(ImageMasks, MaskKindFollowsVersionAndBits)
{
    // PDF 1.2 has neither kind of mask, 1.3 takes a mask of 1 bit as /Mask but not one of 8 bits,
    // and 1.4 writes both as /SMask. Where the mask cannot be written, the image appears without
    // it and warning 10206 is raised.
    struct {
        int version;
        unsigned bits;
        const char* entry;  // in the image's dictionary, or null
        int warning;
    } cases[] = {
        {3, 1, "/Mask ", 0},  {3, 8, nullptr, 10206}, {2, 1, nullptr, 10206},
        {4, 8, "/SMask ", 0}, {4, 1, "/SMask ", 0},
    };
    for (const auto& c : cases) {
        doc_options o;
        o.version = c.version;
        MemoryDoc d(o);
        kest::image_mask_ptr mask = d.doc->define_image_mask();
        mask->dimensions(8, 8);
        mask->bit_depth(c.bits);
        // The 8 x 8 mask takes 8 bytes at 1 bit and 64 at 8 bits.
        std::string samples(c.bits * 8 * 8 / 8, '\x0F');
        mask->data(samples.data(), static_cast<unsigned>(samples.size()));
        int id = d.doc->register_image_mask(mask.get());
        EXPECT_EQ(1, id);
        IImageDef* def = d.doc->image_definition();
        def->format(1);
        // The image is a single pixel, so it can be told from the 8 x 8 mask by its width further
        // down.
        def->dimensions(1, 1);
        def->color_space(1);
        def->bits_per_component(8);
        def->data("\xFF\x00\x00", 3);
        def->image_mask(id);
        IImage* img = d.doc->image_load(def);
        mask.reset();  // the document keeps its own reference
        d.start().scaled_image(img, 0, 0, 8, 8);
        // Created before page_end, where the image and its mask are written and the warning is
        // raised.
        WarningLog log;
        d.doc->page_end();
        std::string pdf = d.finish();
        std::vector<std::string> objs = image_objects(pdf);
        std::string image_dict;
        // The slash after the 1 ends the number, so a width such as 10 would not match.
        for (const std::string& b : objs)
            if (b.find("/Width 1/") != std::string::npos)
                image_dict = dict_of(b);
        if (c.entry) {
            EXPECT_NE(std::string::npos, image_dict.find(c.entry)) << image_dict;
            // The mask is an image object of its own, so there are two with it and one without.
            EXPECT_EQ(2u, objs.size());
        } else {
            EXPECT_EQ(1u, objs.size());
        }
        if (c.version == 3 && c.bits == 1) {
            // In a PDF stencil mask a sample of 1 hides the image by default. The inverted /Decode
            // makes 1 show it, which agrees with a soft mask, where high values are opaque.
            EXPECT_NE(std::string::npos, pdf.find("/ImageMask true /Decode[1 0]"));
        }
        EXPECT_EQ(c.warning != 0, std::count(log.ids.begin(), log.ids.end(), c.warning) == 1);
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("mask.pdf", pdf)));
    }
}

// A matte is valid only when the mask has as many samples as its image. With 4 x 4 for both it is
// written; with an 8 x 8 mask the whole soft mask is left out, warning 10219 is raised and the
// document is still finished.
TEST(ImageMasks, MatteNeedsTheImageDimensions)
{
    for (unsigned size : {4u, 8u}) {
        MemoryDoc d;
        kest::image_mask_ptr mask = d.doc->define_image_mask();
        mask->dimensions(size, size);
        mask->bit_depth(8);
        const double matte[3] = {1, 1, 1};
        mask->matte(matte, 3);
        std::string samples(size * size, '\x80');
        mask->data(samples.data(), size * size);
        IImageDef* def = d.doc->image_definition();
        def->format(1);
        def->dimensions(4, 4);
        def->color_space(1);
        def->bits_per_component(8);
        // 4 x 4 pixels of three bytes are 48.
        std::string rgb(48, '\x10');
        def->data(rgb.data(), 48);
        def->image_mask(d.doc->register_image_mask(mask.get()));
        d.start().image(d.doc->image_load(def), 0, 0);
        WarningLog log;
        d.doc->page_end();
        std::string pdf = d.finish();
        const bool same = size == 4;
        EXPECT_EQ(same, pdf.find("/SMask ") != std::string::npos);
        EXPECT_EQ(same, pdf.find("/Matte[1 1 1]") != std::string::npos);
        EXPECT_EQ(!same, std::count(log.ids.begin(), log.ids.end(), 10219) == 1);
    }
}

// One mask is completed step by step, so the messages show the order of the checks: dimensions,
// then bits, then data.
TEST(ImageMasks, RegistrationChecksTheMask)
{
    MemoryDoc d;
    kest::image_mask_ptr mask = d.doc->define_image_mask();
    EXPECT_NE(std::string::npos, failure_of([&] {
                                     d.doc->register_image_mask(mask.get());
                                 }).find("Image mask dimensions not defined."));
    mask->dimensions(2, 2);
    EXPECT_NE(std::string::npos, failure_of([&] {
                                     d.doc->register_image_mask(mask.get());
                                 }).find("Image mask bits per component not defined."));
    mask->bit_depth(8);
    EXPECT_NE(std::string::npos, failure_of([&] {
                                     d.doc->register_image_mask(mask.get());
                                 }).find("Image mask data not specified."));
    mask->data("abcd", 4);
    EXPECT_NE(std::string::npos,
              failure_of([&] { d.doc->register_image_mask(nullptr); }).find("Null pointer."));
    EXPECT_EQ(1, d.doc->register_image_mask(mask.get()));
    // Registering the same mask again is allowed and gives a new id. The ids count from 1, and the
    // failed attempts above have not used any.
    EXPECT_EQ(2, d.doc->register_image_mask(mask.get()));
}

// An alternate image for printing is an error in PDF 1.2, not something dropped with a warning as
// masks are. From PDF 1.3 on it is written next to the image.
TEST(ImageAlternates, AlternateForPrintingNeedsPdf13)
{
    for (int version : {2, 3}) {
        doc_options o;
        o.version = version;
        MemoryDoc d(o);
        IImage* print = raw_image(*d.doc, 4, 4);
        IImageDef* def = d.doc->image_definition();
        def->format(1);
        def->dimensions(1, 1);
        def->color_space(4);
        def->bits_per_component(8);
        def->data("\x10", 1);
        def->alternate_for_printing(print);
        IImage* img = d.doc->image_load(def);
        d.start().image(img, 0, 0);
        // The image is written with the page that shows it.
        std::string f = failure_of([&] { d.doc->page_end(); });
        // The document is finished only when the page was closed without an error, so f keeps the
        // first failure.
        if (f.empty())
            f = failure_of([&] { d.finish(); });
        if (version == 2) {
            EXPECT_NE(std::string::npos, f.find("alternate for printing")) << f;
        } else {
            EXPECT_EQ("", f);
            EXPECT_NE(std::string::npos, d.out->bytes.find("/DefaultForPrinting true"));
            // The alternate is never drawn itself, yet it must be in the file, because the image
            // that is drawn refers to it.
            EXPECT_EQ(2u, image_objects(d.out->bytes).size());
        }
    }
}

// The compressed data of a PNG can go into the PDF as it is if the /DecodeParms describe its
// filtered rows; their presence shows here that this was done. When the samples have to change,
// they are decoded and written without a predictor.
TEST(ImageObjects, PngImageDataPassesThroughWhenNothingChangesIt)
{
    struct {
        const char* file;
        int version;
        bool compressed;
        // Colors counts the components of a sample: 3 for RGB but 1 for a palette image, whose
        // samples are indexes.
        const char* parms;  // null: decoded and written again
    } cases[] = {
        {"basn2c08", 5, true,
         "/DecodeParms<</Predictor 15/Colors 3/BitsPerComponent 8/Columns 32>>"},
        {"basn3p04", 5, true,
         "/DecodeParms<</Predictor 15/Colors 1/BitsPerComponent 4/Columns 32>>"},
        {"basn2c16", 5, true, "/BitsPerComponent 16/Columns 32>>"},
        // 16-bit samples reduced for PDF 1.4, an uncompressed document,
        // interlacing, alpha and tRNS all need the decoded samples.
        {"basn2c16", 4, true, nullptr},
        {"basn2c08", 5, false, nullptr},
        {"basi2c08", 5, true, nullptr},
        {"basn6a08", 5, true, nullptr},
        {"tbrn2c08", 5, true, nullptr},
    };
    for (const auto& c : cases) {
        doc_options o;
        o.version = c.version;
        o.compressed = c.compressed;
        MemoryDoc d(o);
        IImage* img = d.doc->image_load_file(png(c.file).c_str());
        d.start().image(img, 0, 0);
        d.doc->page_end();
        std::string pdf = d.finish();
        std::string dict;
        for (const std::string& body : image_objects(pdf))
            if (body.find("/Width 32/Height 32/BitsPerComponent") != std::string::npos)
                dict = dict_of(body);
        if (c.parms) {
            EXPECT_NE(std::string::npos, dict.find(c.parms)) << c.file << " " << dict;
            // A single filter: data that is already compressed must not be compressed a second
            // time.
            EXPECT_EQ(1u, count_of(dict, "/FlateDecode")) << dict;
        } else {
            EXPECT_EQ(std::string::npos, dict.find("/DecodeParms")) << c.file << " " << dict;
        }
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("pass.pdf", pdf))) << c.file;
    }
}

TEST(ImageMasks, ColorKeyNeedsPdf13AndSoftMaskBitsFollowTheProfile)
{
    // A color key in PDF 1.2 is dropped with warning 10207.
    for (int version : {2, 3}) {
        doc_options o;
        o.version = version;
        MemoryDoc d(o);
        IImageDef* def = d.doc->image_definition();
        def->format(1);
        def->dimensions(2, 1);
        def->color_space(4);
        def->bits_per_component(8);
        def->data("\x00\xFF", 2);
        // A lowest and a highest value for the single gray component, so only samples of exactly
        // 255 become transparent.
        const unsigned key[2] = {255, 255};
        def->color_key_mask(key, 2);
        d.start().image(d.doc->image_load(def), 0, 0);
        WarningLog log;
        d.doc->page_end();
        std::string pdf = d.finish();
        // PDF 1.3 gets the key as a /Mask array; in PDF 1.2 there must be no such entry.
        EXPECT_EQ(version == 3, pdf.find("/Mask[255 255 ]") != std::string::npos) << version;
        EXPECT_EQ(version == 2, std::count(log.ids.begin(), log.ids.end(), 10207) == 1);
    }
    // A 16-bit soft mask keeps its bits in PDF 1.5 when
    // images.softmask_16_to_8 is off.
    for (const char* to8 : {"1", "0"}) {
        auto out =
            boost::intrusive_ptr<testsupport::MemoryStreamOut>(new testsupport::MemoryStreamOut);
        kest::profile_ptr p = kest::create_profile();
        // The sample data is left uncompressed; only the soft mask setting differs between the two
        // runs.
        p->set("doc.compressed", "0");
        p->set("images.softmask_16_to_8", to8);
        kest::document_ptr doc = kest::create_stream(out.get(), p.get());
        // An RGBA image of 16 bits, whose alpha channel becomes the soft mask.
        IImage* img = doc->image_load_file(png("basn6a16").c_str());
        doc->page_start(40, 40);
        doc->page().canvas().image(img, 0, 0);
        doc->page_end();
        doc->finalize_doc();
        // The image itself is in color, so the gray color space in this text picks out the mask's
        // dictionary.
        const std::string mask =
            std::string("/ColorSpace/DeviceGray/BitsPerComponent ") + (to8[0] == '1' ? "8" : "16");
        EXPECT_NE(std::string::npos, out->bytes.find(mask)) << to8;
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("mask16.pdf", out->bytes)));
    }
}

TEST(ImageMasks, ColorKeyOfSixteenBitSamplesWrittenWithEightBits)
{
    // The key is in sample values: with the samples reduced to their high
    // bytes for PDF 1.4, so is the key.
    for (int version : {4, 5}) {
        doc_options o;
        o.version = version;
        MemoryDoc d(o);
        d.start().image(d.doc->image_load_file(png("tbwn0g16").c_str()), 0, 0);
        d.doc->page_end();
        std::string pdf = d.finish();
        // 65535 reduced to its high byte is 255. If only the samples were reduced, the key 65535
        // could match none of them and the transparent parts would show.
        EXPECT_NE(std::string::npos,
                  pdf.find(version == 4 ? "/Mask[255 255 ]" : "/Mask[65535 65535 ]"))
            << version;
    }
}
