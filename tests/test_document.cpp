// The document spine: page cycle, page tree, catalog, information
// dictionary, cross-reference table and trailer, checked through qpdf and
// by the object layout the writer promises.
#include <folvane/document.h>
#include <folvane/exception.h>

#include "foundation/md5.h"
#include "foundation/warnings.h"
#include "pdf/document/doc_writer_impl.h"
#include "pdf/document/document_info.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <regex>
#include <set>

using namespace testsupport;
using namespace std::string_literals;

namespace {

// Pins the settings that would otherwise make two runs differ, the file identifier and the
// creation date, so tests can compare whole files or look for a known identifier. Callers add
// their own options to the returned profile.
kest::profile_ptr reproducible_profile()
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("doc.compression", "zlib");
    return p;
}

// Writes a document of n empty pages to memory.
std::string write_pages(int n, kest::IProfile* profile = nullptr)
{
    // The counted pointer keeps the stream alive here, so its bytes can still be read after the
    // document is finalized. A null profile stands for the defaults.
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), profile);
    for (int i = 0; i < n; ++i) {
        doc->page_start(595.3, 841.9);
        doc->page_end();
    }
    doc->finalize_doc();
    return out->bytes;
}

std::string save(const std::string& name, const std::string& bytes)
{
    std::string path = scratch_path(name);
    write_file(path, bytes);
    return path;
}

// Gives the first number after the key, or -1 when there is none. For a reference that is the
// object number: "/Parent 2 0 R" gives 2. The key must be followed by a space and digits, so
// asking for Pages does not match the type in "/Type/Pages/Count 1".
int int_entry(const std::string& dict, const std::string& key)
{
    std::smatch m;
    std::regex re("/" + key + " (\\d+)");
    if (!std::regex_search(dict, m, re))
        return -1;
    return std::stoi(m[1].str());
}

// The 6 is the length of "/Kids[", so the list is the text between the brackets: "/Kids[1 0 R 3 0
// R]" gives 1 and 3 in file order. A dictionary without the key, such as a page, gives an empty
// list.
std::vector<int> kids(const std::string& dict)
{
    std::vector<int> out;
    std::size_t at = dict.find("/Kids[");
    if (at == std::string::npos)
        return out;
    std::string list = dict.substr(at + 6, dict.find(']', at) - at - 6);
    std::regex ref("(\\d+) 0 R");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), ref); it != std::sregex_iterator(); ++it)
        out.push_back(std::stoi((*it)[1].str()));
    return out;
}

// Searches from the last "trailer" on, so equal keys in earlier objects are not found. A file
// without a trailer makes substr throw std::out_of_range.
int trailer_entry(const std::string& pdf, const std::string& key)
{
    return int_entry(pdf.substr(pdf.rfind("trailer")), key);
}

int root_pages(const std::map<int, std::string>& objs, const std::string& pdf)
{
    int catalog = trailer_entry(pdf, "Root");
    return int_entry(objs.at(catalog), "Pages");
}

// Leaves below a node, in order, checking Count and Parent on the way;
// records the depth of every leaf.
void walk(const std::map<int, std::string>& objs, int node, int parent, int depth,
          std::vector<int>& leaves, std::set<int>& depths)
{
    const std::string& d = objs.at(node);
    if (parent > 0) {
        EXPECT_EQ(parent, int_entry(d, "Parent")) << "object " << node;
    }
    if (d.find("/Type/Page/") != std::string::npos) {
        leaves.push_back(node);
        depths.insert(depth);
        return;
    }
    std::size_t before = leaves.size();
    std::vector<int> k = kids(d);
    for (int kid : k)
        walk(objs, kid, node, depth + 1, leaves, depths);
    EXPECT_EQ(int(leaves.size() - before), int_entry(d, "Count")) << "object " << node;
    EXPECT_GE(k.size(), 1u) << "object " << node;
    EXPECT_LE(k.size(), 6u) << "object " << node;
}

}  // namespace

TEST(Document, OnePageGivesTheExpectedObjects)
{
    kest::profile_ptr p = reproducible_profile();
    std::string pdf = write_pages(1, p.get());
    EXPECT_EQ(0u, pdf.find("%PDF-1.5\n%\xD8\xE5\xE5\xD8\n"));
    auto objs = pdf_objects(pdf);
    ASSERT_EQ(4u, objs.size());
    // The page refers to its parent before that is written, so the parent gets number 2 at that
    // moment. The catalog and the information dictionary follow as 3 and 4, which makes Size 5.
    EXPECT_EQ("<</Type/Page/Parent 2 0 R/MediaBox[0 0 595.3 841.9]/Resources<<>>>>", objs[1]);
    EXPECT_EQ("<</Type/Pages/Count 1/Kids[1 0 R]>>", objs[2]);
    EXPECT_EQ("<</Type/Catalog/Pages 2 0 R>>", objs[3]);
    EXPECT_NE(std::string::npos, objs[4].find("/Producer (Folvane 1.4.0, "));
    EXPECT_EQ(5, trailer_entry(pdf, "Size"));
    EXPECT_EQ(3, trailer_entry(pdf, "Root"));
    EXPECT_EQ(4, trailer_entry(pdf, "Info"));
    EXPECT_NE(std::string::npos,
              pdf.find("/ID[<c08b63f2f5332730fef6d29dc22e853a> <c08b63f2f5332730fef6d29dc22e853a>]"));
    EXPECT_EQ("", qpdf_problems(save("one.pdf", pdf)));
}

TEST(Document, TwoEmptyPagesAreNumberedOnFirstReference)
{
    std::string pdf = write_pages(2);
    auto objs = pdf_objects(pdf);
    ASSERT_EQ(5u, objs.size());
    EXPECT_NE(std::string::npos, objs[1].find("/Type/Page/"));
    // The first page is 1 and its Parent reference takes 2, so the second page becomes 3. Pages of
    // one node therefore need not have adjacent numbers.
    EXPECT_EQ("<</Type/Pages/Count 2/Kids[1 0 R 3 0 R]>>", objs[2]);
    EXPECT_NE(std::string::npos, objs[3].find("/Type/Page/"));
    EXPECT_EQ("<</Type/Catalog/Pages 2 0 R>>", objs[4]);
    EXPECT_NE(std::string::npos, objs[5].find("/Producer"));
    EXPECT_EQ(6, trailer_entry(pdf, "Size"));
}

// The tree is written as the pages end: nodes of six kids, and the last
// node of each level takes what remains.
TEST(Document, PageTreesFillNodesOfSixAsPagesEnd)
{
    const struct {
        int pages;
        std::vector<int> root_kid_counts;
    } cases[] = {
        {1, {}},           {6, {}},                 {7, {6, 1}}, {9, {6, 3}},
        {13, {6, 6, 1}},   {20, {6, 6, 6, 2}},      {36, {6, 6, 6, 6, 6, 6}},
        {37, {36, 1}},     {1000, {216, 216, 216, 216, 136}},
    };
    for (const auto& c : cases) {
        std::string pdf = write_pages(c.pages);
        auto objs = pdf_objects(pdf);
        int root = root_pages(objs, pdf);
        EXPECT_EQ(c.pages, int_entry(objs.at(root), "Count")) << c.pages;
        EXPECT_EQ(std::string::npos, objs.at(root).find("/Parent")) << c.pages;
        if (!c.root_kid_counts.empty()) {
            std::vector<int> counts;
            for (int k : kids(objs.at(root)))
                counts.push_back(int_entry(objs.at(k), "Count"));
            EXPECT_EQ(c.root_kid_counts, counts) << c.pages;
        }
        std::vector<int> leaves;
        std::set<int> depths;
        walk(objs, root, 0, 0, leaves, depths);
        ASSERT_EQ(std::size_t(c.pages), leaves.size());
        EXPECT_EQ(1u, depths.size()) << "unbalanced tree of " << c.pages;
        // Pages are written in page order, so their numbers ascend.
        EXPECT_TRUE(std::is_sorted(leaves.begin(), leaves.end())) << c.pages;
        // Size is the highest object number plus one.
        EXPECT_EQ(objs.rbegin()->first + 1, trailer_entry(pdf, "Size")) << c.pages;
        EXPECT_EQ("", qpdf_problems(save("tree" + std::to_string(c.pages) + ".pdf", pdf)));
    }
}

TEST(Document, ReproducibleModeGivesIdenticalBytes)
{
    kest::profile_ptr p = reproducible_profile();
    p->set("info.title", "Same");
    EXPECT_EQ(write_pages(3, p.get()), write_pages(3, p.get()));
}

TEST(Document, InformationDictionaryFollowsTheProfile)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("info.title", "Quarterly (draft)");
    p->set("info.author", "Zo\xc3\xab");  // UTF-8: becomes UTF-16BE
    p->set("info.static_producer", "1");
    std::string pdf = write_pages(1, p.get());
    auto objs = pdf_objects(pdf);
    const std::string& info = objs.at(trailer_entry(pdf, "Info"));
    EXPECT_NE(std::string::npos, info.find("/Title (Quarterly \\(draft\\))"));
    // The s suffix is needed because the expected text contains zero bytes, at which a plain C
    // string would end. The title is plain ASCII and stays as it is, apart from its escaped
    // brackets, while the author turns into a byte order mark and two bytes for each letter.
    EXPECT_NE(std::string::npos, info.find("/Author (\xfe\xff\x00Z\x00o\x00\xeb)"s));
    // A date with its time zone: "Z" or an offset, +HH'mm' or -HH'mm'.
    EXPECT_TRUE(std::regex_search(info, std::regex(R"(/CreationDate \(D:\d{14}(Z|[+-]\d\d'\d\d')\))")))
        << info;
    // The Producer text as it is, no padding.
    EXPECT_NE(std::string::npos, info.find("/Producer (Folvane library, https://www.folvane.com)"));
    // Author sorts before CreationDate, Producer before Title.
    EXPECT_LT(info.find("/Author"), info.find("/CreationDate"));
    EXPECT_LT(info.find("/Producer"), info.find("/Title"));
    std::string path = save("info.pdf", pdf);
    EXPECT_EQ("", qpdf_problems(path));
    // pdfinfo reads the strings on its own, so this confirms that the UTF-16 text decodes back to
    // the author given in UTF-8.
    run_result r = run("pdfinfo " + quote(path));
    EXPECT_NE(std::string::npos, r.out.find("Quarterly (draft)")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("Zo\xc3\xab")) << r.out;
}

TEST(Document, FileIdentifierChangesWithoutStaticId)
{
    std::string pdf = write_pages(1);
    EXPECT_EQ(std::string::npos, pdf.find("c08b63f2f5332730fef6d29dc22e853a"));
    std::regex id("/ID\\[<([0-9a-f]{32})> <([0-9a-f]{32})>\\]");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(pdf, m, id));
    EXPECT_EQ(m[1].str(), m[2].str());
}

// The identifier hashes the offset reached after the Info entry (where
// "/ID" begins), the time of writing as a name and the object counter, as
// tokens without separators.
TEST(Document, FileIdentifierHashesTheOffsetBeforeItsKey)
{
    // The identifier is made where the trailer's /ID starts (its random
    // part keeps the digest itself from being recomputed here).
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get());
    for (int i = 0; i < 3; ++i) {
        doc->page_start(595.3, 841.9);
        doc->page_end();
    }
    doc->finalize_doc();
    // The offset is a detail of the implementation class, not of the public interface. The cast to
    // a reference throws std::bad_cast if the document is of another class, and the document must
    // still be alive here.
    const auto& impl = dynamic_cast<const kest::pdf::DocWriterImpl&>(*doc);
    ASSERT_TRUE(std::regex_search(out->bytes, std::regex("/ID\\[<([0-9a-f]{32})>")));
    EXPECT_EQ(impl.file_identifier_offset(), out->bytes.rfind("/ID["));
}

TEST(Document, FileIdentifiersDifferBetweenDocumentsOfTheSameSecond)
{
    const auto id = [](const std::string& pdf) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(pdf, m, std::regex("/ID\\[<([0-9a-f]{32})>")));
        return m[1].str();
    };
    // The set drops duplicates, so its size is 5 only when the identifiers all differ. Documents
    // written this quickly can share a second, so the time alone would not tell them apart.
    std::set<std::string> ids;
    for (int i = 0; i < 5; ++i)
        ids.insert(id(write_pages(1)));
    EXPECT_EQ(ids.size(), 5u);
}

TEST(Document, PageCycleRefusesCallsInTheWrongState)
{
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get());
    const struct {
        const char* what;
        std::function<void()> call;
        const char* line;
    } refused[] = {
        {"page_end without page", [&] { doc->page_end(); }, "01-30006 No page has been started. Cannot close.\n"},
        {"page without page", [&] { doc->page(); }, "01-10001 Invalid operation.\n"},
    };
    for (const auto& r : refused) {
        try {
            r.call();
            ADD_FAILURE() << r.what;
        } catch (const kest::exception& e) {
            EXPECT_EQ(r.line, kest::describe_exception(e)) << r.what;
        }
    }
    doc->page_start(100, 100);
    // The number counts ended pages: it is 0 while the first page is open and 1 after page_end.
    // The refused page_start in between must leave the first page open, or the calls to page and
    // page_end after it would fail.
    EXPECT_EQ(0, doc->page_number());
    try {
        doc->page_start(100, 100);
        ADD_FAILURE() << "second page_start";
    } catch (const kest::exception& e) {
        EXPECT_EQ("01-30005 A page has been already started.\n", kest::describe_exception(e));
    }
    doc->page();
    doc->page_end();
    EXPECT_EQ(1, doc->page_number());
    // A page left open at finalize is not part of the document.
    doc->page_start(200, 200);
    doc->finalize_doc();
    auto objs = pdf_objects(out->bytes);
    EXPECT_EQ(1, int_entry(objs.at(root_pages(objs, out->bytes)), "Count"));
    EXPECT_EQ(1, out->closes);
    EXPECT_EQ("", qpdf_problems(save("open.pdf", out->bytes)));
}

// A canvas reference kept past page_end (or past a page left open at
// finalize_doc) refuses every call with "Invalid operation." instead of
// reaching the freed canvas, also while the next page is open; the next
// page's canvas draws as usual.
TEST(Document, CanvasKeptPastItsPageRefusesCalls)
{
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get());
    doc->page_start(100, 100);
    kest::ICanvas& first = doc->page().canvas();
    first.rectangle(10, 10, 20, 20);
    first.path_paint("f");
    doc->page_end();
    doc->page_start(100, 100);
    kest::ICanvas& second = doc->page().canvas();
    const std::function<void(kest::ICanvas&)> calls[] = {
        [](kest::ICanvas& c) { c.rectangle(0, 0, 5, 5); },
        [](kest::ICanvas& c) { c.path_paint("f"); },
        [](kest::ICanvas& c) { c.state_save(); },
        [](kest::ICanvas& c) { c.color("f", 0.5); },
        [](kest::ICanvas& c) { c.text(10, 10, "x"); },
        [](kest::ICanvas& c) { c.scaled_image(nullptr, 0, 0, 1, 1); },
    };
    for (const auto& call : calls)
        EXPECT_EQ("01-10001 Invalid operation.\n", failure([&] { call(first); }));
    second.rectangle(30, 30, 20, 20);
    second.path_paint("f");
    doc->page_end();
    doc->page_start(100, 100);
    kest::ICanvas& open = doc->page().canvas();
    doc->finalize_doc();
    EXPECT_EQ("01-10001 Invalid operation.\n", failure([&] { open.line_width(2); }));
    EXPECT_EQ("01-10001 Invalid operation.\n", failure([&] { second.line_width(2); }));
    EXPECT_EQ("", qpdf_problems(save("kept-canvas.pdf", out->bytes)));

    // Kept over a thousand pages, it still refuses: the guards serve pages
    // in turn, a slot again only thousands of pages later.
    boost::intrusive_ptr<MemoryStreamOut> long_out(new MemoryStreamOut);
    kest::document_ptr book = kest::create_stream(long_out.get());
    book->page_start(100, 100);
    kest::ICanvas& kept = book->page().canvas();
    book->page_end();
    for (int i = 0; i < 1000; ++i) {
        book->page_start(100, 100);
        book->page_end();
    }
    book->page_start(100, 100);
    EXPECT_EQ("01-10001 Invalid operation.\n", failure([&] { kept.line_width(2); }));
    book->page_end();
    book->finalize_doc();
}

namespace {

class CapturingSink : public kest::kstd::IMessageSink {
public:
    // Copies the text into a string, so the list stays valid whatever happens to the pointer after
    // the call.
    void message(int id, int, const char* text) override { seen.emplace_back(id, text); }
    std::vector<std::pair<int, std::string>> seen;
};

}  // namespace

TEST(Document, FinalizeWithoutPagesWritesOnlyTheHeader)
{
    CapturingSink sink;
    kest::kstd::IMessageSink* previous = kest::kstd::set_message_sink(&sink);
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get());
    doc->finalize_doc();
    // The sink is global and the capturing one lives on this stack. It is put back before the
    // checks, because a failing ASSERT returns from the function and would leave a pointer to a
    // destroyed object.
    kest::kstd::set_message_sink(previous);
    EXPECT_EQ("%PDF-1.5\n%\xD8\xE5\xE5\xD8\n", out->bytes);
    EXPECT_EQ(1, out->closes);
    ASSERT_EQ(1u, sink.seen.size());
    EXPECT_EQ(10213, sink.seen[0].first);
    EXPECT_EQ("Document not created as no pages were defined.", sink.seen[0].second);
}

// The dates of the document information carry the offset of the local
// time zone from UTC.
TEST(Document, DatesCarryTheirTimeZone)
{
    const char* saved = std::getenv("TZ");
    // Copied before the first setenv, which may invalidate the string that getenv returned. From
    // then on the pointer only tells whether the variable was set.
    const std::string previous = saved ? saved : "";
    const struct {
        const char* tz;
        const char* date;
    } cases[] = {
        {"UTC0", "D:20240229233005Z"},
        {"CET-1", "D:20240301003005+01'00'"},
        {"<-0330>3:30", "D:20240229200005-03'30'"},
        {"<+0545>-5:45", "D:20240301051505+05'45'"},
    };
    // POSIX zone strings count westward, so "CET-1" lies one hour ahead of UTC and the date gets
    // +01'00'. The moment is chosen near midnight on a leap day: 23:30:05 on 29 February becomes
    // 00:30:05 on 1 March there, but 20:00:05 on the same day at -03'30'.
    for (const auto& c : cases) {
        setenv("TZ", c.tz, 1);
        tzset();
        EXPECT_EQ(c.date, kest::pdf::pdf_date(1709249405)) << c.tz;  // 2024-02-29 23:30:05 UTC
    }
    // An unset variable is removed again, not set to an empty string, because the two can select
    // different zones. The tzset after it makes the C library take up the restored value for later
    // tests.
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(Document, VersionOptionIsCheckedAndWritten)
{
    // 2 and 6 are the ends of the accepted range; the refused 1 and 7 below are the first values
    // outside it.
    for (const char* v : {"2", "6"}) {
        kest::profile_ptr p = kest::create_profile();
        p->set("doc.version", v);
        std::string pdf = write_pages(1, p.get());
        EXPECT_EQ(std::string("%PDF-1.") + v + "\n", pdf.substr(0, 9));
    }
    const struct {
        const char* value;
        const char* line;
    } bad[] = {
        {"1", "05-10064 Value of option doc.version is out of range.\n"},
        {"7", "05-10064 Value of option doc.version is out of range.\n"},
        {"five", "05-50005 Profile option 'doc.version' requires an integer value.\n"},
    };
    for (const auto& b : bad) {
        kest::profile_ptr p = kest::create_profile();
        // Setting the value must pass even for "five", as this call is outside the try block. The
        // refusal is expected from create_stream, where the option is read.
        p->set("doc.version", b.value);
        boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
        try {
            kest::create_stream(out.get(), p.get());
            ADD_FAILURE() << b.value;
        } catch (const kest::exception& e) {
            EXPECT_EQ(b.line, kest::describe_exception(e));
        }
    }
}

TEST(Document, ProfileChangesAfterCreationDoNotReachTheDocument)
{
    kest::profile_ptr p = reproducible_profile();
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), p.get());
    // The key is valid and the caller's profile accepts it, but the document took its settings at
    // creation, so the title must not appear in the output.
    p->set("info.title", "Late");
    // The caller's profile still checks its keys.
    EXPECT_EQ("05-50006 Unknown profile option 'no.such.key'.\n",
              failure([&] { p->set("no.such.key", "1"); }));
    doc->page_start(10, 10);
    doc->page_end();
    doc->finalize_doc();
    EXPECT_EQ(std::string::npos, out->bytes.find("Late"));
}

TEST(Document, CallerStreamReceivesBufferedBlocksAndFailuresSurface)
{
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get());
    for (int i = 0; i < 200; ++i) {
        doc->page_start(612, 792);
        doc->page_end();
    }
    doc->finalize_doc();
    ASSERT_GE(out->writes.size(), 2u);
    // Full 4096-byte blocks, except the last and a partial block flushed
    // ahead of a single write that is larger than the buffer.
    for (std::size_t i = 0; i + 1 < out->writes.size(); ++i) {
        // A write is exempt when it or the one after it is larger than the buffer, and the loop
        // stops before the last. Sizes of 4096, 1200, 9000, 4096 and 300 would pass: 1200 is the
        // partial block flushed ahead of 9000, and 300 is the end.
        if (out->writes[i] > 4096 || out->writes[i + 1] > 4096)
            continue;
        EXPECT_EQ(4096u, out->writes[i]) << "write " << i;
    }

    boost::intrusive_ptr<MemoryStreamOut> failing(new MemoryStreamOut);
    failing->write_fails = true;
    kest::document_ptr doc2 = kest::create_stream(failing.get());
    // These calls stand outside the EXPECT_THROW and must succeed: one empty page fits in the
    // buffer, so the failing stream is first written to, and its error seen, in finalize_doc.
    doc2->page_start(612, 792);
    doc2->page_end();
    EXPECT_THROW(doc2->finalize_doc(), kest::exception);
}

TEST(Document, FileOutputIsAValidPdfAndUnwritablePathsFail)
{
    std::string path = scratch_path("file.pdf");
    {
        // The inner block releases the document before the file is read back.
        kest::document_ptr doc = kest::create_file(path.c_str());
        for (int i = 0; i < 7; ++i) {
            doc->page_start(595.3, 841.9);
            doc->page_end();
        }
        doc->finalize_doc();
    }
    std::string pdf = read_file(path);
    EXPECT_EQ("%%EOF\n", pdf.substr(pdf.size() - 6));
    EXPECT_EQ("", qpdf_problems(path));

    std::string bad = scratch_path("missing-dir/x.pdf");
    try {
        kest::create_file(bad.c_str());
        ADD_FAILURE() << "created a file in a missing directory";
    } catch (const kest::exception& e) {
        std::string text = kest::describe_exception(e);
        // The message names the path and the system's reason. It must start with this text, but
        // what follows "No such file" is left open, as the wording comes from the system.
        EXPECT_EQ(0u, text.find("02-101f5 Cannot open file.\nio obj: " + bad + "\nsyserr: No such file"))
            << text;
    }
}

// A document on a file formats its objects into a stage in front of the
// file, one on a caller's stream does not: both must give the same bytes,
// also when the stage has filled many times and the file's window moved on.
TEST(Document, FileAndCallerStreamReceiveTheSameBytes)
{
    // Both documents get the same calls from this one function, so a difference in the bytes can
    // only come from the output path. Each of the 40000 line segments takes at least 18 bytes
    // uncompressed, as in "10 20 m 500 800 l ", so the content alone passes 720000 bytes.
    auto draw = [](kest::IDocument& doc) {
        for (int i = 0; i < 400; ++i) {
            doc.page_start(595.3, 841.9);
            kest::ICanvas& c = doc.page().canvas();
            for (int k = 0; k < 100; ++k) {
                c.move_to(10 + i % 7, 20 + k);
                c.line_to(500 - k, 800 - i % 11);
            }
            c.path_paint("s");
            doc.page_end();
        }
        doc.finalize_doc();
    };
    kest::profile_ptr profile = reproducible_profile();
    profile->set("doc.compressed", "0");  // content large enough to move the window
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    {
        kest::document_ptr doc = kest::create_stream(out.get(), profile.get());
        draw(*doc);
    }
    std::string path = scratch_path("same-bytes.pdf");
    {
        kest::document_ptr doc = kest::create_file(path.c_str(), profile.get());
        draw(*doc);
    }
    const std::string on_file = read_file(path);
    EXPECT_GT(on_file.size(), 524288u);  // past the file's first window
    // Compared as a plain condition, so a failure does not print two files of this size.
    EXPECT_TRUE(on_file == out->bytes);
    EXPECT_EQ("", qpdf_problems(path));
}

// A document released without finalize leaves in its file what it wrote:
// the header and the content of the pages that ended.
TEST(Document, FileOfADocumentGivenUpHoldsWhatItWrote)
{
    std::string path = scratch_path("given-up.pdf");
    {
        // The temporary profile is gone after this statement, which is enough because the document
        // keeps its own settings. Leaving the block without finalize_doc releases the document
        // with its page content written, but without a trailer.
        kest::document_ptr doc = kest::create_file(path.c_str(), reproducible_profile().get());
        doc->page_start(100, 100);
        doc->page().canvas().rectangle(10, 10, 50, 50);
        doc->page().canvas().path_paint("f");
        doc->page_end();
    }
    const std::string bytes = read_file(path);
    EXPECT_EQ(0u, bytes.find("%PDF-1.5\n"));
    EXPECT_NE(std::string::npos, bytes.find("endstream\nendobj\n"));
    EXPECT_EQ(std::string::npos, bytes.find("%%EOF"));
}

// Read byte by byte, 0x10400 is 1, 4 and 0, the same version as the 1.4.0 expected in the Producer
// text.
TEST(Document, LibraryVersion) { EXPECT_EQ(0x10400, kest::version()); }

TEST(Document, HugeCoordinatesStayReadableReals)
{
    // Whole numbers past the 32-bit range must not be written as integers,
    // which readers refuse; values past the real range are clamped.
    kest::profile_ptr p = reproducible_profile();
    p->set("doc.compressed", "0");
    boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
    kest::document_ptr doc = kest::create_stream(out.get(), p.get());
    doc->page_start(595.3, 841.9);
    kest::ICanvas& c = doc->page().canvas();
    c.move_to(0, 0);
    // 3e9 lies above 2147483647, the largest signed 32-bit integer, so it must be written with a
    // decimal point. The clamped form of 1e300 is not compared as text; qpdf has to accept the
    // file that contains it. Compression is off so that the operators can be searched.
    c.line_to(1e300, 3e9);
    c.path_paint("s");
    doc->page_end();
    doc->finalize_doc();
    EXPECT_NE(std::string::npos, out->bytes.find(" 3000000000.0 l"));
    EXPECT_EQ("", qpdf_problems(save("huge.pdf", out->bytes)));
}
