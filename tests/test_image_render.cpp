// Images as readers show them: every valid PngSuite file drawn on a page,
// rendered by poppler and mupdf and compared pixel by pixel with the file
// as PIL decodes it; JPEG files embedded byte for byte and rendered as
// libjpeg decodes them; and every damaged PNG and JPEG of the test data
// either refused with the library's error or written as a file the
// readers accept.
#include "canvas_fixture.h"

#include <folvane/folvane.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

using namespace canvasfixture;
using kest::IImage;
using kest::IImageDef;

namespace {

// The root ends in a slash, so callers append paths such as "png/corrupt/" to it directly.
const std::string k_images = std::string(FOLVANE_TESTDATA_DIR) + "/images/";

// Lists the names, without the directory, of entries that end in suffix and have something before
// it. readdir gives no fixed order, so they are sorted to keep page order and messages the same
// from run to run. A directory that cannot be opened gives an empty list, not an error, so callers
// that need files must check the count.
std::vector<std::string> files_in(const std::string& dir, const std::string& suffix)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            // The size test must come first: the subtraction is unsigned and would wrap for short
            // names. For "." and ".png", 1 > 4 is false and compare is not reached.
            if (n.size() > suffix.size() &&
                n.compare(n.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(n);
        }
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Cuts at the last dot, so "a.b.png" gives "a.b". Without a dot, rfind returns npos and the whole
// name is kept.
std::string stem(const std::string& name)
{
    return name.substr(0, name.rfind('.'));
}

// Creates a PDF document that writes to path. version is the minor number of the PDF version, so
// the default of 5 asks for PDF 1.5. The file id and creation date are set to constants so that
// they do not depend on when the test runs.
kest::document_ptr file_doc(const std::string& path, int version = 5)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("doc.version", std::to_string(version).c_str());
    return kest::create_file(path.c_str(), p.get());
}

// Every k-th pixel from (k / 2, k / 2): the centres of the blocks a
// rendering at k times the image's resolution paints for each sample, away
// from the edges where readers blend neighbouring samples.
testsupport::raster block_centres(const testsupport::raster& r, int k)
{
    // Integer division drops a partial block at the right or bottom edge, so each centre read
    // below lies inside r.
    testsupport::raster out;
    out.width = r.width / k;
    out.height = r.height / k;
    // With k = 4 and a raster 128 wide, output pixel (1, 0) is read from column 6 of row 2, at
    // byte (2 * 128 + 6) * 3 = 786. The row is widened to size_t before it is multiplied by the
    // width, so large renderings do not overflow int.
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 3; ++c)
                out.rgb.push_back(
                    r.rgb[(std::size_t(y * k + k / 2) * r.width + x * k + k / 2) * 3 + c]);
    return out;
}

// The file's pages rendered at 288 dpi by poppler ("poppler") or mupdf,
// reduced to one pixel per point (block_centres), page i (0-based) at
// index i.
std::vector<testsupport::raster> render_all(const std::string& pdf, std::size_t pages,
                                            const std::string& reader)
{
    // The directory name joins reader and file stem, "poppler-pngsuite" for ".../pngsuite.pdf", so
    // the two readers do not overwrite each other's pages. A path without a slash works too: npos
    // + 1 is 0.
    std::string dir =
        testsupport::scratch_path(reader + "-" + stem(pdf.substr(pdf.rfind('/') + 1)));
    // Both readers write into this directory, so it has to exist before they start.
    testsupport::run("mkdir -p " + testsupport::quote(dir));
    std::vector<testsupport::raster> out;
    if (reader == "poppler") {
        // 288 dpi is 4 * 72, so a point becomes a block of 4 x 4 pixels. That is the 4 handed to
        // block_centres below; the two numbers must change together.
        testsupport::run("pdftoppm -r 288 " + testsupport::quote(pdf) + " " +
                         testsupport::quote(dir + "/p"));
        // pdftoppm pads page numbers with zeros to the width of the page count: page 7 is p-7.ppm
        // in a file of 9 pages, p-07.ppm in one of 10 and p-007.ppm in one of 100. Three digits
        // cover files of up to 999 pages.
        int digits = pages >= 100 ? 3 : pages >= 10 ? 2 : 1;
        for (std::size_t i = 1; i <= pages; ++i) {
            char name[32];
            // The asterisk takes its width from digits, which has to be an int; %zu matches the
            // size_t page number.
            std::snprintf(name, sizeof name, "/p-%0*zu.ppm", digits, i);
            out.push_back(block_centres(testsupport::read_ppm(dir + name), 4));
        }
    } else {
        // mutool replaces %d with the page number without padding, so no digit count is needed
        // here. "-c rgb" makes gray pages come out with three components too, as block_centres
        // reads three per pixel.
        testsupport::run("mutool draw -q -r 288 -c rgb -o " + testsupport::quote(dir + "/m%d.ppm") +
                         " " + testsupport::quote(pdf) + " 2>/dev/null");
        for (std::size_t i = 1; i <= pages; ++i)
            out.push_back(
                block_centres(testsupport::read_ppm(dir + "/m" + std::to_string(i) + ".ppm"), 4));
    }
    return out;
}

// What a reader says is wrong with a file it draws; empty when it accepts
// it.
std::string reader_problems(const std::string& pdf)
{
    // The findings of qpdf, poppler and mupdf are joined in one string, so a single comparison
    // with "" covers all three and a failure shows what each had to say.
    std::string problems = testsupport::qpdf_problems(pdf);
    // Only the messages matter here, not the pixels, so 10 dpi is enough. "2>&1" brings the
    // messages into p.out, and the output names start with the PDF's own path, which keeps those
    // of different files apart.
    testsupport::run_result p = testsupport::run("pdftoppm -r 10 " + testsupport::quote(pdf) + " " +
                                                 testsupport::quote(pdf + "-pp") + " 2>&1");
    // The text is searched as well as the status, so an error that the reader reports but draws
    // past still counts.
    if (p.status != 0 || p.out.find("Error") != std::string::npos)
        problems += "poppler: " + p.out;
    testsupport::run_result m =
        testsupport::run("mutool draw -q -r 10 -o " + testsupport::quote(pdf + "-m%d.png") + " " +
                         testsupport::quote(pdf) + " 2>&1");
    // Works on a copy, because lines are removed from it before it is searched and reported.
    std::string text = m.out;
    // This warning tells of how mupdf was built and not of the file, so it must not show up among
    // the file's problems.
    const std::string no_icc = "warning: ICC support is not available\n";
    // Searches from the start again after each removal; the text gets shorter every time, so the
    // loop ends when find returns npos.
    for (std::size_t at; (at = text.find(no_icc)) != std::string::npos;)
        text.erase(at, no_icc.size());
    // The search is case-sensitive: mupdf's messages are matched by "error", poppler's above by
    // "Error". Warnings alone do not make a file fail.
    if (m.status != 0 || text.find("error") != std::string::npos)
        problems += "mupdf: " + text;
    return problems;
}

// The error codes with which loading a damaged file may end. Any other code fails the expectation
// in refused_or_readable, and an exception of another type is not caught there at all.
bool is_catalogued(const kest::exception& e)
{
    return e.error_code() == kest::err_invalid_input ||
           e.error_code() == kest::err_operation_failed ||
           e.error_code() == kest::err_invalid_value;
}

// Loads each file into a document of its own and draws it; the file must
// either fail to load with a library error that leaves the document
// usable, or give a file that every reader accepts.
void refused_or_readable(const std::string& dir, const std::vector<std::string>& names,
                         int expected_refusals_at_least)
{
    // Counts the files whose load threw, for the lower bound checked at the end.
    int refused = 0;
    for (const std::string& n : names) {
        std::string pdf = testsupport::scratch_path("damaged-" + stem(n) + ".pdf");
        kest::document_ptr doc = file_doc(pdf);
        // Stays null when the load throws, since the assignment is then not reached. The code
        // below tells a refused file from a loaded one by this.
        IImage* img = nullptr;
        try {
            img = doc->image_load_file((dir + n).c_str());
        } catch (const kest::exception& e) {
            // An expectation and not an assertion, so one wrong error code does not keep the
            // remaining files from being tried.
            EXPECT_TRUE(is_catalogued(e)) << n << ": " << kest::describe_exception(e);
            ++refused;
        }
        // The page is started after the load in both cases, so a refusal is followed by ordinary
        // work on the same document.
        doc->page_start(100, 100);
        if (img) {
            doc->page().canvas().scaled_image(img, 0, 0, 0.2, 0.2);
        } else {
            // The document goes on after the refusal.
            IImage* good = doc->image_load_file((k_images + "png/pngsuite/basn2c08.png").c_str());
            doc->page().canvas().image(good, 0, 0);
        }
        doc->page_end();
        // failure_of turns an exception into its text and gives an empty string when nothing was
        // thrown. The document has to be finalized before the readers look at the file.
        std::string f = failure_of([&] { doc->finalize_doc(); });
        EXPECT_EQ("", f) << n;
        EXPECT_EQ("", reader_problems(pdf)) << n << (img ? " (loaded)" : " (refused)");
    }
    // The lower bound catches a loader that starts to accept damaged data, and also an empty list
    // of names. It is no exact count, so a further refusal does not break the test.
    EXPECT_GE(refused, expected_refusals_at_least);
}

}  // namespace

// Puts each valid file on a page of its own in one PDF, renders that PDF with both readers and
// compares page i with the reference made from names[i]. The order of names therefore must not
// change between writing and comparing.
TEST(PngRender, PngSuiteLooksAsPilDecodesIt)
{
    const std::string dir = k_images + "png/pngsuite/";
    std::vector<std::string> names;
    // Names that start with x are the suite's damaged files, which BrokenPngSuiteFilesAreRefused
    // takes instead.
    for (const std::string& n : files_in(dir, ".png"))
        if (n[0] != 'x')
            names.push_back(n);
    // Stops here when the directory is missing or holds too few files; with no names the loops
    // below would compare nothing and pass.
    ASSERT_GT(names.size(), 150u);

    // poppler applies the transfer function that corrects a file gamma;
    // mupdf ignores transfer functions and shows the samples as they are.
    const std::string script = std::string(FOLVANE_SOURCE_DIR) + "/tests/support/png_reference.py";
    // refs[0] holds references with the file gamma applied, for poppler; refs[1] holds those made
    // with --no-gamma, for mupdf.
    std::string refs[2];
    for (int g = 0; g < 2; ++g) {
        refs[g] = testsupport::scratch_path(g == 0 ? "png-reference" : "png-reference-raw");
        std::string cmd = "mkdir -p " + testsupport::quote(refs[g]) + " && /usr/bin/python3 " +
                          testsupport::quote(script) + (g ? " --no-gamma " : " ") +
                          testsupport::quote(refs[g]);
        // All names go into one command, so Python starts once per set of references and not once
        // per file.
        for (const std::string& n : names)
            cmd += " " + testsupport::quote(dir + n);
        testsupport::run_result r = testsupport::run(cmd + " 2>&1");
        // Without references nothing below can be compared, so the test ends here and shows the
        // script's own output, which "2>&1" put into r.out.
        ASSERT_EQ(0, r.status) << r.out;
    }

    std::string pdf = testsupport::scratch_path("pngsuite.pdf");
    {
        // The inner scope releases the document before other programs open the file.
        kest::document_ptr doc = file_doc(pdf);
        for (const std::string& n : names) {
            IImageDef* def = doc->image_definition();
            def->file_name((dir + n).c_str());
            // At 72 dpi one sample covers one point, whatever resolution the file states. At 300
            // dpi an image of 32 samples would be only 7.68 points wide and the block centres
            // would miss its samples.
            def->dpi(72, 72);
            IImage* img = doc->image_load(def);
            // The page has as many points as the image has samples, so a page reduced by
            // block_centres has the same size as its reference.
            doc->page_start(img->width(), img->height());
            doc->page().canvas().image(img, 0, 0);
            doc->page_end();
        }
        doc->finalize_doc();
    }
    ASSERT_EQ("", testsupport::qpdf_problems(pdf));
    // The literals are copied into a std::string, so the comparison of reader with "poppler" below
    // compares text and not pointers.
    for (const std::string reader : {"poppler", "mupdf"}) {
        std::vector<testsupport::raster> pages = render_all(pdf, names.size(), reader);
        // Collects the names and differences, so one run reports all files that differ and not
        // just the first.
        std::string mismatches;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Chromaticities become a CalRGB space, which the readers map
            // to RGB each in their own way.
            if (names[i].compare(0, 2, "cc") == 0)
                continue;
            const std::string& ref_dir = reader == "poppler" ? refs[0] : refs[1];
            testsupport::raster ref =
                testsupport::read_ppm(ref_dir + "/" + stem(names[i]) + ".ppm");
            int d = testsupport::max_difference(pages[i], ref);
            // Differences of up to 4 levels of 255 are tolerated; from 5 on the file is listed
            // with its figure.
            if (d > 4)
                mismatches += names[i] + " (" + std::to_string(d) + ") ";
        }
        EXPECT_EQ("", mismatches) << reader;
    }
}

// Takes the x files that PngSuiteLooksAsPilDecodesIt leaves out. Each must be refused with one of
// two messages, and the same document must then load two good images and be finished as a file
// that qpdf accepts.
TEST(PngRender, BrokenPngSuiteFilesAreRefused)
{
    const std::string dir = k_images + "png/pngsuite/";
    for (const std::string& n : files_in(dir, ".png")) {
        if (n[0] != 'x')
            continue;
        std::string pdf = testsupport::scratch_path("x-" + n + ".pdf");
        kest::document_ptr doc = file_doc(pdf);
        std::string f = failure_of([&] { doc->image_load_file((dir + n).c_str()); });
        // A damaged signature is no PNG signature: format detection
        // refuses the file.
        EXPECT_TRUE(f.find("Cannot recognize the image format.") != std::string::npos ||
                    f.find("Failed to load PNG.") != std::string::npos)
            << n << ": " << f;
        IImage* good = doc->image_load_file((dir + "basn0g08.png").c_str());
        // A second load after the refusal, checked by its width: 32 / 32 is 1. This image is not
        // drawn, while the one above is.
        EXPECT_EQ(1u, static_cast<unsigned>(
                          doc->image_load_file((dir + "basn0g01.png").c_str())->width() / 32));
        doc->page_start(50, 50);
        doc->page().canvas().image(good, 0, 0);
        doc->page_end();
        doc->finalize_doc();
        EXPECT_EQ("", testsupport::qpdf_problems(pdf)) << n;
    }
}

TEST(PngRender, DamagedPngsAreRefusedOrReadable)
{
    const std::string dir = k_images + "png/corrupt/";
    // At least 7 of the files must be refused; those that load must give a PDF that all the
    // readers accept.
    refused_or_readable(dir, files_in(dir, ".png"), 7);
}

TEST(PngRender, AlphaOverAColoredBackground)
{
    // RGBA and gray-alpha images over a red page: the soft mask blends
    // them as PIL does over the same red.
    std::string pdf = testsupport::scratch_path("alpha-red.pdf");
    const std::string dir = k_images + "png/pngsuite/";
    // The position in this array ties three things together: the page in the PDF, the reference
    // r0.ppm to r3.ppm and the index in the comparison.
    const char* files[] = {"basn6a08.png", "basn4a08.png", "tbrn2c08.png", "tp1n3p08.png"};
    {
        // PDF 1.4 is the first version with soft masks, which the partly transparent images need.
        kest::document_ptr doc = file_doc(pdf, 4);
        for (const char* f : files) {
            IImageDef* def = doc->image_definition();
            def->file_name((dir + f).c_str());
            // A gamma of 1 set on the definition turns the file's
            // correction off: the blend alone is compared.
            def->gamma(1);
            IImage* img = doc->image_load(def);
            doc->page_start(32, 32);
            kest::ICanvas& c = doc->page().canvas();
            // Color space 1 takes three components, here pure red. The space is set before the
            // color, whose numbers are read in it.
            c.color_space("f", 1);
            c.color("f", 1, 0, 0);
            c.rectangle(0, 0, 32, 32);
            // The red has to be painted before the image is drawn, so that it lies under it.
            c.path_paint("f");
            c.image(img, 0, 0);
            doc->page_end();
        }
        doc->finalize_doc();
    }
    // Takes the output directory as its first argument and the images after it. enumerate counts
    // from 0, so the image on the first page becomes r0.ppm.
    std::string script =
        "import sys\nfrom PIL import Image\nfor i, p in enumerate(sys.argv[2:]):\n"
        "    im = Image.open(p).convert('RGBA')\n"
        "    bg = Image.new('RGBA', im.size, (255, 0, 0, 255))\n"
        "    Image.alpha_composite(bg, im).convert('RGB').save(sys.argv[1] + '/r%d.ppm' % i)\n";
    std::string script_path = testsupport::scratch_path("over_red.py");
    testsupport::write_file(script_path, script);
    std::string refs = testsupport::scratch_path("red-ref");
    std::string cmd = "mkdir -p " + testsupport::quote(refs) + " && /usr/bin/python3 " +
                      testsupport::quote(script_path) + " " + testsupport::quote(refs);
    for (const char* f : files)
        cmd += " " + testsupport::quote(dir + f);
    ASSERT_EQ(0, testsupport::run(cmd).status);
    for (const std::string reader : {"poppler", "mupdf"}) {
        // The 4 here and in the loop below is the length of files; a file added to the array needs
        // both changed.
        std::vector<testsupport::raster> pages = render_all(pdf, 4, reader);
        for (int i = 0; i < 4; ++i) {
            testsupport::raster ref =
                testsupport::read_ppm(refs + "/r" + std::to_string(i) + ".ppm");
            // The range has a lower end as well: a negative result counts as a failure, not as a
            // small difference.
            int d = max_difference(pages[i], ref);
            EXPECT_TRUE(d >= 0 && d <= 4) << reader << " " << files[i] << ": " << d;
        }
    }
}

namespace {

// One JPEG file and what loading it must report. Zero or null switches a check off: width 0 skips
// both dimensions, dpi_x 0 skips both resolutions and a null color_space skips the color space.
struct jpeg_case {
    const char* file;
    unsigned width, height;
    double dpi_x, dpi_y;
    const char* color_space;  // device name, or "ICCBased"
};

}  // namespace

// Loads each JPEG, checks the values read from its headers, then takes the written PDF apart to
// show that the image stream holds the file's own bytes, even where garbage follows the image
// data.
TEST(JpegImages, HeaderValuesAndTheFileUnchanged)
{
    // Resolutions per centimetre are expected in dots per inch: 100 * 2.54 = 254, 118 * 2.54 =
    // 299.72 and 200 * 2.54 = 508. Where JFIF and Exif disagree, as in jfif72-then-exif300.jpg,
    // the Exif value of 300 is expected.
    const jpeg_case cases[] = {
        {"generated/baseline-rgb-420-q85.jpg", 320, 480, 72, 72, "/DeviceRGB"},
        {"generated/baseline-gray.jpg", 320, 480, 72, 72, "/DeviceGray"},
        {"generated/progressive-rgb.jpg", 320, 480, 72, 72, "/DeviceRGB"},
        {"generated/cmyk-adobe-ycck-imagemagick.jpg", 320, 480, 72, 72, "/DeviceCMYK"},
        {"generated/cmyk-icc-3chunks.jpg", 320, 480, 72, 72, "ICCBased"},
        {"generated/unusual-icc3-icc-chunks-reordered.jpg", 320, 480, 72, 72, "ICCBased"},
        {"generated/icc-gray-1chunk.jpg", 320, 480, 72, 72, "ICCBased"},
        {"generated/jfif-150dpi-inch.jpg", 320, 480, 150, 150, "/DeviceRGB"},
        {"generated/jfif-100dpcm-cm.jpg", 320, 480, 254, 254, "/DeviceRGB"},
        {"generated/exif-300dpi-inch-nojfif.jpg", 320, 480, 300, 300, "/DeviceRGB"},
        {"generated/exif-118dpcm-cm-nojfif.jpg", 320, 480, 299.72, 299.72, "/DeviceRGB"},
        {"generated/exif-anisotropic-300x150dpi.jpg", 320, 480, 300, 150, "/DeviceRGB"},
        {"generated/exif-no-resolution-unit.jpg", 320, 480, 200, 200, "/DeviceRGB"},
        // Unit 1 is no absolute unit: the default resolution applies.
        {"generated/exif-resolution-unit-none.jpg", 320, 480, 72, 72, "/DeviceRGB"},
        {"generated/exif-big-endian-MM-250dpi.jpg", 320, 480, 250, 250, "/DeviceRGB"},
        {"generated/exif-little-endian-II-250dpi.jpg", 320, 480, 250, 250, "/DeviceRGB"},
        {"generated/jfif72-then-exif300.jpg", 320, 480, 300, 300, "/DeviceRGB"},
        {"generated/unusual-jfif-exif-exif-before-jfif.jpg", 320, 480, 300, 300, "/DeviceRGB"},
        {"generated/exif-colorspace-srgb-noicc.jpg", 320, 480, 96, 96, "ICCBased"},
        {"generated/exif-colorspace-uncalibrated.jpg", 320, 480, 72, 72, "/DeviceRGB"},
        {"generated/odd-size-17x9.jpg", 17, 9, 72, 72, "/DeviceRGB"},
        {"generated/tiny-1x1-gray.jpg", 1, 1, 72, 72, "/DeviceGray"},
        {"generated/unusual-baseline-trailing-garbage.jpg", 320, 480, 72, 72, "/DeviceRGB"},
        {"third-party/pillow/icc_profile_big.jpg", 0, 0, 300, 300, "ICCBased"},
        {"third-party/pillow/exif-200dpcm.jpg", 0, 0, 508, 508, nullptr},
        {"third-party/pillow/pil_sample_cmyk.jpg", 0, 0, 72, 72, "/DeviceCMYK"},
        {"third-party/pillow/exif-dpi-zerodivision.jpg", 0, 0, 0, 0, nullptr},
    };
    for (const jpeg_case& c : cases) {
        std::string path = k_images + "jpeg/" + c.file;
        // All cases write to the same path, so the document must be finished and released before
        // the file is read back.
        std::string pdf = testsupport::scratch_path("jpeg.pdf");
        {
            kest::document_ptr doc = file_doc(pdf);
            IImage* img = doc->image_load_file(path.c_str());
            if (c.width) {
                EXPECT_EQ(c.width, img->width()) << c.file;
                EXPECT_EQ(c.height, img->height()) << c.file;
            }
            // The tolerance leaves room for rounding in the conversion from centimetres or from
            // Exif fractions.
            if (c.dpi_x) {
                EXPECT_NEAR(c.dpi_x, img->dpi_x(), 1e-6) << c.file;
                EXPECT_NEAR(c.dpi_y, img->dpi_y(), 1e-6) << c.file;
            }
            EXPECT_EQ(8u, img->bits_per_component());
            doc->page_start(200, 200);
            doc->page().canvas().scaled_image(img, 0, 0, 0.3, 0.3);
            doc->page_end();
            doc->finalize_doc();
        }
        std::string bytes = testsupport::read_file(pdf);
        std::string file = testsupport::read_file(path);
        bool found = false;
        for (const auto& o : testsupport::pdf_objects(bytes)) {
            if (o.second.find("/Subtype/Image") == std::string::npos)
                continue;
            stream_object s = split_stream(o.second);
            EXPECT_NE(std::string::npos, s.dict.find("/Filter/DCTDecode")) << c.file;
            // Compared with == inside EXPECT_TRUE, so a failure prints the short message and not
            // two binary files.
            EXPECT_TRUE(s.data == file) << c.file << ": the stream is not the file";
            if (c.color_space && std::string(c.color_space) == "ICCBased") {
                // An ICC-based space is written as an object of its own, so the entry must be a
                // reference with a number above 0 and not a device name.
                EXPECT_GT(ref_entry(s.dict, "ColorSpace"), 0) << c.file << s.dict;
            } else if (c.color_space) {
                EXPECT_NE(std::string::npos,
                          s.dict.find(std::string("/ColorSpace") + c.color_space))
                    << c.file << s.dict;
            }
            // Ties /Decode to CMYK in both directions. A /DeviceCMYK image must have a /Decode
            // entry, and an image in another space may have one only if it inverts four
            // components, as for CMYK with an ICC profile. A gray or RGB image without the entry
            // gives false on both sides and passes.
            EXPECT_EQ(s.dict.find("/DeviceCMYK") != std::string::npos ||
                          s.dict.find("/Decode[1 0 1 0 1 0 1 0]") != std::string::npos,
                      s.dict.find("/Decode") != std::string::npos)
                << c.file;
            found = true;
        }
        // Without an image object the loop above would check nothing, so finding one is a
        // condition of its own.
        EXPECT_TRUE(found) << c.file;
        EXPECT_EQ("", reader_problems(pdf)) << c.file;
    }
}

// Draws six JPEGs on a page each and compares both readers' renderings with the output of djpeg.
// Pages and names are matched by their index in files.
TEST(JpegImages, RenderAsLibjpegDecodesThem)
{
    const char* files[] = {"baseline-rgb-420-q85.jpg", "baseline-gray.jpg",
                           "progressive-rgb.jpg",      "baseline-rgb-422.jpg",
                           "restart-interval-rgb.jpg", "rgb-components-no-ycc.jpg"};
    std::string pdf = testsupport::scratch_path("jpeg-render.pdf");
    {
        kest::document_ptr doc = file_doc(pdf);
        for (const char* f : files) {
            IImage* img = doc->image_load_file((k_images + "jpeg/generated/" + f).c_str());
            // No resolution is set on these images, so page and image have the same size only for
            // files that load at 72 dpi. At 150 dpi an image of 320 samples would cover just 153.6
            // of the page's 320 points.
            doc->page_start(img->width(), img->height());
            doc->page().canvas().image(img, 0, 0);
            doc->page_end();
        }
        doc->finalize_doc();
    }
    for (const std::string reader : {"poppler", "mupdf"}) {
        std::vector<testsupport::raster> pages = render_all(pdf, 6, reader);
        for (int i = 0; i < 6; ++i) {
            std::string ref = testsupport::scratch_path(std::string("djpeg-") + files[i] + ".ppm");
            // "-rgb" makes djpeg write three components for the gray file as well, which is the
            // form the rendered pages have.
            ASSERT_EQ(0,
                      testsupport::run("djpeg -rgb -ppm -outfile " + testsupport::quote(ref) + " " +
                                       testsupport::quote(k_images + "jpeg/generated/" + files[i]))
                          .status);
            testsupport::raster r = testsupport::read_ppm(ref);
            int d = max_difference(pages[i], r);
            // Decoders differ in their IDCT and upsampling by a few levels.
            EXPECT_TRUE(d >= 0 && d <= 12) << reader << " " << files[i] << ": " << d;
        }
    }
}

// Runs the files of the corrupt directory, then a fixed choice of odd files from the Pillow set,
// and last checks one refusal by its message.
TEST(JpegImages, DamagedJpegsAreRefusedOrReadable)
{
    const std::string dir = k_images + "jpeg/corrupt/";
    refused_or_readable(dir, files_in(dir, ".jpg"), 30);
    // Named one by one, because the directory also holds sound files that other tests load. Three
    // of the eleven must be refused; the others may load if the readers accept the result.
    const char* pillow[] = {"truncated_jpeg.jpg",
                            "truncated_app14.jpg",
                            "junk_jpeg_header.jpg",
                            "jpeg_ff00_header.jpg",
                            "photoshop-200dpi-broken.jpg",
                            "invalid-exif.jpg",
                            "broken_exif_dpi.jpg",
                            "truncated_exif_dpi.jpg",
                            "exif-ifd-offset.jpg",
                            "ultrahdr.jpg",
                            "icc-after-SOF.jpg"};
    refused_or_readable(k_images + "jpeg/third-party/pillow/",
                        std::vector<std::string>(std::begin(pillow), std::end(pillow)), 3);
    // 12-bit samples are not DCTDecode's.
    std::string pdf = testsupport::scratch_path("monkey.pdf");
    // This document is never finalized: only the refusal and its text matter here.
    kest::document_ptr doc = file_doc(pdf);
    EXPECT_NE(std::string::npos,
              failure_of([&] {
                  doc->image_load_file(
                      (k_images + "jpeg/third-party/libjpeg-turbo/monkey12.jpg").c_str());
              }).find("Supplied stream is not supported JPEG format."));
}
