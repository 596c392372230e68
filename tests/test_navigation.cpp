// Destinations, links, the outline and the catalog's options, read back
// through qpdf (structure, --json outlines), mupdf (links and outline as it
// follows them, rendering) and by the bytes where the format is fixed.
#include <folvane/document.h>
#include <folvane/exception.h>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <boost/property_tree/json_parser.hpp>
#include <boost/property_tree/ptree.hpp>

#include <cmath>
#include <functional>
#include <regex>
#include <sstream>

using namespace testsupport;

namespace {

// Calls `set` for the fixed keys first and the caller's options after them, so a test can give its
// own value for one of these keys as well as add others.
kest::profile_ptr profile(std::initializer_list<std::pair<const char*, const char*>> options = {})
{
    kest::profile_ptr p = kest::create_profile();
    // A fixed file id and creation date keep run-dependent values out of the output. With
    // `doc.compressed` at 0 the tests can search the bytes for dictionaries as plain text, which
    // `object_starting` and the `pdf.find` checks depend on.
    p->set("doc.static_file_id", "1");
    p->set("info.creation_date", "0");
    p->set("doc.compressed", "0");
    for (const auto& o : options)
        p->set(o.first, o.second);
    return p;
}

// A document written to memory; bytes() finalizes it.
struct Doc {
    // Without a profile the document gets the default one from `profile()`. That fallback is held
    // here just until the constructor returns, whereas a profile passed in is owned by the test,
    // which declares it before the `Doc` so that it lives longer.
    explicit Doc(kest::IProfile* p = nullptr)
    {
        kest::profile_ptr fallback = profile();
        doc = kest::create_stream(out.get(), p ? p : fallback.get());
    }
    // `f` runs between `page_start` and `page_end`, so it may use calls that need an open page.
    // The default height of 792 is the number that the flipped coordinates in the expectations are
    // worked out from.
    void page(double height = 792, std::function<void(kest::IPage&)> f = {})
    {
        doc->page_start(612, height);
        if (f)
            f(doc->page());
        doc->page_end();
    }
    // Ends the document, so pages, links and outline entries must all be in place before this
    // call. If `finalize_doc` throws, nothing is returned, and the caller may add what is lacking
    // and call again.
    std::string bytes()
    {
        doc->finalize_doc();
        return out->bytes;
    }
    // Declared before `doc` on purpose: the stream exists when the constructor body hands it to
    // `create_stream`, and since members are destroyed in reverse order it is still held here
    // while `doc` is released.
    boost::intrusive_ptr<MemoryStreamOut> out{new MemoryStreamOut};
    kest::document_ptr doc;
};

// The counter gives every call a new name, nav1.pdf, then nav2.pdf, so a test that saves several
// documents, or the same one twice, doesn't overwrite an earlier file.
std::string save(const std::string& bytes)
{
    static int n = 0;
    std::string path = scratch_path("nav" + std::to_string(++n) + ".pdf");
    write_file(path, bytes);
    return path;
}

// qpdf accepts the file and mupdf draws every page of it without a word.
void expect_readers_accept(const std::string& path)
{
    EXPECT_EQ("", qpdf_problems(path));
    // The drawing itself is thrown away; stderr is folded into the output because that is where
    // mutool puts its warnings, and a warning counts as a failure here.
    run_result r = run("mutool draw -q -o /dev/null " + quote(path) + " 2>&1");
    std::string said;
    std::istringstream lines(r.out);
    // The ICC notice depends on how mutool was built and not on the file, so that line is dropped
    // before the output is required to be empty.
    for (std::string line; std::getline(lines, line);)
        if (line.find("ICC support is not available") == std::string::npos)
            said += line + "\n";
    EXPECT_EQ(0, r.status);
    EXPECT_EQ("", said);
}

// The links and the outline as mupdf follows them (tests/tools/mutool_links.js).
std::vector<std::string> mupdf_navigation(const std::string& path)
{
    // stderr is merged into the lines that are returned, so a warning from mupdf shows up as an
    // extra line and breaks the exact comparison the callers make.
    run_result r = run("mutool run " + quote(FOLVANE_SOURCE_DIR "/tests/tools/mutool_links.js") +
                       " " + quote(path) + " 2>&1");
    EXPECT_EQ(0, r.status) << r.out;
    std::vector<std::string> out;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);)
        out.push_back(line);
    return out;
}

// qpdf's view of the outline: "title:page" per entry, children in braces.
std::string qpdf_outline(const std::string& path)
{
    // The exit status isn't checked here: output that is not JSON makes `read_json` throw, and
    // output without an outlines key makes `get_child` throw, so either one fails the test.
    run_result r = run("qpdf --json --json-key=outlines " + quote(path));
    boost::property_tree::ptree tree;
    std::istringstream in(r.out);
    boost::property_tree::read_json(in, tree);
    // A named `std::function` is needed because the lambda calls itself for the children. It
    // captures `list` by reference, which holds because it is not used after this function
    // returns.
    std::function<std::string(const boost::property_tree::ptree&)> list =
        [&](const boost::property_tree::ptree& items) {
            std::string s;
            // A property tree keeps a JSON array as children with empty keys, so the entry is in
            // `kv.second` and the key says nothing.
            for (const auto& kv : items) {
                const boost::property_tree::ptree& item = kv.second;
                if (!s.empty())
                    s += " ";
                // This page position counts from 1, while `page=` in a destination string counts
                // from 0: an entry for `page=0` comes out as "named:1".
                s += item.get<std::string>("title") + ":" +
                     item.get<std::string>("destpageposfrom1");
                // An empty array reads as an empty tree, so a leaf gets no braces. Two children of
                // A followed by a sibling D give "A:1{B:1 C:1} D:1", the same form that
                // `poppler_outline` builds.
                const auto& kids = item.get_child("kids");
                if (!kids.empty())
                    s += "{" + list(kids) + "}";
            }
            return s;
        };
    return list(tree.get_child("outlines"));
}

// poppler's view of the outline (pdftohtml -xml): "title:page" per entry,
// children in braces.
std::string poppler_outline(const std::string& path)
{
    run_result r = run("pdftohtml -xml -i -q -stdout " + quote(path));
    std::string out;
    // Matches either an opening or closing level or one entry, with the page in group 1 and the
    // title in group 2. The title stops at the next "<", so one match can't run across several
    // entries.
    std::regex token("<outline>|</outline>|<item page=\"(\\d+)\">([^<]*)</item>");
    std::size_t begin = r.out.find("<outline>");
    // Without an outline the result is the empty string, which fails a comparison with any
    // expected tree instead of raising an error here.
    if (begin == std::string::npos)
        return out;
    // Cuts off the outermost pair of tags, 9 being the length of "<outline>", so the top level
    // gets no braces. The last closing tag is the one searched for, since nested levels close
    // before it.
    std::string xml = r.out.substr(begin + 9, r.out.rfind("</outline>") - begin - 9);
    for (auto it = std::sregex_iterator(xml.begin(), xml.end(), token);
         it != std::sregex_iterator(); ++it) {
        const std::string t = (*it)[0].str();
        if (t == "<outline>") {
            out += "{";
        } else if (t == "</outline>") {
            out += "}";
        } else {
            // A space separates an entry from what precedes it on its level, including a closed
            // group, but not from an opening brace: item A, a level with B, then item C become
            // "A:1{B:1} C:1".
            if (!out.empty() && out.back() != '{')
                out += " ";
            out += (*it)[2].str() + ":" + (*it)[1].str();
        }
    }
    return out;
}

// The body of the only object that starts with prefix.
std::string object_starting(const std::string& pdf, const std::string& prefix)
{
    // Stays empty when nothing matches, so callers see a missing object as an empty body. A second
    // match is reported without stopping the test, and the later body is the one returned.
    std::string found;
    for (const auto& kv : pdf_objects(pdf)) {
        if (kv.second.compare(0, prefix.size(), prefix) == 0) {
            EXPECT_EQ("", found) << "two objects start with " << prefix;
            found = kv.second;
        }
    }
    return found;
}

// The plural form of `object_starting`, for prefixes that several objects share. The bodies come
// in the order in which `pdf_objects` yields them, and the link test relies on the highest object
// number being last.
std::vector<std::string> objects_starting(const std::string& pdf, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& kv : pdf_objects(pdf))
        if (kv.second.compare(0, prefix.size(), prefix) == 0)
            found.push_back(kv.second);
    return found;
}

// Works because the catalog is written with its Type first. The result is empty if there is none,
// and every search in it then finds nothing.
std::string catalog(const std::string& pdf)
{
    return object_starting(pdf, "<</Type/Catalog");
}

// The object with the given title.
std::string outline_item(const std::string& pdf, const std::string& title)
{
    // The closing parenthesis is part of the prefix, so "red" does not also match "red again". The
    // title is compared with the written bytes, so this suits plain titles without characters that
    // a PDF string escapes.
    return object_starting(pdf, "<</Title(" + title + ")");
}

// Finds the object number in an indirect reference: for key "Next", "/Next 12 0 R" gives 12. The
// result is -1 when the key is absent or its value isn't a reference, and the tests use that to
// show that an entry was not written.
int ref_of(const std::string& dict, const std::string& key)
{
    std::smatch m;
    if (!std::regex_search(dict, m, std::regex("/" + key + " (\\d+) 0 R")))
        return -1;
    return std::stoi(m[1].str());
}

// The reverse lookup, from a body to its object number. It compares whole bodies and takes the
// first match, so it identifies an object only if no other has the same content; -1 means there is
// none.
int number_of(const std::string& pdf, const std::string& body)
{
    for (const auto& kv : pdf_objects(pdf))
        if (kv.second == body)
            return kv.first;
    return -1;
}

// What describe_exception's first line says, without the id.
std::string message(std::function<void()> f)
{
    // `failure` gives an empty string when the call succeeds; no space is found in it and it is
    // returned as it is, so an empty message means success. Otherwise the text between the first
    // space and the line end is kept: "06-30022 The library..." becomes "The library...".
    std::string d = failure(f);
    std::size_t space = d.find(' ');
    std::size_t end = d.find('\n');
    return space == std::string::npos ? d : d.substr(space + 1, end - space - 1);
}

}  // namespace

// The destination arrays of the PDF Reference, from option strings, on a
// 792-point page; a top-down document turns top and bottom over.
TEST(Destinations, ArraysForEveryModeInBothCoordinateSystems)
{
    // Top-down values are 792 minus the given ones: top=700 becomes 92, 100.25 becomes 691.75, and
    // in FitR bottom=2 and top=4 become 790 and 788, while left and right stay. Coordinates left
    // out are written as null, a coordinate the mode has no use for (top in FitBV) is dropped, and
    // the order of the options doesn't matter.
    const struct {
        const char* spec;
        const char* array;
        const char* topdown_array;
    } cases[] = {
        {"mode=XYZ;page=0;left=10;top=700", "/XYZ 10 700 null]", "/XYZ 10 92 null]"},
        {"mode=XYZ;zoom=1.5", "/XYZ null null 1.5]", "/XYZ null null 1.5]"},
        {"mode=Fit", "/Fit ]", "/Fit ]"},
        {"mode=FitH;top=100.25", "/FitH 100.25]", "/FitH 691.75]"},
        {"mode=FitV;left=5", "/FitV 5]", "/FitV 5]"},
        {"left=1;bottom=2;right=3;top=4;mode=FitR", "/FitR 1 2 3 4]", "/FitR 1 790 3 788]"},
        {"mode=FitB", "/FitB ]", "/FitB ]"},
        {"mode=FitBH", "/FitBH null]", "/FitBH null]"},
        {"mode=FitBV;left=7.5;top=9", "/FitBV 7.5]", "/FitBV 7.5]"},
    };
    for (const auto& c : cases) {
        for (bool topdown : {false, true}) {
            SCOPED_TRACE(std::string(c.spec) + (topdown ? " top-down" : ""));
            kest::profile_ptr p = profile({{"doc.topdown", topdown ? "1" : "0"}});
            Doc d(p.get());
            // Defined before there is a page, so the specs without `page` refer to the page
            // started below, which is also page 0; one expected page number therefore fits every
            // case. Ids start at 0.
            int id = d.doc->destination_define(c.spec);
            EXPECT_EQ(0, id);
            d.page();
            std::string pdf = d.bytes();
            // The destination is an object of its own and the sole one whose body starts with a
            // bracket; `object_starting` reports it if there is another.
            std::string dest = object_starting(pdf, "[");
            // The slash after Page keeps the page tree node, whose type is Pages, from matching.
            int page = number_of(pdf, object_starting(pdf, "<</Type/Page/"));
            EXPECT_EQ("[" + std::to_string(page) + " 0 R" + (topdown ? c.topdown_array : c.array),
                      dest);
            expect_readers_accept(save(pdf));
        }
    }
}

// A destination without a page names the open page, or the next one.
TEST(Destinations, DefaultPageIsTheOpenOrTheNextPage)
{
    Doc d;
    // No page exists yet, so this one belongs to the first page, which the expected links show as
    // page 0, or "#page=1".
    int before = d.doc->destination_define("mode=Fit");
    d.doc->page_start(612, 792);
    int open = d.doc->destination_define("mode=Fit");
    d.doc->page_end();
    // Reserving hands out an id without a target, so that links can point to it before the
    // destination is known. It must be defined before the document is finalized.
    int reserved = d.doc->destination_reserve();
    d.doc->page_start(612, 500);
    // The rectangles are 20 points apart so that they can be told apart in the result. On this
    // 500-point page y from 0 to 10 is 490 to 500 in mupdf's downward count.
    d.doc->page().annotation_goto(0, 0, 10, 10, before);
    d.doc->page().annotation_goto(0, 20, 10, 10, open);
    d.doc->page().annotation_goto(0, 40, 10, 10, reserved);
    d.doc->page_end();
    // Defined between pages: the page that is started next.
    d.doc->destination_define_reserved(reserved, "mode=FitH;top=50");
    // This third page is the one that the reserved destination was waiting for. It is 792 points
    // tall, so top=50 appears as 742 in mupdf's count.
    d.page();
    // Defined and reserved destinations share one sequence of ids, in the order of the calls.
    EXPECT_EQ(std::vector<int>({0, 1, 2}), std::vector<int>({before, open, reserved}));
    std::string path = save(d.bytes());
    expect_readers_accept(path);
    // mupdf lists a page's links from the last created; its y runs down.
    EXPECT_EQ(
        std::vector<std::string>(
            {"link 1 [0,450,10,460] #page=3&view=FitH,742 "
             "{\"chapter\":0,\"page\":2,\"type\":\"FitH\",\"y\":742}",
             "link 1 [0,470,10,480] #page=1&view=Fit {\"chapter\":0,\"page\":0,\"type\":\"Fit\"}",
             "link 1 [0,490,10,500] #page=1&view=Fit {\"chapter\":0,\"page\":0,\"type\":\"Fit\"}"}),
        mupdf_navigation(path));
}

// Every mistake a destination string can show fails the call that gives
// it, through each of the calls that take one; a document whose calls
// failed still finalizes into a valid file, without any of them.
TEST(Destinations, MistakesFailTheCallThatMakesThem)
{
    const struct {
        const char* spec;
        const char* message;
    } cases[] = {
        {"mode=XYZ;pgae=0", "Unrecognized token 'pgae'."},
        {"page=0;Fit", "Unrecognized token 'Fit'."},
        {"mode=XYZ;page=0;top=abc", "Unrecognized value 'abc'."},
        {"mode=XYZ;page=1x", "Unrecognized value '1x'."},
        {"mode=FitH;page=0;top=", "Unrecognized value ''."},
        {"page=0", "Required option mode not present."},
        {"page=0;mode=fit", "Value of option mode is invalid."},
        {"mode=FitR;page=0;left=0;bottom=0;right=100", "Required option top not present."},
        {"mode=FitR;page=0;right=1;top=1", "Required option left not present."},
        {"mode=FitR;page=0;left=0;top=1", "Required option bottom not present."},
        {"mode=Fit;page=-1", "The page -1 referenced from a destination does not exist."},
    };
    // All the cases run against one document, so anything a failed call left behind would still be
    // there when the file is checked at the end.
    Doc d;
    d.doc->page_start(612, 792);
    // The same reserved id is tried with each bad string. That works because a failed definition
    // leaves it reserved, and it can still be defined properly after the loop.
    int reserved = d.doc->destination_reserve();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        EXPECT_EQ(c.message, message([&] { d.doc->destination_define(c.spec); }));
        EXPECT_EQ(c.message,
                  message([&] { d.doc->destination_define_reserved(reserved, c.spec); }));
        EXPECT_EQ(c.message, message([&] { d.doc->outline().item("x", c.spec); }));
        EXPECT_EQ(c.message, message([&] { d.doc->page().annotation_goto(0, 0, 1, 1, c.spec); }));
    }
    // A link names its page; nothing defaults it.
    EXPECT_EQ("Required option page not present.",
              message([&] { d.doc->page().annotation_goto(0, 0, 1, 1, "mode=Fit"); }));
    EXPECT_EQ("Null pointer.", message([&] { d.doc->page().annotation_uri(0, 0, 1, 1, nullptr); }));
    // `reserved` is the one id handed out so far, so the next number and -1 are both unknown. A
    // link checks its id at once, unlike an outline entry, which takes an id that doesn't exist
    // yet and has it checked at the end.
    EXPECT_EQ("Invalid argument.",
              message([&] { d.doc->page().annotation_goto(0, 0, 1, 1, reserved + 1); }));
    EXPECT_EQ("Invalid argument.", message([&] { d.doc->page().annotation_goto(0, 0, 1, 1, -1); }));
    // Neither value can be written as a PDF number, so a rectangle that contains one has to be
    // refused when the link is made.
    const double nan = std::nan(""), inf = HUGE_VAL;
    EXPECT_EQ("Invalid argument.",
              message([&] { d.doc->page().annotation_uri(nan, 0, 1, 1, "https://example.com"); }));
    EXPECT_EQ("Invalid argument.",
              message([&] { d.doc->page().annotation_goto(0, 0, inf, 1, "page=0;mode=Fit"); }));
    EXPECT_EQ("Invalid argument.", message([&] { d.doc->outline().item("x", -1); }));
    EXPECT_EQ("Invalid argument.",
              message([&] { d.doc->destination_define_reserved(reserved + 1, "mode=Fit"); }));
    // A reserved id can be defined once: this call succeeds and the same call repeated below is
    // refused.
    d.doc->destination_define_reserved(reserved, "mode=Fit");
    EXPECT_EQ("Invalid argument.",
              message([&] { d.doc->destination_define_reserved(reserved, "mode=Fit"); }));
    d.doc->page_end();
    std::string pdf = d.bytes();
    // One destination array in the file, the good one, shows that none of the failed definitions
    // was recorded. The two searches below show the same for the links and the outline entries.
    EXPECT_EQ(
        "[" + std::to_string(number_of(pdf, object_starting(pdf, "<</Type/Page/"))) + " 0 R/Fit ]",
        object_starting(pdf, "["));
    EXPECT_EQ(std::string::npos, pdf.find("/Annot"));
    EXPECT_EQ(std::string::npos, pdf.find("/Outlines"));
    expect_readers_accept(save(pdf));
}

// What only the end can know fails finalize_doc before anything is
// written; the document can then be mended and finalized.
TEST(Destinations, FinalizeFailsBeforeWritingAndCanBeRepeated)
{
    // `make` builds a document that can't be finalized and `mend` supplies just what it lacks, so
    // each case shows both the refusal and the recovery from it.
    const struct {
        const char* message;
        std::function<void(Doc&)> make;
        std::function<void(Doc&)> mend;
    } cases[] = {
        {"The destination 1 not defined.",
         [](Doc& d) {
             // Reserves the ids 0 and 1 but defines just 0, so the message has to name 1.
             d.doc->destination_reserve();
             d.doc->destination_reserve();
             d.page();
             d.doc->destination_define_reserved(0, "mode=Fit;page=0");
         },
         [](Doc& d) { d.doc->destination_define_reserved(1, "mode=Fit;page=0"); }},
        {"The page 2 referenced from a destination does not exist.",
         [](Doc& d) {
             // Pages count from 0, so page 2 needs three pages. One is made here and the mend adds
             // the other two.
             d.doc->destination_define("mode=Fit;page=2");
             d.page();
         },
         [](Doc& d) { d.page(), d.page(); }},
        {"The page 1 referenced from a destination does not exist.",
         [](Doc& d) {
             // The link is accepted while its page doesn't exist yet, since the page may still be
             // added; whether it was is known at the end.
             d.page(792, [](kest::IPage& p) { p.annotation_goto(1, 1, 5, 5, "page=1;mode=Fit"); });
         },
         [](Doc& d) { d.page(); }},
        {"The page 1 referenced from a destination does not exist.",
         [](Doc& d) {
             d.page();
             // Made between pages without a `page`, the entry is tied to the next page, number 1.
             // It is the missing page that fails the document, not the entry.
             d.doc->outline().item("later", "mode=Fit");
         },
         [](Doc& d) { d.page(); }},
        {"Invalid argument.",
         [](Doc& d) {
             d.page();
             // The id 0 has not been handed out yet. The mend's `destination_define` is the first
             // in its document and so returns exactly that id.
             d.doc->outline().item("by id", 0);
         },
         [](Doc& d) { d.doc->destination_define("mode=Fit;page=0"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        Doc d;
        c.make(d);
        // Measured before the attempt, because page content may already have reached the stream.
        // Equal sizes afterwards mean that the failed `finalize_doc` added nothing.
        std::size_t written = d.out->bytes.size();
        EXPECT_EQ(c.message, message([&] { d.doc->finalize_doc(); }));
        EXPECT_EQ(written, d.out->bytes.size());
        c.mend(d);
        // `bytes` calls `finalize_doc` a second time on the same document, and the readers then
        // check that the earlier failure left no trace in the file.
        expect_readers_accept(save(d.bytes()));
    }
    // The open action's page too.
    kest::profile_ptr p = profile({{"doc.initial_destination", "mode=Fit;page=1"}});
    // The option names the second page, which can't be checked when the document is created, so
    // the error comes at the end and adding a page cures it.
    Doc d(p.get());
    d.page();
    EXPECT_EQ("The page 1 referenced from a destination does not exist.",
              message([&] { d.doc->finalize_doc(); }));
    d.page();
    std::string pdf = d.bytes();
    EXPECT_NE(std::string::npos, catalog(pdf).find("/OpenAction["));
    expect_readers_accept(save(pdf));
}

// Link rectangles in both coordinate systems, their order in Annots, the
// three kinds of link as written and as mupdf follows them, forward
// references included.
// A URI is text in the caller's encoding like every other text: converted
// to UTF-8 before its non-ASCII bytes are percent-encoded, and refused with
// 50004 when ill-formed.
TEST(Links, UrisAreConvertedFromTheTextEncoding)
{
    // In windows-1252 the byte FC is U+00FC, in UTF-8 C3 BC, and 80 is the euro sign, in UTF-8 E2
    // 82 AC, hence the escapes expected. An ASCII space is left alone. The refused inputs are a
    // lone FC, a lead byte C3 with nothing after it, and ED A0 80, which would encode a surrogate.
    const struct {
        const char* encoding;
        const char* uri;
        const char* written;  // the /URI string, or null for ill_formed
    } cases[] = {
        {"", "https://example.com/\xC3\xBC", "https://example.com/%C3%BC"},
        {"utf-8", "https://example.com/\xC3\xBC", "https://example.com/%C3%BC"},
        {"windows-1252", "https://example.com/\xFC\x80", "https://example.com/%C3%BC%E2%82%AC"},
        {"windows-1252", "https://example.com/a b", "https://example.com/a b"},
        {"", "https://example.com/\xFC", nullptr},
        {"utf-8", "https://example.com/\xC3", nullptr},
        {"utf-8", "https://example.com/\xED\xA0\x80", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " " + c.uri);
        kest::profile_ptr p = profile({{"text.encoding", c.encoding}});
        Doc d(p.get());
        d.doc->page_start(612, 792);
        const std::string m =
            message([&] { d.doc->page().annotation_uri(10, 10, 100, 20, c.uri); });
        d.doc->page_end();
        // The document is finalized after a refused link too: the failure belongs to that call
        // alone and must leave no URI in the file.
        const std::string pdf = d.bytes();
        if (!c.written) {
            // Searches for part of the message, since the rest of it holds ICU's own code, which
            // differs with the kind of error.
            EXPECT_NE(std::string::npos, m.find("ICU failed with code")) << m;
            EXPECT_EQ(std::string::npos, pdf.find("/URI("));
            continue;
        }
        EXPECT_EQ("", m);
        EXPECT_NE(std::string::npos, pdf.find("/URI(" + std::string(c.written) + ")")) << pdf;
    }
}

TEST(Links, RectanglesOrderAndTargets)
{
    for (bool topdown : {false, true}) {
        SCOPED_TRACE(topdown ? "top-down" : "bottom-up");
        kest::profile_ptr p = profile({{"doc.topdown", topdown ? "1" : "0"}});
        Doc d(p.get());
        // Reserved before any page exists and defined after the last one, so the link that uses it
        // is a true forward reference.
        int forward = d.doc->destination_reserve();
        d.doc->page_start(612, 800);
        kest::IPage& page = d.doc->page();
        // The rectangle is given as x, y, width and height and written as two corners. Bottom-up,
        // y 10 with height 20 gives 10 to 30; top-down on this 800-point page it gives 770 to 790.
        // The parentheses in the URI are there to be escaped in the PDF string.
        page.annotation_uri(10, 10, 100, 20, "https://example.com/a%20b?c=(d)");
        page.annotation_uri(10, 40, 100, 20, "https://example.com/caf\xC3\xA9/\xE2\x82\xAC");
        page.annotation_goto(10, 70, 100, 20, forward);
        page.annotation_goto(10, 100, 100, 20, "page=1;mode=XYZ;left=20;top=300;zoom=2");
        d.doc->page_end();
        // 600 points tall, unlike the first page, so a top flipped with the wrong page's height
        // would show: top=100 is 500 in mupdf's count bottom-up and 100 top-down. For the XYZ link
        // top=300 is the middle of the page and reads 300 both ways.
        d.page(600);
        d.doc->destination_define_reserved(forward, "mode=FitH;page=1;top=100");
        std::string pdf = d.bytes();

        // Written last created first: the first link has the highest number.
        std::vector<std::string> annots = objects_starting(pdf, "<</Type/Annot/");
        // Stops the test if the count is wrong, because `back()` on an empty list would be
        // undefined.
        ASSERT_EQ(4u, annots.size());
        std::string first = annots.back();
        EXPECT_EQ(topdown ? "<</Type/Annot/Rect[10 770 110 790]/BS<</W 0>>/Subtype/Link/A<</S/URI"
                            "/URI(https://example.com/a%20b?c=\\(d\\))>>>>"
                          : "<</Type/Annot/Rect[10 10 110 30]/BS<</W 0>>/Subtype/Link/A<</S/URI"
                            "/URI(https://example.com/a%20b?c=\\(d\\))>>>>",
                  first);
        // Annots lists the last created first, and they are written so.
        std::string page_dict;
        // Both pages start with the same dictionary prefix, so the page is found by its height
        // instead of through `object_starting`.
        for (const auto& kv : pdf_objects(pdf))
            if (kv.second.find("/MediaBox[0 0 612 800]") != std::string::npos)
                page_dict = kv.second;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(
            page_dict, m, std::regex("/Annots\\[(\\d+) 0 R (\\d+) 0 R (\\d+) 0 R (\\d+) 0 R\\]")));
        // The last reference in Annots is the link created first. Together with the next check,
        // which has the numbers rising along the array, this ties the array's order to the order
        // of writing.
        EXPECT_EQ(first, pdf_objects(pdf).at(std::stoi(m[4].str())));
        EXPECT_LT(std::stoi(m[1].str()), std::stoi(m[4].str()));

        std::string path = save(pdf);
        expect_readers_accept(path);
        // mupdf counts y from the top, on an 800-point page.
        std::vector<std::string> expected = {
            topdown ? "link 0 [10,100,110,120] #page=2&zoom=200,20,300 "
                      "{\"chapter\":0,\"page\":1,\"type\":\"XYZ\",\"x\":20,\"y\":300,\"zoom\":200}"
                    : "link 0 [10,680,110,700] #page=2&zoom=200,20,300 "
                      "{\"chapter\":0,\"page\":1,\"type\":\"XYZ\",\"x\":20,\"y\":300,\"zoom\":200}",
            topdown ? "link 0 [10,70,110,90] #page=2&view=FitH,100 "
                      "{\"chapter\":0,\"page\":1,\"type\":\"FitH\",\"y\":100}"
                    : "link 0 [10,710,110,730] #page=2&view=FitH,500 "
                      "{\"chapter\":0,\"page\":1,\"type\":\"FitH\",\"y\":500}",
            topdown ? "link 0 [10,40,110,60] https://example.com/caf%C3%A9/%E2%82%AC external"
                    : "link 0 [10,740,110,760] https://example.com/caf%C3%A9/%E2%82%AC external",
            topdown ? "link 0 [10,10,110,30] https://example.com/a%20b?c=(d) external"
                    : "link 0 [10,770,110,790] https://example.com/a%20b?c=(d) external",
        };
        EXPECT_EQ(expected, mupdf_navigation(path));
    }
}

// The outline's tree: nesting, order, Parent, Prev, Next, First, Last and
// the Count of closed entries (minus the number of children), as written
// and as qpdf and mupdf read it; empty levels are dropped.
TEST(Outline, TreesFromTheCallSequence)
{
    using steps = std::vector<std::string>;  // a title, "down" or "up"
    // Besides plain nesting, the cases cover a level left again without an entry, two steps down
    // with no entry between them (which count as one level in the tree), levels still open at the
    // end, and a level left and entered again, whose new entries join the earlier children.
    const struct {
        steps calls;
        const char* qpdf;
    } cases[] = {
        {{"A", "down", "B", "C", "up", "D"}, "A:1{B:1 C:1} D:1"},
        {{"A", "down", "B", "down", "C"}, "A:1{B:1{C:1}}"},
        {{"A", "down", "up", "B"}, "A:1 B:1"},
        {{"A", "down", "down", "B", "up", "up", "C"}, "A:1{B:1} C:1"},
        {{"A", "down", "B", "down"}, "A:1{B:1}"},
        {{"A", "down", "B", "up", "down", "C", "up", "D"}, "A:1{B:1 C:1} D:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.qpdf);
        Doc d;
        // An entry without a destination needs an open page, so the whole sequence runs on one
        // page and every entry shows page 1.
        d.doc->page_start(612, 792);
        kest::IDocumentOutline& o = d.doc->outline();
        for (const std::string& s : c.calls) {
            if (s == "down")
                o.level_down();
            else if (s == "up")
                o.level_up();
            else
                o.item(s.c_str());
        }
        d.doc->page_end();
        std::string pdf = d.bytes();
        std::string path = save(pdf);
        expect_readers_accept(path);
        EXPECT_EQ(c.qpdf, qpdf_outline(path));
        EXPECT_EQ(c.qpdf, poppler_outline(path));
    }

    // The links of the first case, object by object.
    Doc d;
    d.doc->page_start(612, 792);
    kest::IDocumentOutline& o = d.doc->outline();
    o.item("A");
    o.level_down();
    o.item("B");
    o.item("C");
    o.level_up();
    o.item("D");
    d.doc->page_end();
    std::string pdf = d.bytes();
    auto objs = pdf_objects(pdf);
    std::string a = outline_item(pdf, "A"), b = outline_item(pdf, "B"), c = outline_item(pdf, "C"),
                dd = outline_item(pdf, "D");
    int outlines = ref_of(catalog(pdf), "Outlines");
    // The root is compared as a whole body, so this also shows that it carries no Count. First and
    // Last are the top-level entries A and D; B and C are reached through A.
    EXPECT_EQ("<</Type/Outlines/First " + std::to_string(number_of(pdf, a)) + " 0 R/Last " +
                  std::to_string(number_of(pdf, dd)) + " 0 R>>",
              objs.at(outlines));
    int page = number_of(pdf, object_starting(pdf, "<</Type/Page/"));
    // A has the two children B and C and is closed, hence Count -2. It is the first on its level,
    // so there is no Prev between Parent and Count.
    EXPECT_EQ("<</Title(A)/Parent " + std::to_string(outlines) + " 0 R/Count -2/Next " +
                  std::to_string(number_of(pdf, dd)) + " 0 R/First " +
                  std::to_string(number_of(pdf, b)) + " 0 R/Last " +
                  std::to_string(number_of(pdf, c)) + " 0 R/Dest[" + std::to_string(page) +
                  " 0 R/XYZ null 792 null]>>",
              a);
    EXPECT_EQ(number_of(pdf, a), ref_of(b, "Parent"));
    // B is the first child, so it must have no Prev. Prev and Next link entries of one level: D's
    // Prev is A, although C was created just before D.
    EXPECT_EQ(-1, ref_of(b, "Prev"));
    EXPECT_EQ(number_of(pdf, c), ref_of(b, "Next"));
    EXPECT_EQ(number_of(pdf, b), ref_of(c, "Prev"));
    EXPECT_EQ(std::string::npos, b.find("/Count"));
    EXPECT_EQ(number_of(pdf, a), ref_of(dd, "Prev"));
    // Children are written before their parent.
    EXPECT_LT(pdf.find("<</Title(C)"), pdf.find("<</Title(A)"));
}

TEST(Outline, EntriesShowTheirDestinationsInBothReaders)
{
    for (bool topdown : {false, true}) {
        SCOPED_TRACE(topdown ? "top-down" : "bottom-up");
        kest::profile_ptr p = profile({{"doc.topdown", topdown ? "1" : "0"}});
        Doc d(p.get());
        // Used by an outline entry before it is defined, like the forward link above: an entry
        // keeps the id, and its target is looked up when the document is finalized.
        int later = d.doc->destination_reserve();
        d.doc->page_start(612, 792);
        kest::IDocumentOutline& o = d.doc->outline();
        o.item("\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC");  // Ελληνικά
        o.level_down();
        o.item("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", "mode=FitH;top=100");  // 日本語
        o.item("by id", later);
        o.level_up();
        d.doc->page_end();
        // Between pages: a string that names a page, or the next page.
        o.item("named", "mode=Fit;page=0");
        // Tied to the page started next, the 600-point one, so both readers show it on page 2.
        o.item("next", "mode=Fit");
        // An entry without a destination takes the top of the open page, and here no page is open.
        // The refused title must not appear in the trees compared below.
        EXPECT_EQ("Cannot create an outline entry outside a page definition.",
                  message([&] { o.item("no page"); }));
        d.page(600);
        // Page 1 is 600 points tall, so top=50 reads as 550 in mupdf's count bottom-up and 50
        // top-down.
        d.doc->destination_define_reserved(later, "mode=XYZ;page=1;top=50");
        std::string pdf = d.bytes();
        std::string path = save(pdf);
        expect_readers_accept(path);
        EXPECT_EQ("Ελληνικά:1{日本語:1 by id:2} named:1 next:2", qpdf_outline(path));
        EXPECT_EQ("Ελληνικά:1{日本語:1 by id:2} named:1 next:2", poppler_outline(path));
        // The open page's top, as the document counts y; written as 792.
        EXPECT_NE(std::string::npos, pdf.find("0 R/XYZ null 792 null]"));
        // mupdf gives nan for a coordinate written as null. The top of the page, written as 792,
        // is 0 in its downward count, and top=100 on the first page is 692 bottom-up.
        std::vector<std::string> nav = mupdf_navigation(path);
        EXPECT_EQ(std::vector<std::string>({
                      "outline 0 Ελληνικά #page=1&zoom=nan,nan,0",
                      topdown ? "outline 1 日本語 #page=1&view=FitH,100"
                              : "outline 1 日本語 #page=1&view=FitH,692",
                      topdown ? "outline 1 by id #page=2&zoom=nan,nan,50"
                              : "outline 1 by id #page=2&zoom=nan,nan,550",
                      "outline 0 named #page=1&view=Fit",
                      "outline 0 next #page=2&view=Fit",
                  }),
                  nav);
    }
}

TEST(Outline, ColorsAndStylesFromPdf14)
{
    Doc d;
    d.doc->page_start(612, 792);
    kest::IDocumentOutline& o = d.doc->outline();
    o.item("plain");
    // Colour and style are a state that applies to the entries made after the call: "plain" stays
    // as it was, and "red" is the first to be coloured.
    o.color(1, 0, 0);
    o.item("red");
    // Saves red with no style. Blue and style 3 then apply to one entry, and after the restore
    // "red again" has the colour back and no style flag.
    o.state_save();
    o.color(0, 0, 1);
    o.style(3);
    o.item("blue");
    o.state_restore();
    o.item("red again");
    o.style(2);
    // Black is what a reader shows without a C entry, so none is written for it; the expected end
    // of "bold" has the style flag alone.
    o.color(0, 0, 0);
    o.item("bold");
    EXPECT_EQ("Invalid argument.", message([&] { o.color(1.5, 0, 0); }));
    // Only the italic and bold bits exist; the style stays bold.
    for (int bad : {4, 99, -1})
        EXPECT_EQ("Invalid argument.", message([&] { o.style(bad); })) << bad;
    // The one save above has already been matched by its restore, so there is nothing left to
    // restore.
    EXPECT_EQ("Invalid operation.", message([&] { o.state_restore(); }));
    d.doc->page_end();
    std::string pdf = d.bytes();
    expect_readers_accept(save(pdf));
    const struct {
        const char* title;
        const char* tail;
    } cases[] = {
        {"plain", "/XYZ null 792 null]>>"},
        {"red", "/XYZ null 792 null]/C[1 0 0]>>"},
        {"blue", "/XYZ null 792 null]/F 3/C[0 0 1]>>"},
        {"red again", "/XYZ null 792 null]/C[1 0 0]>>"},
        {"bold", "/XYZ null 792 null]/F 2>>"},
    };
    for (const auto& c : cases) {
        // The ends of the dictionaries are compared, so what should be absent is checked too:
        // "plain" has to close right after its destination. In F the value 1 is italic and 2 is
        // bold, so 3 is both.
        std::string item = outline_item(pdf, c.title);
        EXPECT_EQ(c.tail, item.substr(item.size() - std::string(c.tail).size())) << item;
    }

    // Below PDF 1.4 color and style fail, saving and restoring do nothing.
    kest::profile_ptr p = profile({{"doc.version", "3"}});
    Doc old(p.get());
    old.doc->page_start(612, 792);
    kest::IDocumentOutline& o3 = old.doc->outline();
    EXPECT_EQ(
        "The feature 'outline item color' not supported in PDF version 1.3 (supported from "
        "1.4).",
        message([&] { o3.color(1, 0, 0); }));
    EXPECT_EQ(
        "The feature 'outline item style' not supported in PDF version 1.3 (supported from "
        "1.4).",
        message([&] { o3.style(2); }));
    // Nothing has been saved, and at 1.4 and above this call would fail with "Invalid operation.";
    // here it must pass quietly.
    o3.state_restore();
    o3.state_save();
    o3.item("entry");
    old.doc->page_end();
    std::string pdf3 = old.bytes();
    // These searches would match First or Count as well. They hold because the entry has no
    // children and its destination is an XYZ one.
    EXPECT_EQ(std::string::npos, outline_item(pdf3, "entry").find("/F"));
    EXPECT_EQ(std::string::npos, outline_item(pdf3, "entry").find("/C"));
    expect_readers_accept(save(pdf3));
}

TEST(Outline, CallsInTheWrongPlaceFailAndRecordNothing)
{
    Doc d;
    kest::IDocumentOutline& o = d.doc->outline();
    // There is no entry yet that could take children, and the outline is already at its top level,
    // so both moves are refused.
    EXPECT_EQ("Invalid operation.", message([&] { o.level_down(); }));
    EXPECT_EQ("Invalid operation.", message([&] { o.level_up(); }));
    EXPECT_EQ("Cannot create an outline entry outside a page definition.",
              message([&] { o.item("x"); }));
    d.page();
    // An outline without entries is not written.
    std::string pdf = d.bytes();
    EXPECT_EQ(std::string::npos, pdf.find("/Outlines"));
    expect_readers_accept(save(pdf));
}

// The catalog entries from the profile, checked when the document is
// created.
TEST(Catalog, EntriesFromTheProfile)
{
    // The space after the semicolon in the preferences is part of the test: both words must still
    // be recognized.
    kest::profile_ptr p = profile({{"doc.page_layout", "TwoColumnLeft"},
                                   {"doc.page_mode", "UseOutlines"},
                                   {"doc.initial_destination", "mode=Fit"},
                                   {"doc.viewer_preferences", "FitWindow; HideToolbar"}});
    Doc d(p.get());
    d.doc->page_start(612, 792);
    d.doc->outline().item("only");
    d.doc->page_end();
    // The second page has another height, so the check of the open action's MediaBox at the end
    // can tell the two pages apart.
    d.page(600);
    std::string pdf = d.bytes();
    auto objs = pdf_objects(pdf);
    std::string cat = catalog(pdf);
    std::smatch m;
    // Anchored at both ends, so it fixes the order of the entries and rules out any other. The
    // groups pick up the object numbers of the outline, the preferences and the page to open.
    ASSERT_TRUE(std::regex_search(
        cat, m,
        std::regex("^<</Type/Catalog/Pages \\d+ 0 R/Outlines (\\d+) 0 R/ViewerPreferences (\\d+) "
                   "0 R/PageLayout/TwoColumnLeft/PageMode/UseOutlines/OpenAction\\[(\\d+) 0 "
                   "R/Fit \\]>>$")))
        << cat;
    EXPECT_EQ("<</FitWindow true /HideToolbar true >>", objs.at(std::stoi(m[2].str())));
    EXPECT_EQ(objs.at(std::stoi(m[1].str())).substr(0, 15), "<</Type/Outline");
    expect_readers_accept(save(pdf));
    // mutool counts array elements from 1: the open action shows page 0.
    run_result r = run("mutool show " + quote(save(pdf)) + " trailer/Root/OpenAction/1/MediaBox");
    EXPECT_EQ("[ 0 0 612 792 ]", r.out.substr(0, r.out.find('\n'))) << r.out;
}

TEST(Catalog, ViewerPreferencesByVersion)
{
    // DisplayDocTitle came with PDF 1.4, so at version 3 it is dropped without an error, and when
    // nothing else was asked for no dictionary is written. The keys come out in alphabetical order
    // whatever order they were given in.
    const struct {
        const char* version;
        const char* prefs;
        const char* dict;  // null: no dictionary
    } cases[] = {
        {"3", "CenterWindow;DisplayDocTitle", "<</CenterWindow true >>"},
        {"4", "CenterWindow;DisplayDocTitle", "<</CenterWindow true /DisplayDocTitle true >>"},
        {"3", "DisplayDocTitle", nullptr},
        {"6", "HideMenubar;HideWindowUI;HideToolbar;FitWindow;CenterWindow;DisplayDocTitle",
         "<</CenterWindow true /DisplayDocTitle true /FitWindow true /HideMenubar true "
         "/HideToolbar true /HideWindowUI true >>"},
        {"5", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " " + c.prefs);
        kest::profile_ptr p =
            profile({{"doc.version", c.version}, {"doc.viewer_preferences", c.prefs}});
        Doc d(p.get());
        d.page();
        std::string pdf = d.bytes();
        std::string cat = catalog(pdf);
        int ref = ref_of(cat, "ViewerPreferences");
        // With a dictionary expected, a missing reference gives -1 and `at` throws, which fails
        // the test as well.
        if (c.dict)
            EXPECT_EQ(c.dict, pdf_objects(pdf).at(ref));
        else
            EXPECT_EQ(-1, ref) << cat;
        expect_readers_accept(save(pdf));
    }
}

TEST(Catalog, BadOptionsFailTheDocumentCreation)
{
    // The words are matched with their case, so "singlepage" and "Fitwindow" are unknown. A bad
    // destination string gives the same messages here as in the calls that take one.
    const struct {
        const char* key;
        const char* value;
        const char* message;
    } cases[] = {
        {"doc.page_layout", "singlepage",
         "Unknown value 'singlepage' for profile option 'doc.page_layout'."},
        {"doc.page_mode", "UseOutline",
         "Unknown value 'UseOutline' for profile option 'doc.page_mode'."},
        {"doc.viewer_preferences", "FitWindow;Fitwindow", "Unrecognized token 'Fitwindow'."},
        {"doc.initial_destination", "page=0", "Required option mode not present."},
        {"doc.initial_destination", "mode=FitV;left=x", "Unrecognized value 'x'."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        kest::profile_ptr p = profile({{c.key, c.value}});
        boost::intrusive_ptr<MemoryStreamOut> out(new MemoryStreamOut);
        // `create_stream` is called directly because the error has to come from the creation
        // itself, before any page is made.
        EXPECT_EQ(c.message, message([&] { kest::create_stream(out.get(), p.get()); }));
    }
    // Every layout and mode word is taken.
    for (const char* layout : {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"}) {
        for (const char* mode : {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"}) {
            kest::profile_ptr p = profile({{"doc.page_layout", layout}, {"doc.page_mode", mode}});
            Doc d(p.get());
            d.page();
            std::string cat = catalog(d.bytes());
            // Default words such as SinglePage and UseNone are written out too. PageMode is
            // followed directly by the end of the dictionary because no initial destination was
            // set.
            EXPECT_NE(std::string::npos,
                      cat.find(std::string("/PageLayout/") + layout + "/PageMode/" + mode + ">>"));
        }
    }
}

// Nesting of any depth is written without recursion.
TEST(Outline, DeepNesting)
{
    Doc d;
    d.doc->page_start(612, 792);
    kest::IDocumentOutline& o = d.doc->outline();
    const int depth = 100000;
    for (int i = 0; i < depth; ++i) {
        // The first entry is made without a step down, since `level_down` fails while the outline
        // is empty. The levels are left open, as the outline allows at the end.
        if (i)
            o.level_down();
        o.item("deep");
    }
    d.doc->page_end();
    std::string pdf = d.bytes();
    // Every entry but the innermost has one child; qpdf takes seconds over
    // a file like this, the count of the objects says enough.
    std::vector<std::string> items = objects_starting(pdf, "<</Title(deep)");
    ASSERT_EQ(static_cast<std::size_t>(depth), items.size());
    int with_child = 0;
    for (const std::string& item : items)
        with_child += item.find("/Count -1/") != std::string::npos;
    // The slash after -1 keeps counts such as -10 from matching. Each entry that holds another
    // counts one closed child, so 100000 entries give 99999 matches, and the innermost has no
    // Count.
    EXPECT_EQ(depth - 1, with_child);
}
