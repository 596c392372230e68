// Functions: the option strings good and bad with the causes
// chained under "Invalid function specification.", the dictionaries and
// program streams as written, write-once on first reference, sub-functions
// before their stitching function, and stitching cycles.
#include "color_fixture.h"

#include "pdf/canvas/function_obj.h"

using namespace colorfixture;
using kest::pdf::add_function;

namespace {

// Heads the chain of each failing specification in the table below, with the exact cause as the
// second message. A stitching cycle gives this message alone, with no cause after it.
const char* k_invalid_function = "Invalid function specification.";

// One row of the table. An empty failure means the specification must be accepted, and then
// written is compared with the output. F1, F2 and so on in written are placeholders, because the
// object numbers are not known until the sub-functions have been referenced.
struct function_case {
    int type;
    std::string spec;
    int sub_functions;    // type 3: how many (handles 1..n of type 2)
    std::string written;  // tokens of the dictionary; empty when it fails
    chain failure;
};

}  // namespace

TEST(FunctionSpec, DictionariesAndFailures)
{
    // The accepted rows show the defaults: with no domain or exponent a type 2 function gets
    // Domain 0 1 and N 1, while type 4 refuses to go without a domain. For type 3 the list lengths
    // follow from the number n of sub-functions: n - 1 bounds and 2n encode values. With n = 3
    // that is two bounds and six encode numbers; with n = 2 the row giving two bounds fails on its
    // length. A missing list is reported differently from one of the wrong length.
    const std::vector<function_case> cases = {
        {2, "", 0, "<< /FunctionType 2 /Domain [ 0 1 ] /N 1 >>", {}},
        {2,
         "c0=1,0,0; c1=0,0,1; exponent=2",
         0,
         "<< /FunctionType 2 /Domain [ 0 1 ] /C0 [ 1 0 0 ] /C1 [ 0 0 1 ] /N 2 >>",
         {}},
        {2,
         "domain=-1,2.5; range=0,1,0,1; c0=0.5,0.25; c1=1,1",
         0,
         "<< /FunctionType 2 /Domain [ -1 2.5 ] /Range [ 0 1 0 1 ] /C0 [ 0.5 0.25 ] /C1 [ 1 1 ] "
         "/N 1 >>",
         {}},
        // options of other types are accepted and ignored
        {2, "bounds=1; encode=0,1; func={x}", 0, "<< /FunctionType 2 /Domain [ 0 1 ] /N 1 >>", {}},
        // a missing C1 counts as one value
        {2, "c0=1", 0, "<< /FunctionType 2 /Domain [ 0 1 ] /C0 [ 1 ] /N 1 >>", {}},
        {2, "c0=1,0,0", 0, "", {k_invalid_function, "Inconsistent values of C0 and C1."}},
        {2, "c0=1,0; c1=1,0,0", 0, "", {k_invalid_function, "Inconsistent values of C0 and C1."}},
        {2, "exponent=2.5", 0, "", {k_invalid_function, "Unrecognized value '2.5'."}},
        {2, "domain=0,x", 0, "", {k_invalid_function, "Unrecognized value 'x'."}},
        {2, "shape=1", 0, "", {k_invalid_function, "Unrecognized token 'shape'."}},
        {2, "linear", 0, "", {k_invalid_function, "Unrecognized token 'linear'."}},
        // Domain and Range are (min, max) pairs; types 2 and 3 take one input
        {2, "domain=0,1,2", 0, "", {k_invalid_function, "Incorrect option lenght."}},
        {2, "domain=0,1,0,1", 0, "", {k_invalid_function, "Incorrect option lenght."}},
        {2, "range=0", 0, "", {k_invalid_function, "Incorrect option lenght."}},
        {3,
         "bounds=0.5; encode=0,1,0,1",
         2,
         "<< /FunctionType 3 /Domain [ 0 1 ] /Functions [ F1 F2 ] /Bounds [ 0.5 ] /Encode [ 0 1 0 "
         "1 ] >>",
         {}},
        {3,
         "domain=0,3; bounds=1,2; encode=0,1,1,0,0,1",
         3,
         "<< /FunctionType 3 /Domain [ 0 3 ] /Functions [ F1 F2 F3 ] /Bounds [ 1 2 ] /Encode [ 0 1 "
         "1 0 0 1 ] >>",
         {}},
        {3,
         "bounds=0.3,0.6; encode=0,1,0,1",
         2,
         "",
         {k_invalid_function, "Incorrect option lenght."}},
        {3, "bounds=0.5; encode=0,1,0", 2, "", {k_invalid_function, "Incorrect option lenght."}},
        {3, "encode=0,1,0,1", 2, "", {k_invalid_function, "Required option not specified."}},
        {3, "bounds=0.5", 2, "", {k_invalid_function, "Required option not specified."}},
        {4,
         "domain=0,1; range=0,1; func={dup mul}",
         0,
         "/FunctionType 4 /Domain [ 0 1 ] /Range [ 0 1 ]",
         {}},
        {4, "domain=0,1; func={dup mul}", 0, "", {k_invalid_function, "Function range not set."}},
        {4,
         "range=0,1; func={dup mul}",
         0,
         "",
         {k_invalid_function, "Required option not specified."}},
        {4, "domain=0,1; range=0,1", 0, "", {k_invalid_function, "Required option not specified."}},
        {4,
         "domain=0,1; range=0,1; func=",
         0,
         "",
         {k_invalid_function, "Required option not specified."}},
        // a ";" in the program makes the rest an item of its own
        {4,
         "domain=0,1; range=0,1; func={1 exch sub; dup}",
         0,
         "",
         {k_invalid_function, "Unrecognized token 'dup}'."}},
    };
    for (const auto& c : cases) {
        // A new document for each row restarts the handles at 1, which the handle check further
        // down relies on.
        ColorDoc d;
        std::vector<int> subs;
        for (int i = 0; i < c.sub_functions; ++i)
            subs.push_back(add_function(d.impl(), 2, ""));
        // Rows that must fail leave the loop here, since there is no handle to look up and nothing
        // to write.
        if (!c.failure.empty()) {
            EXPECT_EQ(c.failure,
                      messages_of([&] { add_function(d.impl(), c.type, c.spec.c_str(), subs); }))
                << c.spec;
            // Nothing joins the list.
            EXPECT_EQ(subs.size(), d.rm().functions().size()) << c.spec;
            continue;
        }
        int h = add_function(d.impl(), c.type, c.spec.c_str(), subs);
        // Handles are handed out in order, so after two sub-functions (1 and 2) the stitching
        // function must get 3.
        EXPECT_EQ(static_cast<int>(subs.size()) + 1, h) << c.spec;
        // Asking for the reference is what causes the function to be written, so it has to come
        // before the document is finished. The first member is the object number used to find the
        // body later.
        int n = d.rm().function_reference(h).first;
        // The page stays empty. The function reaches the file through its reference alone, not
        // through any use on a page.
        d.start();
        d.doc->page_end();
        std::string pdf = d.finish();
        EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("fn.pdf", pdf))) << c.spec;
        auto objs = testsupport::pdf_objects(pdf);
        std::string body = objs.at(n);
        // A type 4 function is a stream, so its object has to be split into dictionary and data
        // before comparing.
        if (c.type == 4) {
            canvasfixture::stream_object s = canvasfixture::split_stream(body);
            // The stream's dictionary ends with the function's entries.
            std::string dict = tokens(s.dict);
            // The row gives just the function's own entries, and other stream entries may stand
            // before them. The comparison therefore takes the tail: the length of written plus 3
            // for the closing " >>".
            EXPECT_EQ(c.written + " >>", dict.substr(dict.size() - c.written.size() - 3)) << dict;
            EXPECT_EQ("{dup mul}", s.data);
            continue;
        }
        std::string expected = c.written;
        // Turns the placeholders into real references. If the first sub-function became object 7,
        // "[ F1 F2 ]" turns into "[ 7 0 R F2 ]" on the first pass.
        for (std::size_t i = 0; i < subs.size(); ++i) {
            int sub = d.rm().function_reference(subs[i]).first;
            std::string f = "F" + std::to_string(i + 1);
            expected.replace(expected.find(f), f.size(), std::to_string(sub) + " 0 R");
            // Sub-functions precede their stitching function.
            EXPECT_LT(object_offset(pdf, sub), object_offset(pdf, n)) << c.spec;
        }
        EXPECT_EQ(expected, tokens(body)) << c.spec;
    }
}

TEST(FunctionObj, WrittenOnceAndOnlyWhenReferenced)
{
    ColorDoc d;
    // This function is never referenced, so its values must not appear in the file at all.
    int unused = add_function(d.impl(), 2, "c0=0.25; c1=0.75");
    int used = add_function(d.impl(), 2, "c0=0.125; c1=0.875");
    int n = d.rm().function_reference(used).first;
    // A second request returns the same object number instead of starting another object.
    EXPECT_EQ(n, d.rm().function_reference(used).first);
    // Two functions exist here, so valid handles are 1 and 2; 0 and 3 lie just outside at either
    // end.
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { d.rm().function_reference(0); }));
    EXPECT_EQ(chain{"Invalid object handle."}, messages_of([&] { d.rm().function_reference(3); }));
    d.start();
    d.doc->page_end();
    std::string pdf = d.finish();
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/C0[0.125]"));
    // The search is exact enough because "0.125" does not contain "0.25"; a hit could come only
    // from the unreferenced function.
    EXPECT_EQ(0u, canvasfixture::count_of(pdf, "0.25"));
    // An unreferenced function still takes up a handle: it is 1 and the next one is 2.
    EXPECT_EQ(2, unused + 1);
}

TEST(FunctionObj, ProgramStreamIsFilteredAndHoldsTheText)
{
    doc_options o;
    o.compressed = true;
    ColorDoc d(o);
    // Two inputs are accepted for type 4, although types 2 and 3 refuse a second domain pair. The
    // blanks around the braces are there to show which of them the parser keeps.
    int h = add_function(d.impl(), 4, "domain=0,1,0,1; range=0,1; func= { add 2 div } ");
    int n = d.rm().function_reference(h).first;
    d.start();
    d.doc->page_end();
    std::string pdf = d.finish();
    canvasfixture::stream_object s =
        canvasfixture::split_stream(testsupport::pdf_objects(pdf).at(n));
    EXPECT_NE(std::string::npos, s.dict.find("/FlateDecode"));
    // Trimmed by the parser, otherwise as given.
    EXPECT_EQ("{ add 2 div }", canvasfixture::inflate(s.data));
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("fn4.pdf", pdf)));
}

TEST(FunctionObj, StitchingCyclesFailWhenWritten)
{
    ColorDoc d;
    // The literal handles in this test count creations in order: this is 1, so adding or removing
    // a function above another shifts the numbers written out below.
    int leaf = add_function(d.impl(), 2, "");
    // Handles are checked only when written, so a stitching function may
    // name itself, or one that names it.
    int self = add_function(d.impl(), 3, "bounds=0.5; encode=0,1,0,1", {leaf, 2});
    // This is handle 3, and it names handle 4 before that exists.
    int a = add_function(d.impl(), 3, "bounds=0.5; encode=0,1,0,1", {leaf, 4});
    // Handle 4 closes the loop: 3 leads to 4 and 4 leads back to 3.
    int b = add_function(d.impl(), 3, "bounds=0.5; encode=0,1,0,1", {a, leaf});
    // 99 is never created, which is a different failure from a cycle and keeps its own message.
    int dangling = add_function(d.impl(), 3, "bounds=0.5; encode=0,1,0,1", {leaf, 99});
    EXPECT_EQ(2, self);
    EXPECT_EQ(4, b);
    EXPECT_EQ(chain{k_invalid_function}, messages_of([&] { d.rm().function_reference(self); }));
    EXPECT_EQ(chain{k_invalid_function}, messages_of([&] { d.rm().function_reference(a); }));
    EXPECT_EQ(chain{k_invalid_function}, messages_of([&] { d.rm().function_reference(b); }));
    // Failing again, not recursing, on a second request.
    EXPECT_EQ(chain{k_invalid_function}, messages_of([&] { d.rm().function_reference(a); }));
    EXPECT_EQ(chain{"Invalid object handle."},
              messages_of([&] { d.rm().function_reference(dangling); }));
    // A stitching function naming a later one, and one function twice, is
    // no cycle.
    int late = add_function(d.impl(), 3, "bounds=0.5; encode=0,1,0,1", {7, 7});
    // The seventh function created, and so the one that the two sevens above refer to.
    add_function(d.impl(), 2, "c0=0; c1=1");
    int n = d.rm().function_reference(late).first;
    d.start();
    d.doc->page_end();
    std::string pdf = d.finish();
    // The refused requests happened in this same document, so this also shows that they leave
    // nothing behind that breaks the file.
    EXPECT_EQ("", testsupport::qpdf_problems(canvasfixture::save_pdf("cycle.pdf", pdf)));
    // Named twice by the stitching function but written once.
    EXPECT_EQ(1u, canvasfixture::count_of(pdf, "/C0[0]"));
    EXPECT_NE(std::string::npos, testsupport::pdf_objects(pdf).at(n).find("/FunctionType 3"));
}
