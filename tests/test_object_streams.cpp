// doc.object_streams: the objects that are not streams packed into object
// streams, and a cross-reference stream at the end. Each document is
// written with and without the option and must read the same in every
// reader: qpdf, poppler, mupdf, Ghostscript, pdf.js and PDFBox.
#include "support/sample_document.h"
#include "support/test_support.h"
#include "support/text_readers.h"
#include "support/validators.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <regex>
#include <string>

using testsupport::MemoryStreamOut;
using testsupport::quote;
using testsupport::run;
using testsupport::run_result;

namespace {

typedef std::function<void(kest::IDocument&)> maker;

std::string write(const maker& make, bool packed, const char* encryption = nullptr,
                  int version = 5)
{
    kest::profile_ptr p = testsupport::reproducible_profile();
    p->set("doc.object_streams", packed ? "1" : "0");
    p->set("doc.version", std::to_string(version).c_str());
    if (encryption) {
        p->set("doc.encryption", encryption);
        p->set("stdsh.pwd_user", "user");
        p->set("stdsh.pwd_owner", "owner");
    }
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), p.get());
    make(*doc);
    return out->bytes;
}

// Forty pages of text in two fonts, vector art and a shading.
void sample(kest::IDocument& doc) { testsupport::write_sample_document(doc, 40); }

// A book: chapters with links to each other, an outline of two levels and
// destinations reserved ahead.
void book(kest::IDocument& doc)
{
    kest::IFont* font = doc.font_load("standard;name=Times-Roman;size=12");
    const int chapters = 30;
    std::vector<int> dests;
    for (int i = 0; i < chapters; ++i)
        dests.push_back(doc.destination_reserve());
    kest::IDocumentOutline& outline = doc.outline();
    for (int i = 0; i < chapters; ++i) {
        doc.page_start(400, 500);
        doc.destination_define_reserved(dests[i], "mode=XYZ;top=480");
        kest::ICanvas& c = doc.page().canvas();
        c.text_font(font);
        c.text(40, 450, ("Chapter " + std::to_string(i + 1)).c_str());
        c.text(40, 420, "See the next chapter.");
        doc.page().annotation_goto(40, 415, 120, 14, dests[(i + 1) % chapters], "");
        doc.page().annotation_uri(40, 395, 120, 14, "https://example.com/", "");
        outline.item(("Chapter " + std::to_string(i + 1)).c_str(), dests[i]);
        outline.level_down();
        outline.item("Section", "mode=Fit");
        outline.level_up();
        doc.page_end();
    }
    doc.finalize_doc();
}

// A raw image in three pages, and an image mask.
void images(kest::IDocument& doc)
{
    kest::IImageDef* def = doc.image_definition();
    def->format(1);
    def->dimensions(4, 2);
    def->color_space(1);
    def->bits_per_component(8);
    std::string rgb;
    for (int i = 0; i < 8; ++i)
        rgb += std::string{char(30 * i), char(200 - 20 * i), char(100)};
    def->data(rgb.data(), static_cast<unsigned>(rgb.size()));
    kest::IImage* img = doc.image_load(def);
    for (int p = 0; p < 3; ++p) {
        doc.page_start(200, 200);
        doc.page().canvas().scaled_image(img, 20, 20, 160, 80);
        doc.page_end();
    }
    doc.finalize_doc();
}

std::string save(const std::string& name, const std::string& bytes)
{
    const std::string path = testsupport::scratch_path(name);
    testsupport::write_file(path, bytes);
    return path;
}

std::string tool(const std::string& command)
{
    run_result r = run(command);
    EXPECT_EQ(0, r.status) << command << "\n" << r.out;
    return r.out;
}

// What each reader makes of the file: text and pixels of every page, and
// for pdf.js the text, links and outline.
struct reading {
    std::string poppler_text, poppler_pixels, mupdf_text, mupdf_pixels, gs_pixels, pdfjs;
};

reading read_all(const std::string& pdf, const std::string& password)
{
    const std::string pw = password.empty() ? "" : " -upw " + quote(password);
    const std::string mpw = password.empty() ? "" : " -p " + quote(password);
    const std::string gpw = password.empty() ? "" : " -sPDFPassword=" + quote(password);
    reading r;
    r.poppler_text = tool("pdftotext -q" + pw + " " + quote(pdf) + " -");
    tool("pdftoppm -q -r 24" + pw + " " + quote(pdf) + " " + quote(pdf + ".poppler"));
    r.poppler_pixels = tool("cat " + quote(pdf) + ".poppler*.ppm | md5sum");
    r.mupdf_text = tool("mutool draw -q" + mpw + " -F txt -o - " + quote(pdf));
    tool("mutool draw -q" + mpw + " -r 24 -o " + quote(pdf + ".mupdf%d.pnm") + " " + quote(pdf));
    r.mupdf_pixels = tool("cat " + quote(pdf) + ".mupdf*.pnm | md5sum");
    r.gs_pixels = tool("gs -q -dNOPAUSE -dBATCH -dSAFER -sDEVICE=ppmraw -r24" + gpw +
                       " -sOutputFile=- " + quote(pdf) + " | md5sum");
    const std::string source = FOLVANE_SOURCE_DIR;
    r.pdfjs = tool("node " + quote(source + "/tests/tools/pdfjs_document.mjs") + " " +
                   quote(source + "/tools/pdfjs") + " " + quote(pdf) +
                   (password.empty() ? "" : " " + quote(password)));
    return r;
}

int compressed_entries(const std::string& pdf, const std::string& password)
{
    const std::string pw = password.empty() ? "" : " --password=" + quote(password);
    const std::string xref = tool("qpdf" + pw + " --show-xref " + quote(pdf));
    int n = 0;
    for (std::size_t at = 0; (at = xref.find(": compressed;", at)) != std::string::npos; ++at)
        ++n;
    return n;
}

}  // namespace

TEST(ObjectStreams, EveryReaderSeesTheSameDocument)
{
    const struct {
        const char* name;
        maker make;
        const char* encryption;
        bool pdfbox;
    } cases[] = {
        {"sample", sample, nullptr, true},
        {"book", book, nullptr, false},
        {"images", images, nullptr, false},
        {"rc4", book, "standard", false},
        {"aes", sample, "aes-128", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int version = c.encryption && std::string(c.encryption) == "aes-128" ? 6 : 5;
        const std::string plain = save(std::string("os-") + c.name + "-0.pdf",
                                       write(c.make, false, c.encryption, version));
        const std::string packed_bytes = write(c.make, true, c.encryption, version);
        const std::string packed = save(std::string("os-") + c.name + "-1.pdf", packed_bytes);
        const std::string password = c.encryption ? "user" : "";
        if (c.encryption) {
            run_result check = run("qpdf --check --password=user " + quote(packed) + " 2>&1");
            EXPECT_EQ(0, check.status) << check.out;
            EXPECT_NE(std::string::npos, check.out.find("No syntax or stream encoding errors"));
        } else {
            EXPECT_EQ("", testsupport::qpdf_problems(packed));
        }
        // No classic table, and most objects inside object streams.
        EXPECT_EQ(std::string::npos, packed_bytes.find("\nxref\n"));
        EXPECT_NE(std::string::npos, packed_bytes.find("/Type/XRef"));
        EXPECT_GE(compressed_entries(packed, password), 5);
        EXPECT_EQ(0, compressed_entries(plain, password));
        const reading a = read_all(plain, password);
        const reading b = read_all(packed, password);
        EXPECT_FALSE(a.poppler_text.empty());
        EXPECT_EQ(a.poppler_text, b.poppler_text);
        EXPECT_EQ(a.poppler_pixels, b.poppler_pixels);
        EXPECT_EQ(a.mupdf_text, b.mupdf_text);
        EXPECT_EQ(a.mupdf_pixels, b.mupdf_pixels);
        EXPECT_EQ(a.gs_pixels, b.gs_pixels);
        EXPECT_NE(std::string::npos, b.pdfjs.find("\npage 1 ")) << b.pdfjs.substr(0, 300);
        EXPECT_EQ(a.pdfjs, b.pdfjs);
        if (c.pdfbox) {
            const std::string text = testsupport::pdfbox_text(packed, password);
            EXPECT_NE(std::string::npos, text.find("Invoice total")) << text.substr(0, 200);
            EXPECT_EQ(testsupport::pdfbox_text(plain, password), text);
        }
        // The objects themselves are the same: qpdf's JSON of both, with
        // the objects renumbered by qpdf, agree.
        if (!c.encryption) {
            const std::string norm = " --static-id --object-streams=disable --qdf ";
            tool("qpdf" + norm + quote(plain) + " " + quote(plain + ".qdf"));
            tool("qpdf" + norm + quote(packed) + " " + quote(packed + ".qdf"));
            EXPECT_EQ(testsupport::read_file(plain + ".qdf").size(),
                      testsupport::read_file(packed + ".qdf").size());
        }
    }
}

// The book of the issue: links and outline entries are most of its objects,
// and packed they take a fraction of the room.
TEST(ObjectStreams, NavigationBookShrinks)
{
    const std::size_t plain = write(book, false).size();
    const std::size_t packed = write(book, true).size();
    EXPECT_LT(packed, plain * 6 / 10) << plain << " bytes plain, " << packed << " packed";
}

// An object stream is full at 100 objects or
// 32 KiB of bodies: outlines of many short entries fill streams to the
// first bound, long titles to the second, and every entry is found.
TEST(ObjectStreams, StreamsFillTo100ObjectsOr32KiB)
{
    const struct {
        int entries;
        std::size_t title;
        bool by_count;  // the streams fill to 100 objects, else to 32 KiB
    } cases[] = {{900, 8, true}, {120, 3000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const std::string title(c.title, 'T');
        const std::string pdf = save("os-fill.pdf", write(
                                                        [&](kest::IDocument& doc) {
                                                            doc.page_start(300, 300);
                                                            for (int i = 0; i < c.entries; ++i)
                                                                doc.outline().item(
                                                                    (std::to_string(i) + title).c_str(),
                                                                    "mode=Fit");
                                                            doc.page_end();
                                                            doc.finalize_doc();
                                                        },
                                                        true));
        EXPECT_EQ("", testsupport::qpdf_problems(pdf));
        const std::string xref = tool("qpdf --show-xref " + quote(pdf));
        std::map<int, int> per_stream;
        const std::regex entry("stream = (\\d+), index = (\\d+)");
        for (auto it = std::sregex_iterator(xref.begin(), xref.end(), entry);
             it != std::sregex_iterator(); ++it)
            ++per_stream[std::stoi((*it)[1])];
        int most = 0, total = 0;
        std::size_t fewest_bytes = SIZE_MAX, most_bytes = 0;
        for (auto s = per_stream.begin(); s != per_stream.end(); ++s) {
            most = std::max(most, s->second);
            total += s->second;
            // The bytes of the stream inflated: header and bodies.
            const std::size_t bytes =
                tool("qpdf --show-object=" + std::to_string(s->first) +
                     " --filtered-stream-data " + quote(pdf))
                    .size();
            most_bytes = std::max(most_bytes, bytes);
            if (std::next(s) != per_stream.end())
                fewest_bytes = std::min(fewest_bytes, bytes);
        }
        EXPECT_GE(total, c.entries);
        EXPECT_GE(per_stream.size(), 3u);
        if (c.by_count) {
            EXPECT_EQ(100, most);
            EXPECT_LT(most_bytes, 32768u);
        } else {
            EXPECT_LT(most, 100);
            // Every stream but the last is full, and none holds more than
            // one body past the bound (with a header of a few bytes an
            // object).
            EXPECT_GE(fewest_bytes, 32768u);
            EXPECT_LT(most_bytes, 32768u + c.title + 20 + 12 * static_cast<std::size_t>(most));
        }
        const std::string outline = tool("mutool show " + quote(pdf) + " outline");
        EXPECT_NE(std::string::npos, outline.find("\"" + std::to_string(c.entries - 1) + title))
            << outline.substr(0, 300);
    }
}

// Versions below 1.5 have no object streams: refused at creation.
TEST(ObjectStreams, RefusedBelowPdf15)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.object_streams", "1");
    p->set("doc.version", "4");
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    EXPECT_NE(std::string::npos,
              testsupport::failure([&] { kest::create_stream(out.get(), p.get()); })
                  .find("The feature 'object streams' not supported in PDF version 1.4 "
                        "(supported from 1.5)."));
    p->set("doc.strict_mode", "0");
    EXPECT_NE("", testsupport::failure([&] { kest::create_stream(out.get(), p.get()); }));
}

// Uncompressed (the cross-reference stream without its predictor) and top
// down, with links to pages ahead and pages of three heights: qpdf accepts
// it and the readers find every page, link and outline entry.
TEST(ObjectStreams, UncompressedTopDownWithLinksAhead)
{
    kest::profile_ptr p = testsupport::reproducible_profile();
    p->set("doc.object_streams", "1");
    p->set("doc.compressed", "0");
    p->set("doc.topdown", "1");
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    {
        kest::document_ptr doc = kest::create_stream(out.get(), p.get());
        kest::IFont* font = doc->font_load("standard;name=Helvetica;size=10");
        for (int i = 0; i < 250; ++i) {
            doc->page_start(300, 400 + (i % 3));
            kest::ICanvas& c = doc->page().canvas();
            c.text_font(font);
            c.text(20, 20, ("Page " + std::to_string(i + 1)).c_str());
            const std::string to = "mode=XYZ;top=5;page=" + std::to_string((i + 7) % 250);
            doc->page().annotation_goto(10, 10, 50, 20, to.c_str());
            doc->outline().item(("Entry " + std::to_string(i + 1)).c_str(), "mode=Fit");
            doc->page_end();
        }
        doc->finalize_doc();
    }
    const std::string pdf = save("os-uncompressed.pdf", out->bytes);
    EXPECT_EQ("", testsupport::qpdf_problems(pdf));
    const std::string info = tool("pdfinfo " + quote(pdf));
    EXPECT_TRUE(std::regex_search(info, std::regex("Pages:\\s+250\n"))) << info;
    const std::string outline = tool("mutool show " + quote(pdf) + " outline");
    EXPECT_NE(std::string::npos, outline.find("\"Entry 250\"\t#page=250"));
    // The link of page 250 goes to page 7, written before page 7 was.
    const std::string links = tool("mutool run " +
                                   quote(std::string(FOLVANE_SOURCE_DIR) + "/tests/tools/mutool_links.js") +
                                   " " + quote(pdf) + " 2>&1");
    const std::size_t last = links.find("link 249 [");
    ASSERT_NE(std::string::npos, last) << links.substr(0, 300);
    const std::string line = links.substr(last, links.find('\n', last) - last);
    EXPECT_NE(std::string::npos, line.find(" #page=7&")) << line;
    EXPECT_EQ("Page 250", testsupport::pdf_text(pdf, 250).substr(0, 8));
}

// PDF/A-2 allows object streams: the book with them passes veraPDF, its
// xref stream with an end-of-line after "obj" like every object. PDF/A-1
// (PDF 1.4) refuses them at creation.
TEST(ObjectStreams, PdfA2PassesVeraPdfAndPdfA1Refuses)
{
    kest::profile_ptr p = testsupport::reproducible_profile();
    p->set("doc.object_streams", "1");
    p->set("doc.pdfa", "2b");
    p->set("info.title", "Object streams in PDF/A-2b");
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    {
        kest::document_ptr doc = kest::create_stream(out.get(), p.get());
        book(*doc);
    }
    const std::string pdf = save("os-pdfa2b.pdf", out->bytes);
    EXPECT_GE(compressed_entries(pdf, ""), 5);
    EXPECT_EQ("", testsupport::verapdf("2b", {pdf})[pdf]);

    p->set("doc.pdfa", "1b");
    boost::intrusive_ptr<MemoryStreamOut> refused(new MemoryStreamOut);
    EXPECT_NE(std::string::npos,
              testsupport::failure([&] { kest::create_stream(refused.get(), p.get()); })
                  .find("PDF/A-1 forbids object streams (doc.object_streams)."));
}
