// The folvane._folvane extension: the public C++ interfaces as Python
// classes. Each handle holds its document's state (runtime.h) and checks it
// before it reaches the library, so that nothing a Python program does wrong
// (a handle used after its document was closed or its page ended, a second
// thread in the same document, a NUL in a string) touches freed memory: it
// raises a folvane.Error instead. Calls that may take long (page_end,
// finalize_doc, loading fonts and images, creating a file, laying out
// paragraphs) release the GIL; writes into a Python file object take it
// back for each block.
#include "bindings/python/src/args.h"
#include "bindings/python/src/runtime.h"

#include "foundation/text_encoding.h"

#include <folvane/folvane.h>

#include <nanobind/nanobind.h>
#include <nanobind/stl/optional.h>
#include <nanobind/stl/string.h>
#include <nanobind/stl/tuple.h>
#include <nanobind/stl/vector.h>

#include <memory>
#include <optional>
#include <string>

namespace nb = nanobind;
using namespace nb::literals;

namespace kest {
namespace python {
namespace {

// A profile and the number of documents being created from it at this
// moment (without the GIL): set() refuses to change it meanwhile.
struct Profile {
    profile_ptr p;
    // Shared, not a plain member, so that a Reading holds the counter itself and can still lower
    // it if the Python Profile goes away while create_file runs. Profile.set() tests it against 0.
    std::shared_ptr<std::atomic<int>> readers = std::make_shared<std::atomic<int>>(0);
};

// Counts a creation that reads a profile without the GIL.
class Reading {
public:
    // r may be null: readers_of gives null for a dict or None, and then nothing is counted here or
    // in the destructor.
    explicit Reading(std::shared_ptr<std::atomic<int>> r) : r_(std::move(r))
    {
        if (r_)
            r_->fetch_add(1);
    }
    // Runs as well when create_file throws, so a failed creation does not leave the profile locked
    // against set().
    ~Reading()
    {
        if (r_)
            r_->fetch_sub(1);
    }
    // A copy would lower the counter a second time for one raise: 1 would go to -1, and set(),
    // which refuses whatever is not 0, would stay refused for good.
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

private:
    std::shared_ptr<std::atomic<int>> r_;
};

// Only a Profile object can be reached by another thread's set(). For a dict, profile_of builds a
// profile of its own that no Python code sees, and None has no profile, so both get a null
// counter.
std::shared_ptr<std::atomic<int>> readers_of(nb::handle h)
{
    return nb::isinstance<Profile>(h) ? nb::cast<Profile&>(h).readers : nullptr;
}

// A handle owned by a document: valid while the document is open.
struct Owned {
    // Shared with the Document and its other handles. It keeps the state block alive, not the
    // library's document: that can be released while handles remain, which is why they ask the
    // state before following a pointer of their own.
    DocRef st;
    IDocument& doc() const { return st->live(); }
};

// The pointer is borrowed from the document and means nothing once that is released, so code
// reaches the font through live() or font_arg. The exceptions are __eq__ and __hash__, which
// compare the address without following it.
struct Font : Owned {
    IFont* f;
    IFont& live() const
    {
        // Tests the document pointer itself rather than calling st->live(), so what is asked here
        // is just that the document has not been released. Page, Canvas and the layouts go through
        // st->live().
        if (!st->doc)
            invalid_operation();
        return *f;
    }
};

// Borrowed from the document in the same way as a Font, and checked the same way before the
// pointer is followed.
struct Image : Owned {
    IImage* i;
    IImage& live() const
    {
        // The pointer is not followed before this test has passed, since it may lead to memory
        // that went with the document.
        if (!st->doc)
            invalid_operation();
        return *i;
    }
};

// Valid until image_load consumed it.
struct ImageDef : Owned {
    // Borrowed from the document, which made it in image_definition(). Document.image_load hands
    // it back and marks the handle used.
    IImageDef* d;
    // Behind a shared_ptr so that copies of this struct see the same flag: once one of them is
    // loaded, the others are refused too.
    std::shared_ptr<bool> used = std::make_shared<bool>(false);
    // Both checks come before the pointer is followed: the document must be open and the
    // definition not yet consumed. Document.image_load calls this as well, so loading one
    // definition twice ends here in InvalidOperationError.
    IImageDef& live() const
    {
        st->live();
        if (*used)
            invalid_operation();
        return *d;
    }
};

// Not an Owned: it carries no document state, so its setters work on the mask directly without
// marking a document busy. The document comes into play again when register_image_mask is given
// the mask.
struct ImageMask {
    image_mask_ptr m;
};

// The outline belongs to the document and not to a page, so an open document is the one condition
// for using it.
struct Outline : Owned {
    IDocumentOutline* o;
    IDocumentOutline& live() const
    {
        st->live();
        return *o;
    }
};

// A page handle or a page's canvas: valid while that page is open.
struct Page : Owned {
    // The value of the state's page_generation when this handle was made. Page starts and ends
    // raise that counter, so a handle of an earlier page can be told from one of the page open
    // now.
    unsigned generation;
    // Testing page_open alone would let a handle of page one act on page two. Say a page was
    // started with the counter at 5: its end makes that 6 and the next start 7, so a handle
    // holding 5 is refused although a page is open. The page is asked from the document each time;
    // no page pointer is stored.
    IPage& live() const
    {
        IDocument& d = st->live();
        if (!st->page_open || st->page_generation != generation)
            invalid_operation();
        return d.page();
    }
};

// Serves two kinds of canvas, told apart by free. For a page's canvas the generation is checked as
// in Page; for one from canvas_create it is ignored.
struct Canvas : Owned {
    // Borrowed. A page's canvas goes with its page, so this pointer must not be used before live()
    // has compared the generations.
    ICanvas* c;
    unsigned generation;
    bool free;  // from canvas_create: valid as long as the document
    // The document is checked first in both cases. Then a page's canvas must also belong to the
    // page that is open now, while a free canvas skips that test.
    ICanvas& live() const
    {
        st->live();
        if (!free && (!st->page_open || st->page_generation != generation))
            invalid_operation();
        return *c;
    }
};

// Holds the layout through a box that is also entered in the state's list of layouts. The state
// can thus reach the layout from its side, and the handle has to look into the box each time.
struct Layout {
    DocRef st;
    std::shared_ptr<LayoutBox> box;
    IParagraphLayout& live() const
    {
        st->live();
        // The box can outlast what is in it, so an empty one is refused as a handle used too late
        // rather than followed.
        if (!box->layout)
            invalid_operation();
        return *box->layout;
    }
};

// Plain values as Python set them. Assigning an attribute does not check its range; style_of does
// that when a layout is created, so a bad align or direction is reported by
// create_paragraph_layout or create_table_layout and not by the assignment. The fields are filled
// by position in the constructor binding, so their order matters.
struct Style {
    // Whole handles rather than pointers: each brings its document's state, which lets style_of
    // refuse a font that was released or belongs to another document.
    std::vector<Font> fonts;
    double line_height = 0;
    // An int, like direction and line_breaking, because the module exports the constants as plain
    // integers. style_of checks the range before casting to the enum.
    int align = align_start;
    bool find_installed_fonts = true;
    double paragraph_spacing = 0;
    double first_line_indent = 0;
    double padding_top = 0;
    double padding_right = 0;
    double padding_bottom = 0;
    double padding_left = 0;
    std::string hyphenation_language;  // empty: none
    std::string role = "P";            // empty: untagged
    int direction = paragraph_auto;
    int line_breaking = line_breaking_greedy;
};

// The library's ParagraphFit for Python. consumed is already converted by offset_of, so
// text[fit.consumed:] is the rest whether text is a str or bytes.
struct Fit {
    std::size_t consumed;
    unsigned lines;
    double height;
    bool complete;
};

// A ParagraphPiece with its font wrapped as a handle and its two offsets converted from UTF-8
// bytes to the units of the text that was passed in.
struct Piece {
    Font font;
    double x, y;
    std::size_t begin, end;
    bool hyphen;
};

// A document as Python holds it.
struct Document {
    // The handles given out share this state, so dropping the Python Document object does not by
    // itself pull the document away from a font or canvas still in use. Document.close() does that
    // on purpose.
    DocRef st;
};

// Runs f as one call of the document: marks it busy, raises a warning turned
// into an error meanwhile.
template <class F>
auto call(DocState& s, F&& f) -> decltype(f())
{
    // Made before f so that the document is marked for the whole of f, including the live() checks
    // inside it. If f throws, done() is skipped and f's exception is the one that leaves; the
    // destructor of c still runs.
    Call c(s);
    // A void result cannot be kept in a variable, hence the two branches. Both do the same in the
    // same order: f, then done().
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        c.done();
    } else {
        // The result is held back because done() comes between f and the return and may itself
        // raise. The lambdas passed in give values, not references, so nothing returned depends on
        // the document staying unlocked.
        auto r = f();
        c.done();
        return r;
    }
}

// Runs f without the GIL, as one call of the document.
template <class F>
auto call_nogil(DocState& s, F&& f) -> decltype(f())
{
    // Made while the GIL is still held, so the document is already marked when other Python
    // threads may run. One of them that enters the same document then meets the mark. f runs
    // without the GIL and must not touch Python objects: callers convert their arguments to C++
    // values beforehand.
    Call c(s);
    if constexpr (std::is_void_v<decltype(f())>) {
        {
            // The inner block ends the release before done(), which may raise a Python warning as
            // an error and needs the GIL for it. The destructor takes the GIL back when f throws
            // as well.
            nb::gil_scoped_release nogil;
            f();
        }
        c.done();
    } else {
        // A lambda called on the spot, so that the GIL is back as soon as the result exists and
        // before done() runs. With nogil in the outer scope, done() would run without the GIL.
        auto r = [&] {
            nb::gil_scoped_release nogil;
            return f();
        }();
        // The GIL is held again here. Only after this has passed does the caller get its result.
        c.done();
        return r;
    }
}

// The number of characters of the first n bytes of UTF-8 text: offsets
// into a str count characters.
std::size_t chars_of(const Utf8& t, std::size_t n)
{
    // Continuation bytes of UTF-8 have the form 10xxxxxx, so the mask 0xC0 leaves 0x80 for them.
    // Bytes that do not are the first of a character and are counted. For the bytes C3 A9 31 (an e
    // with acute, then 1) and n = 3: C3 gives C0 and counts, A9 gives 80 and does not, 31 gives 00
    // and counts, so the answer is 2.
    std::size_t count = 0;
    // The second bound stops at the end of the text if n lies beyond it, so the count is then that
    // of the whole text.
    for (std::size_t i = 0; i < n && i < t.size; ++i)
        if ((static_cast<unsigned char>(t.data[i]) & 0xC0) != 0x80)
            ++count;
    return count;
}

// Offsets are characters for a str, bytes for bytes.
std::size_t offset_of(nb::handle text, const Utf8& t, std::size_t n)
{
    // The library counts in bytes of UTF-8, Python indexes a str by character. An offset of 2
    // after an e with acute is 1 for the str and stays 2 for the bytes. Looks at a Python object,
    // so it is to be called with the GIL held.
    return PyUnicode_Check(text.ptr()) ? chars_of(t, n) : n;
}

// Turns the profile argument of create_file and create_stream into the library's pointer. None
// becomes null, a Profile gives the very profile it wraps and not a copy, and a dict is read into
// a new one. Runs Python code (str of the values), so it must come before the GIL is released.
profile_ptr profile_of(nb::handle h)
{
    if (h.is_none())
        return nullptr;
    if (nb::isinstance<Profile>(h))
        return nb::cast<Profile&>(h).p;
    // Subclasses of dict are taken as well, since PyDict_Check accepts them.
    if (PyDict_Check(h.ptr())) {
        profile_ptr p = create_profile();
        PyObject *key, *value;
        Py_ssize_t pos = 0;
        // PyDict_Next lends key and value without a reference of their own, so neither is released
        // here; the str made from the value is owned by text.
        while (PyDict_Next(h.ptr(), &pos, &key, &value)) {
            // Booleans are caught first because str(True) would give the word True. So {'k': True}
            // sets 1, {'k': False} sets 0, and {'k': 12} goes through str and sets 12.
            nb::object text = nb::steal(PyBool_Check(value) ? PyUnicode_FromString(value == Py_True ? "1" : "0")
                                                            : PyObject_Str(value));
            // str() of a value may fail in the value's own code. The result is null then and the
            // Python error is already set; python_error carries that one on unchanged.
            if (!text.is_valid())
                throw nb::python_error();
            // Both stay in scope until set() is done, as they keep the bytes behind data alive. A
            // NUL in a key or value is refused here, before it could cut the option short.
            Utf8 k = cstr_arg(key), v = cstr_arg(text);
            p->set(k.data, v.data);
        }
        return p;
    }
    // Becomes a TypeError in Python, in contrast to the library's own exceptions for a bad value
    // of the right type.
    throw nb::type_error("profile must be a folvane.Profile, a dict or None");
}

// Gives a document its state block, which the handles made from it will share. Used by both ways
// of creating a document, so each starts with fresh page and finalize marks.
Document make_document(document_ptr doc)
{
    Document d{std::make_shared<DocState>()};
    d.st->doc = std::move(doc);
    return d;
}

// Creates the document without the GIL, as opening a file may block. There is no state to mark
// busy yet, so Reading guards the one thing other threads could change meanwhile: the profile.
Document create_file_py(nb::handle path, nb::handle profile)
{
    // Holds the encoded name for the whole function; name.data is read after the GIL is released.
    Utf8 name = path_arg(path);
    profile_ptr p = profile_of(profile);
    // Counted while the GIL is still held, so there is no gap in which another thread's
    // Profile.set() could find 0 readers after the GIL is given up. It comes after profile_of, so
    // an argument that cannot be converted does not get this far.
    Reading reading(readers_of(profile));
    // Declared outside the block so that it outlives the release of the GIL and can be moved into
    // the state once the GIL is back.
    document_ptr doc;
    {
        nb::gil_scoped_release nogil;
        doc = create_file(name.data, p.get());
    }
    // Without a Call to do it, a warning raised during the creation has to be looked at here. If
    // it was turned into an error, this throws and no Document reaches Python.
    raise_pending_warning();
    return make_document(std::move(doc));
}

// Keeps the GIL throughout, unlike create_file_py, so no other thread can change the profile
// during the creation and no Reading is needed.
Document create_stream_py(nb::handle target, nb::handle profile)
{
    // Wraps the Python file object as an output of the library. The intrusive_ptr holds it from
    // the start, so it is released properly if profile_of or create_stream throws.
    boost::intrusive_ptr<PyStreamOut> out(new PyStreamOut(target));
    profile_ptr p = profile_of(profile);
    Document d = make_document(create_stream(out.get(), p.get()));
    // Remembered in the state so that document_traverse can lead the garbage collector from the
    // document to the file object.
    d.st->stream = out.get();
    raise_pending_warning();
    return d;
}

// Pairs a font pointer with the state of its document. Used for fonts that were loaded and for
// those a layout names in its pieces, so both are the same kind of handle in Python and compare
// equal for the same font.
Font font_of(const DocRef& st, IFont* f)
{
    return Font{{st}, f};
}

// The document of a font argument must be this one.
IFont* font_arg(const DocRef& st, const Font& f)
{
    // Asked before the documents are compared, so a font of a closed document gives
    // InvalidOperationError and one of another open document gives InvalidValueError.
    f.live();
    // The states are compared by identity. A font pointer from one document means nothing in
    // another, so it is stopped here rather than passed on.
    if (f.st != st)
        invalid_argument();
    return f.f;
}

// The counterpart of font_arg for images, with the same order of checks. Canvas, image
// definitions, table cells and draw_image_in_box all take their images through it.
IImage* image_arg(const DocRef& st, const Image& i)
{
    // Throws for an image of a closed document, before its pointer could be handed out below.
    i.live();
    if (i.st != st)
        invalid_argument();
    return i.i;
}

// The methods follow one pattern: arguments from Python are converted first, since that may raise
// or run Python code, then call() marks the document and c.live() checks the canvas inside it.
// c.live() is asked anew in each method, because the page may have ended since the last one.
// Overloads of one name are tried in the order they are defined here.
void bind_canvas(nb::module_& m)
{
    nb::class_<Canvas>(m, "Canvas",
                       "The drawing surface of a page (Page.canvas) or a free canvas "
                       "(Document.canvas_create). A page's canvas is valid until its page "
                       "ends; using it later raises InvalidOperationError.")
        .def("state_save", [](Canvas& c) { call(*c.st, [&] { c.live().state_save(); }); },
             "Saves the graphics state (PDF q).")
        .def("state_restore", [](Canvas& c) { call(*c.st, [&] { c.live().state_restore(); }); },
             "Restores the graphics state of the matching state_save (PDF Q).")
        .def("transform",
             [](Canvas& c, double a, double b, double cc, double d, double e, double f) {
                 // cc is the matrix element c; the name c is taken by the canvas.
                 call(*c.st, [&] { c.live().transform(a, b, cc, d, e, f); });
             }, "Concatenates the matrix [a b c d e f] to the current transformation (PDF cm).")
        .def("translate",
             [](Canvas& c, double tx, double ty) { call(*c.st, [&] { c.live().translate(tx, ty); }); }, "Moves the origin to (tx, ty).")
        .def("scale",
             [](Canvas& c, double sx, double sy) { call(*c.st, [&] { c.live().scale(sx, sy); }); }, "Scales by sx and sy.")
        .def("rotate", [](Canvas& c, double a) { call(*c.st, [&] { c.live().rotate(a); }); }, "Rotates counterclockwise by angle (radians).")
        .def("skew",
             [](Canvas& c, double a, double b) { call(*c.st, [&] { c.live().skew(a, b); }); }, "Skews the x axis by alpha and the y axis by beta (radians).")
        .def("line_width",
             [](Canvas& c, double w) { call(*c.st, [&] { c.live().line_width(w); }); },
             "The line width of stroked paths (PDF w).")
        .def("line_dash", [](Canvas& c) { call(*c.st, [&] { c.live().line_dash(nullptr, 0, 0); }); },
             "Solid lines from here on.")
        .def("line_dash",
             [](Canvas& c, nb::handle dashes, long long phase) {
                 // Converted outside call(), so that a bad sequence is reported before the
                 // document is marked busy. The vector owns the numbers while the library reads
                 // them.
                 std::vector<unsigned> v = unsigned_arg(dashes);
                 // phase arrives as a long long so that a negative or too large number reaches
                 // to_unsigned and is refused, where a cast would wrap it round.
                 unsigned ph = to_unsigned(phase);
                 call(*c.st, [&] {
                     // An empty sequence is passed as null with length 0, just as the overload
                     // without arguments does, so both mean solid lines.
                     c.live().line_dash(v.empty() ? nullptr : v.data(), static_cast<unsigned>(v.size()), ph);
                 });
             },
             "A dash pattern of lengths starting phase units into it; an empty sequence draws "
             "solid lines.")
        .def("line_dash",
             [](Canvas& c, nb::handle dashes) {
                 // The same conversion as above, with the phase fixed at 0.
                 std::vector<unsigned> v = unsigned_arg(dashes);
                 call(*c.st, [&] {
                     c.live().line_dash(v.empty() ? nullptr : v.data(), static_cast<unsigned>(v.size()), 0);
                 });
             },
             "A dash pattern of lengths, starting at its beginning.")
        .def("line_miter_limit",
             [](Canvas& c, double l) { call(*c.st, [&] { c.live().line_miter_limit(l); }); }, "The miter limit of line joins (PDF M).")
        .def("line_cap", [](Canvas& c, int s) { call(*c.st, [&] { c.live().line_cap(s); }); }, "line_cap_butt, line_cap_round or line_cap_square.")
        .def("line_join", [](Canvas& c, int s) { call(*c.st, [&] { c.live().line_join(s); }); }, "line_join_miter, line_join_round or line_join_bevel.")
        .def("move_to",
             [](Canvas& c, double x, double y) { call(*c.st, [&] { c.live().move_to(x, y); }); }, "Starts a new subpath at (x, y).")
        .def("line_to",
             [](Canvas& c, double x, double y) { call(*c.st, [&] { c.live().line_to(x, y); }); }, "A straight line to (x, y); needs an open path.")
        .def("rectangle",
             [](Canvas& c, double x, double y, double w, double h) {
                 call(*c.st, [&] { c.live().rectangle(x, y, w, h); });
             }, "A closed rectangular subpath.")
        .def("circle",
             [](Canvas& c, double x, double y, double r) {
                 call(*c.st, [&] { c.live().circle(x, y, r); });
             }, "A full circle as a new subpath.")
        .def("bezier_to",
             [](Canvas& c, double x1, double y1, double x2, double y2, double x3, double y3) {
                 call(*c.st, [&] { c.live().bezier_to(x1, y1, x2, y2, x3, y3); });
             }, "A cubic Bezier curve to (x3, y3) with control points (x1, y1), (x2, y2).")
        .def("bezier_to_2nd_ctrlpt",
             [](Canvas& c, double x2, double y2, double x3, double y3) {
                 call(*c.st, [&] { c.live().bezier_to_2nd_ctrlpt(x2, y2, x3, y3); });
             }, "A curve whose first control point is the current point.")
        .def("bezier_to_1st_ctrlpt",
             [](Canvas& c, double x1, double y1, double x3, double y3) {
                 call(*c.st, [&] { c.live().bezier_to_1st_ctrlpt(x1, y1, x3, y3); });
             }, "A curve whose second control point is its end point.")
        .def("arc",
             [](Canvas& c, double cx, double cy, double rx, double ry, double start, double sweep) {
                 call(*c.st, [&] { c.live().arc(cx, cy, rx, ry, start, sweep); });
             }, "An arc of the ellipse centred at (cx, cy), as a new subpath.")
        .def("arc_to",
             [](Canvas& c, double x, double y, double rx, double ry, double angle, bool large,
                bool sweep) { call(*c.st, [&] { c.live().arc_to(x, y, rx, ry, angle, large, sweep); }); },
             "x"_a, "y"_a, "rx"_a, "ry"_a, "angle"_a, "large_arc_flag"_a, "sweep_flag"_a,
             "An elliptical arc from the current point to (x, y), as SVG's A command.")
        .def("path_close", [](Canvas& c) { call(*c.st, [&] { c.live().path_close(); }); },
             "Closes the current subpath.")
        .def("path_paint", [](Canvas& c) { call(*c.st, [&] { c.live().path_paint(nullptr); }); },
             "Ends the path unpainted.")
        .def("path_paint",
             [](Canvas& c, nb::handle command) {
                 // cmd must outlive the call, as it keeps the bytes that cmd.data points to. The
                 // same goes for the other Utf8 locals in these bindings.
                 Utf8 cmd = cstr_arg(command);
                 call(*c.st, [&] { c.live().path_paint(cmd.data); });
             },
             "Paints and ends the path: f fill, F even-odd fill, s stroke, c close first, "
             "w and W clip; '' ends it unpainted.")
        .def("alpha",
             [](Canvas& c, nb::handle sel, double v) {
                 Utf8 s = cstr_arg(sel);
                 call(*c.st, [&] { c.live().alpha(s.data, v); });
             }, "Constant alpha of stroking (s), filling (f) or both (fs).")
        .def("alpha_is_shape",
             [](Canvas& c, bool f) { call(*c.st, [&] { c.live().alpha_is_shape(f); }); }, "flag"_a,
             "Whether alpha is taken as shape rather than opacity.")
        .def("text_font",
             [](Canvas& c, const Font& f) {
                 // font_arg checks that the font is live and of the canvas's document, then gives
                 // the bare pointer the library wants.
                 call(*c.st, [&] { c.live().text_font(font_arg(c.st, f)); });
             }, "Selects a font of this document for the text that follows.")
        .def("text_character_spacing",
             [](Canvas& c, double v) { call(*c.st, [&] { c.live().text_character_spacing(v); }); }, "Extra space after each character (PDF Tc).")
        .def("text_word_spacing",
             [](Canvas& c, double v) { call(*c.st, [&] { c.live().text_word_spacing(v); }); },
             "Extra space after each space character of a simple font (PDF Tw); composite "
             "fonts ignore it.")
        .def("text_horizontal_scaling",
             [](Canvas& c, double v) { call(*c.st, [&] { c.live().text_horizontal_scaling(v); }); }, "Horizontal scaling in per cent (PDF Tz).")
        .def("text_rise",
             [](Canvas& c, double v) { call(*c.st, [&] { c.live().text_rise(v); }); }, "Rise of the baseline (PDF Ts).")
        .def("text_rendering_mode",
             [](Canvas& c, nb::handle mode) {
                 Utf8 s = cstr_arg(mode);
                 call(*c.st, [&] { c.live().text_rendering_mode(s.data); });
             },
             "mode"_a, "f, s, fs, i, fc, sc, fsc or c (PDF Tr).")
        .def("text_start",
             [](Canvas& c, double x, double y) { call(*c.st, [&] { c.live().text_start(x, y); }); }, "Begins a text object with its first line at (x, y).")
        .def("text_end", [](Canvas& c) { call(*c.st, [&] { c.live().text_end(); }); },
             "Ends the text object.")
        .def("text",
             [](Canvas& c, nb::handle text) {
                 // Text goes to the library as a begin and an end pointer, so text_arg can let a
                 // NUL through where cstr_arg has to refuse it.
                 Utf8 t = text_arg(text);
                 call(*c.st, [&] { c.live().text(t.data, t.end()); });
             },
             "Shows text (str, or UTF-8 bytes) at the current position of a text object.")
        // One overload of three arguments, told apart by the first: text
        // with offsets, or text at (x, y) (the fast path takes no keywords).
        .def("text",
             [](Canvas& c, nb::handle a, nb::handle b, nb::handle d) {
                 // The type of the first argument decides. text('AV', [120], [1]) starts with a
                 // str and is read as text, offsets and positions; text(72, 700, 'AV') starts with
                 // a number and is read as x, y and text. bytes count as text too.
                 if (PyUnicode_Check(a.ptr()) || PyBytes_Check(a.ptr())) {
                     Utf8 t = text_arg(a);
                     std::vector<double> o = doubles_arg(b);
                     std::vector<int> p = ints_arg(d);
                     // The two arrays are passed with a length each. An argument of None came back
                     // as an empty vector, so it goes in with length 0.
                     call(*c.st, [&] {
                         c.live().text(t.data, t.end(), o.data(), static_cast<unsigned>(o.size()),
                                       p.data(), static_cast<unsigned>(p.size()));
                     });
                     // Leaves before the second reading below, which would take the text for a
                     // number.
                     return;
                 }
                 // number_arg raises TypeError for what is neither float nor int, so a first
                 // argument that is no text and no number ends here with a clear error.
                 double x = number_arg(a), y = number_arg(b);
                 Utf8 t = text_arg(d);
                 call(*c.st, [&] { c.live().text(x, y, t.data, t.end()); });
             },
             "text(x, y, text) shows text as a text object of its own at (x, y); "
             "text(text, offsets, positions) shows text with offsets (thousandths of the font "
             "size, moved back) before the characters at positions.")
        .def("text",
             [](Canvas& c, double x, double y, nb::handle text, nb::handle offsets,
                nb::handle positions) {
                 // Converted in the order of the parameters, so with several bad arguments the
                 // first one is reported.
                 Utf8 t = text_arg(text);
                 std::vector<double> o = doubles_arg(offsets);
                 std::vector<int> p = ints_arg(positions);
                 call(*c.st, [&] {
                     c.live().text(x, y, t.data, t.end(), o.data(), static_cast<unsigned>(o.size()),
                                   p.data(), static_cast<unsigned>(p.size()));
                 });
             },
             "As text with offsets, as a text object of its own at (x, y).")
        .def("text_glyphs",
             [](Canvas& c, double x, double y, nb::handle glyphs, nb::handle offsets,
                nb::handle positions) {
                 // Read as 32-bit numbers first and narrowed below, so that a value too large for
                 // a glyph index is still seen at its full size.
                 std::vector<unsigned> g32 = unsigned_arg(glyphs);
                 std::vector<std::uint16_t> g;
                 for (unsigned v : g32) {
                     // Without this test the cast would keep the low 16 bits: 65537 would turn
                     // into 1 and show a different glyph instead of raising an error.
                     if (v > 0xFFFF)
                         invalid_argument();
                     g.push_back(static_cast<std::uint16_t>(v));
                 }
                 std::vector<double> o = doubles_arg(offsets);
                 std::vector<int> p = ints_arg(positions);
                 call(*c.st, [&] {
                     // Without offsets and positions the shorter library call is used. If just one
                     // of the two is given, both go to the longer call, and it is for the library
                     // to judge whether they fit together.
                     if (o.empty() && p.empty())
                         c.live().text_glyphs(x, y, g.data(), static_cast<unsigned>(g.size()));
                     else
                         c.live().text_glyphs(x, y, g.data(), static_cast<unsigned>(g.size()), o.data(),
                                              static_cast<unsigned>(o.size()), p.data(),
                                              static_cast<unsigned>(p.size()));
                 });
             },
             "x"_a, "y"_a, "glyphs"_a, "offsets"_a.none() = nb::none(), "positions"_a.none() = nb::none(),
             "Glyph indices of a font from a font file, in a text object of their own at (x, y).")
        .def("text_translate_line",
             [](Canvas& c, double tx, double ty) {
                 call(*c.st, [&] { c.live().text_translate_line(tx, ty); });
             }, "Moves to the next line, (tx, ty) from the start of the current one.")
        .def("image",
             [](Canvas& c, const Image& i, double x, double y) {
                 // image_arg refuses an image of another document or of a closed one before its
                 // pointer is used.
                 call(*c.st, [&] { c.live().image(image_arg(c.st, i), x, y); });
             }, "Draws an image at its resolution's size with its corner at (x, y).")
        .def("scaled_image",
             [](Canvas& c, const Image& i, double x, double y, double sx, double sy) {
                 call(*c.st, [&] { c.live().scaled_image(image_arg(c.st, i), x, y, sx, sy); });
             }, "Draws an image scaled by sx and sy.")
        .def("color_space",
             [](Canvas& c, nb::handle sel, int h) {
                 // The selector is converted before the call, while h passes through unchecked
                 // here; which handles are valid is the library's matter.
                 Utf8 s = cstr_arg(sel);
                 call(*c.st, [&] { c.live().color_space(s.data, h); });
             }, "Sets the color space (cs_rgb, cs_cmyk, cs_gray or a loaded handle) of the "
             "stroking (s), filling (f) or both (fs) sides.")
        .def("color_space_pattern",
             [](Canvas& c, nb::handle sel) {
                 Utf8 s = cstr_arg(sel);
                 call(*c.st, [&] { c.live().color_space_pattern(s.data); });
             },
             "selector"_a, "The Pattern color space, for shading and colored tiling patterns.")
        .def("color_space_pattern_uncolored",
             [](Canvas& c, nb::handle sel, int underlying) {
                 Utf8 s = cstr_arg(sel);
                 call(*c.st, [&] { c.live().color_space_pattern_uncolored(s.data, underlying); });
             },
             "selector"_a, "underlying"_a, "A pattern color space over underlying, for uncolored tiling patterns.")
        .def("color",
             [](Canvas& c, nb::handle sel, double c1) {
                 // The overloads of color differ by the number of components: one, three and four
                 // reach the library. The one with two exists to raise the library's error instead
                 // of the TypeError that a missing overload would give.
                 Utf8 s = cstr_arg(sel);
                 call(*c.st, [&] { c.live().color(s.data, c1); });
             },
             "Sets the color of the selected sides: one component (gray, an index).")
        .def("color",
             [](Canvas&, nb::handle, double, double) { invalid_argument(); },
             "Two components fit no color space: raises InvalidValueError.")
        .def("color",
             [](Canvas& c, nb::handle sel, double c1, double c2, double c3) {
                 Utf8 s = cstr_arg(sel);
                 call(*c.st, [&] { c.live().color(s.data, c1, c2, c3); });
             },
             "Three components (RGB and the other three-component spaces).")
        .def("color",
             [](Canvas& c, nb::handle sel, double c1, double c2, double c3, double c4) {
                 Utf8 s = cstr_arg(sel);
                 call(*c.st, [&] { c.live().color(s.data, c1, c2, c3, c4); });
             },
             "Four components (CMYK).")
        .def("pattern",
             [](Canvas& c, nb::handle sel, int pattern, nb::args comps) {
                 // The components arrive as the tuple of remaining positional arguments, so one
                 // binding covers every count and the switch below picks the library's overload.
                 Utf8 s = cstr_arg(sel);
                 std::vector<double> v = doubles_arg(comps);
                 call(*c.st, [&] {
                     // Taken before the switch, so a canvas that is no longer valid is reported
                     // even if the number of components is wrong too.
                     ICanvas& cv = c.live();
                     // None, one, three or four components have an overload. Two, or more than
                     // four, are refused in the default branch, in line with what color does for
                     // two.
                     switch (v.size()) {
                         case 0: cv.pattern(s.data, pattern); break;
                         case 1: cv.pattern(s.data, pattern, v[0]); break;
                         case 3: cv.pattern(s.data, pattern, v[0], v[1], v[2]); break;
                         case 4: cv.pattern(s.data, pattern, v[0], v[1], v[2], v[3]); break;
                         default: invalid_argument();
                     }
                 });
             },
             "selector"_a, "pattern"_a, "components"_a,
             "Paints the selected sides with a pattern; components only for an uncolored tiling pattern.")
        .def("shading_apply",
             [](Canvas& c, int p) { call(*c.st, [&] { c.live().shading_apply(p); }); }, "Paints a shading pattern's shading over the clipping area (PDF sh).")
        .def("text_direction",
             [](Canvas& c, nb::handle direction) {
                 Utf8 d = cstr_arg(direction);
                 call(*c.st, [&] { c.live().text_direction(d.data); });
             },
             "direction"_a,
             "The base direction of the text shown after it: 'auto' (from its first strong "
             "character), 'ltr' or 'rtl'. Text is passed in logical order and shown in visual "
             "order in the fonts that shape.")
        .def("tag_open",
             [](Canvas& c, nb::handle role, nb::handle options) {
                 // None for options gives a null pointer, which differs from a str; role is
                 // required and has no such way out.
                 Utf8 r = cstr_arg(role), o = cstr_arg(options, true);
                 call(*c.st, [&] { c.live().tag_open(r.data, o.data); });
             },
             "role"_a, "options"_a.none() = nb::none(),
             "Opens a structure element of a standard role (Document, Sect, H1, P, Table, "
             "Figure, ...) or of a role mapped by 'rolemap=ROLE', in a tagged document. "
             "options: 'alt=TEXT; lang=TAG; id=NAME; scope=Row; colspan=N; ...' (a text value "
             "runs to the next ';'). Raises InvalidValueError for an unknown role or option, "
             "InvalidOperationError for a role out of place or inside an artifact.")
        .def("tag_set",
             [](Canvas& c, nb::handle key, nb::handle value) {
                 // value is passed whole as one attribute, so a semicolon in it does not split it
                 // as it would in the options of tag_open.
                 Utf8 k = cstr_arg(key), v = cstr_arg(value);
                 call(*c.st, [&] { c.live().tag_set(k.data, v.data); });
             },
             "key"_a, "value"_a,
             "Sets one attribute (a key of tag_open's options) of the innermost open element to "
             "value as it stands, ';' included.")
        .def("tag_close", [](Canvas& c) { call(*c.st, [&] { c.live().tag_close(); }); },
             "Closes the innermost open element. Raises InvalidOperationError without one, inside "
             "an artifact, and with doc.pdfua for a Figure without alt text or a TH without "
             "scope (which stays open, to be mended with tag_set).")
        .def("artifact_open",
             [](Canvas& c, nb::handle options) {
                 // As in tag_open, leaving the options out hands the library a null pointer.
                 Utf8 o = cstr_arg(options, true);
                 call(*c.st, [&] { c.live().artifact_open(o.data); });
             },
             "options"_a.none() = nb::none(),
             "Opens an artifact, content outside the document's own (headers, footers, rules). "
             "options: 'type=Pagination|Layout|Page|Background; subtype=Header|Footer|Watermark'. "
             "Artifacts do not nest and end on their page.")
        .def("artifact_close", [](Canvas& c) { call(*c.st, [&] { c.live().artifact_close(); }); },
             "Closes the open artifact; InvalidOperationError without one.");
}

// Binds the objects that belong to a document but to no page, and the page itself with its links.
// Their methods go through call() with a live() check; ImageMask is the exception, having no
// document to check.
void bind_resources(nb::module_& m)
{
    // The names are copied into std::string inside the call, while the font is known to be there,
    // so the Python str is made from that copy. The other getters return plain values.
    nb::class_<Font>(m, "Font", "A font of a document (Document.font_load); valid while it is open.")
        .def("is_bold", [](const Font& f) { return call(*f.st, [&] { return f.live().is_bold(); }); })
        .def("is_italic", [](const Font& f) { return call(*f.st, [&] { return f.live().is_italic(); }); })
        .def("size", [](const Font& f) { return call(*f.st, [&] { return f.live().size(); }); }, "Points.")
        .def("family_name", [](const Font& f) { return call(*f.st, [&] { return std::string(f.live().family_name()); }); })
        .def("style_name", [](const Font& f) { return call(*f.st, [&] { return std::string(f.live().style_name()); }); })
        .def("is_embedded", [](const Font& f) { return call(*f.st, [&] { return f.live().is_embedded(); }); },
             "Whether the document embeds the font's program (standard fonts only with "
             "fonts.embed_standard).")
        .def("is_subset", [](const Font& f) { return call(*f.st, [&] { return f.live().is_subset(); }); },
             "Whether the font is embedded as a subset of the glyphs it shows.")
        .def("advance",
             [](const Font& f, nb::handle text) {
                 // advance() takes a nul-terminated string, so a NUL in the text is refused here,
                 // unlike in Canvas.text, which passes both ends.
                 Utf8 t = cstr_arg(text);
                 return call(*f.st, [&] { return f.live().advance(t.data); });
             },
             "text"_a, "The width of text shown in this font.")
        .def("glyph_width",
             [](const Font& f, long long gid) {
                 // gid is a long long so that -1 or 70000 arrives as it is and raises
                 // InvalidValueError. Cast to 16 bits without the test, 70000 would ask for glyph
                 // 4464.
                 if (gid < 0 || gid > 0xFFFF)
                     invalid_argument();
                 return call(*f.st, [&] { return f.live().glyph_width(static_cast<std::uint16_t>(gid)); });
             },
             "gid"_a, "The advance of a glyph index.")
        .def("height", [](const Font& f) { return call(*f.st, [&] { return f.live().height(); }); })
        .def("ascender", [](const Font& f) { return call(*f.st, [&] { return f.live().ascender(); }); })
        .def("descender", [](const Font& f) { return call(*f.st, [&] { return f.live().descender(); }); })
        .def("cap_height", [](const Font& f) { return call(*f.st, [&] { return f.live().cap_height(); }); })
        .def("x_height", [](const Font& f) { return call(*f.st, [&] { return f.live().x_height(); }); })
        .def("bbox_xmin", [](const Font& f) { return call(*f.st, [&] { return f.live().bbox_xmin(); }); })
        .def("bbox_ymin", [](const Font& f) { return call(*f.st, [&] { return f.live().bbox_ymin(); }); })
        .def("bbox_xmax", [](const Font& f) { return call(*f.st, [&] { return f.live().bbox_xmax(); }); })
        .def("bbox_ymax", [](const Font& f) { return call(*f.st, [&] { return f.live().bbox_ymax(); }); })
        .def("__eq__", [](const Font& a, nb::handle b) {
            // Two handles are equal if they name the same font, even when they are separate Python
            // objects. Neither pointer is followed, so comparing and hashing still work after the
            // document was closed. __hash__ uses the same pointer, which keeps equal fonts equal
            // as dict keys. Whatever is not a Font compares unequal.
            return nb::isinstance<Font>(b) && nb::cast<const Font&>(b).f == a.f;
        })
        .def("__hash__", [](const Font& a) { return std::hash<const void*>()(a.f); });

    // Read-only facts of the loaded image. They go through live(), which asks that the document is
    // still there, so they can be read between pages as well.
    nb::class_<Image>(m, "Image", "A loaded image; valid while its document is open.")
        .def("width", [](const Image& i) { return call(*i.st, [&] { return i.live().width(); }); }, "Pixels.")
        .def("height", [](const Image& i) { return call(*i.st, [&] { return i.live().height(); }); }, "Pixels.")
        .def("bits_per_component", [](const Image& i) { return call(*i.st, [&] { return i.live().bits_per_component(); }); })
        .def("dpi_x", [](const Image& i) { return call(*i.st, [&] { return i.live().dpi_x(); }); })
        .def("dpi_y", [](const Image& i) { return call(*i.st, [&] { return i.live().dpi_y(); }); });

    // Setters that fill the definition one by one. Each goes through live(), so after image_load
    // has marked the handle used, a further change raises InvalidOperationError instead of
    // reaching a definition that is gone.
    nb::class_<ImageDef>(m, "ImageDef",
                         "What an image is made of (Document.image_definition), until "
                         "Document.image_load consumes it.")
        .def("file_name",
             [](ImageDef& d, nb::handle p) {
                 // n keeps the encoded path until the library has taken it.
                 Utf8 n = path_arg(p);
                 call(*d.st, [&] { d.live().file_name(n.data); });
             },
             "name"_a, "Reads the image from this file.")
        .def("data",
             [](ImageDef& d, nb::handle b) {
                 // The view holds the object's buffer for the whole lambda and releases it on the
                 // way out, also when the size test or the library throws.
                 ByteView v(b);
                 // The library takes the length as an unsigned of 32 bits. A block of 2^32 bytes
                 // would be cast to length 0, so it is refused.
                 if (v.size() > 0xFFFFFFFFu)
                     invalid_argument();
                 call(*d.st, [&] { d.live().data(v.data(), static_cast<unsigned>(v.size())); });
             },
             "data"_a, "Appends bytes (any bytes-like object) to the image's data.")
        .def("dimensions",
             [](ImageDef& d, long long w, long long h) { call(*d.st, [&] { d.live().dimensions(to_unsigned(w), to_unsigned(h)); }); },
             "width"_a, "height"_a)
        .def("color_space", [](ImageDef& d, int h) { call(*d.st, [&] { d.live().color_space(h); }); }, "handle"_a)
        .def("bits_per_component",
             [](ImageDef& d, long long b) { call(*d.st, [&] { d.live().bits_per_component(to_unsigned(b)); }); }, "bits"_a)
        .def("format", [](ImageDef& d, int f) { call(*d.st, [&] { d.live().format(f); }); }, "format"_a)
        .def("dpi", [](ImageDef& d, double x, double y) { call(*d.st, [&] { d.live().dpi(x, y); }); }, "x"_a, "y"_a)
        .def("interpolate", [](ImageDef& d, int f) { call(*d.st, [&] { d.live().interpolate(f); }); }, "flag"_a)
        .def("decode",
             [](ImageDef& d, nb::handle v) {
                 // An empty sequence or None arrives as length 0.
                 std::vector<double> x = doubles_arg(v);
                 call(*d.st, [&] { d.live().decode(x.data(), static_cast<unsigned>(x.size())); });
             },
             "values"_a)
        .def("color_key_mask",
             [](ImageDef& d, nb::handle v) {
                 // unsigned_arg refuses negative numbers, so none can wrap to a large color value.
                 std::vector<unsigned> x = unsigned_arg(v);
                 call(*d.st, [&] { d.live().color_key_mask(x.data(), static_cast<unsigned>(x.size())); });
             },
             "values"_a)
        .def("gamma", [](ImageDef& d, double g) { call(*d.st, [&] { d.live().gamma(g); }); }, "value"_a)
        .def("alternate_for_printing",
             [](ImageDef& d, const Image& i) { call(*d.st, [&] { d.live().alternate_for_printing(image_arg(d.st, i)); }); },
             "image"_a)
        .def("image_mask", [](ImageDef& d, int id) { call(*d.st, [&] { d.live().image_mask(id); }); }, "mask_id"_a)
        .def("rendering_intent", [](ImageDef& d, int i) { call(*d.st, [&] { d.live().rendering_intent(i); }); }, "intent"_a);

    // The methods work on the mask directly, with no call() around them: a mask is tied to no
    // document until it is registered. The GIL is held all the time.
    nb::class_<ImageMask>(m, "ImageMask",
                          "An image mask (Document.define_image_mask), registered with "
                          "Document.register_image_mask.")
        .def("file_name",
             [](ImageMask& k, nb::handle p) {
                 // Holds the encoded path during the library call on the next line.
                 Utf8 n = path_arg(p);
                 k.m->file_name(n.data);
             },
             "name"_a)
        .def("data",
             [](ImageMask& k, nb::handle b) {
                 ByteView v(b);
                 // The same limit as for an image definition's data: the length has to fit the
                 // library's 32-bit unsigned.
                 if (v.size() > 0xFFFFFFFFu)
                     invalid_argument();
                 k.m->data(v.data(), static_cast<unsigned>(v.size()));
             },
             "data"_a)
        .def("dimensions",
             [](ImageMask& k, long long w, long long h) { k.m->dimensions(to_unsigned(w), to_unsigned(h)); },
             "width"_a, "height"_a)
        .def("bit_depth", [](ImageMask& k, long long b) { k.m->bit_depth(to_unsigned(b)); }, "bits"_a)
        .def("decode", [](ImageMask& k, double lo, double hi) { k.m->decode(lo, hi); }, "low"_a, "high"_a)
        .def("interpolate", [](ImageMask& k, int f) { k.m->interpolate(f); }, "flag"_a)
        .def("matte",
             [](ImageMask& k, nb::handle v) {
                 // The vector owns the numbers while the library reads them; the pointer is not to
                 // be used after this lambda.
                 std::vector<double> x = doubles_arg(v);
                 k.m->matte(x.data(), static_cast<unsigned>(x.size()));
             },
             "values"_a);

    nb::class_<Outline>(m, "DocumentOutline", "The document's outline (bookmarks).")
        .def("item",
             [](Outline& o, nb::handle title, nb::handle dest) {
                 // A title of None becomes a null pointer, and the library is left to say what
                 // that means.
                 Utf8 t = cstr_arg(title, true);
                 // The destination chooses the library's overload: None for the open page, an int
                 // for a destination id, and otherwise a str or bytes as an option string.
                 if (dest.is_none())
                     call(*o.st, [&] { o.live().item(t.data); });
                 else if (PyLong_Check(dest.ptr())) {
                     // An int that does not fit a C++ int fails in this cast; it is not shortened
                     // to some other destination's id.
                     int id = nb::cast<int>(dest);
                     call(*o.st, [&] { o.live().item(t.data, id); });
                 } else {
                     // What is neither None nor an int has to pass as an option string; cstr_arg
                     // raises for the rest. Both s and t live until the call is over.
                     Utf8 s = cstr_arg(dest);
                     call(*o.st, [&] { o.live().item(t.data, s.data); });
                 }
             },
             "title"_a.none(), "destination"_a.none() = nb::none(),
             "An entry showing the open page's top, a destination option string, or a "
             "destination id.")
        .def("level_down", [](Outline& o) { call(*o.st, [&] { o.live().level_down(); }); })
        .def("level_up", [](Outline& o) { call(*o.st, [&] { o.live().level_up(); }); })
        .def("color",
             [](Outline& o, double r, double g, double b) { call(*o.st, [&] { o.live().color(r, g, b); }); },
             "red"_a, "green"_a, "blue"_a)
        .def("style", [](Outline& o, int f) { call(*o.st, [&] { o.live().style(f); }); }, "flags"_a,
             "outline_plain, or outline_italic and outline_bold combined with |.")
        .def("state_save", [](Outline& o) { call(*o.st, [&] { o.live().state_save(); }); })
        .def("state_restore", [](Outline& o) { call(*o.st, [&] { o.live().state_restore(); }); });

    nb::class_<Page>(m, "Page", "The open page of a document; valid until it ends.")
        .def("canvas",
             [](Page& p) {
                 // The check of the page and the taking of its canvas happen within one call, so
                 // the page cannot end in between.
                 return call(*p.st, [&] {
                     // live() has compared the generations by now, so this is the canvas of the
                     // page the handle was made for.
                     ICanvas* c = &p.live().canvas();
                     // The canvas inherits the page handle's generation and with it the same end
                     // of life: what makes the Page invalid makes this canvas invalid. false marks
                     // it as bound to a page.
                     return Canvas{{p.st}, c, p.generation, false};
                 });
             },
             "The page's canvas (the same one on every call).")
        .def("annotation_uri",
             [](Page& p, double x, double y, double w, double h, nb::handle uri, nb::handle style) {
                 // The style may be left out and is then null; uri is required.
                 Utf8 u = cstr_arg(uri), s = cstr_arg(style, true);
                 call(*p.st, [&] { p.live().annotation_uri(x, y, w, h, u.data, s.data); });
             },
             "x"_a, "y"_a, "width"_a, "height"_a, "uri"_a, "style"_a.none() = nb::none(),
             "A link that opens uri.")
        .def("annotation_goto",
             [](Page& p, double x, double y, double w, double h, nb::handle dest, nb::handle style) {
                 Utf8 s = cstr_arg(style, true);
                 // A destination id and an option string have separate overloads in the library.
                 // Unlike in Outline.item there is no case for None, which goes on to cstr_arg and
                 // is not accepted there.
                 if (PyLong_Check(dest.ptr())) {
                     int id = nb::cast<int>(dest);
                     call(*p.st, [&] { p.live().annotation_goto(x, y, w, h, id, s.data); });
                 } else {
                     Utf8 d = cstr_arg(dest);
                     call(*p.st, [&] { p.live().annotation_goto(x, y, w, h, d.data, s.data); });
                 }
             },
             "x"_a, "y"_a, "width"_a, "height"_a, "destination"_a, "style"_a.none() = nb::none(),
             "A link to a destination option string or a destination id.");
}

// Checks a Style and turns it into the library's struct. The result borrows: its fonts point into
// the vector given by the caller, and its strings into s. Both must stay alive and unchanged until
// the layout has been created. The vector is filled by appending, so it should come in empty.
ParagraphStyle style_of(const DocRef& st, const Style& s, std::vector<IFont*>& fonts)
{
    // font_arg refuses a font that was released or belongs to another document than the layout.
    for (const Font& f : s.fonts)
        fonts.push_back(font_arg(st, f));
    ParagraphStyle ps;
    // Taken after the loop, because appending may move the vector's storage and leave an earlier
    // pointer behind.
    ps.fonts = fonts.data();
    ps.font_count = static_cast<unsigned>(fonts.size());
    ps.line_height = s.line_height;
    // The three choices are plain ints from Python and are checked against the first and last
    // enumerator before the casts below. The test relies on the enumerators being consecutive, so
    // a new one at either end means changing the bound here.
    if (s.align < align_left || s.align > align_end || s.direction < paragraph_auto ||
        s.direction > paragraph_rtl || s.line_breaking < line_breaking_greedy ||
        s.line_breaking > line_breaking_total_fit)
        invalid_argument();
    ps.align = static_cast<paragraph_align>(s.align);
    ps.find_installed_fonts = s.find_installed_fonts;
    ps.paragraph_spacing = s.paragraph_spacing;
    ps.first_line_indent = s.first_line_indent;
    ps.padding_top = s.padding_top;
    ps.padding_right = s.padding_right;
    ps.padding_bottom = s.padding_bottom;
    ps.padding_left = s.padding_left;
    // The attribute takes a std::string, which may hold a NUL, but the library gets a C string and
    // would stop there: 'en', a NUL and 'x' would be read as en. So it is refused.
    if (s.hyphenation_language.find('\0') != std::string::npos)
        invalid_argument();
    // An empty string means no hyphenation in Python; to the library that is a null pointer. The
    // pointer goes into s and is good as long as s is not changed.
    ps.hyphenation_language = s.hyphenation_language.empty() ? nullptr : s.hyphenation_language.c_str();
    // Checked again although the role setter goes through cstr_arg, so the rule holds for the
    // style however its role was filled.
    if (s.role.find('\0') != std::string::npos)
        invalid_argument();
    // Empty stands for untagged and becomes null, as with the language.
    ps.role = s.role.empty() ? nullptr : s.role.c_str();
    ps.direction = static_cast<paragraph_direction>(s.direction);
    ps.line_breaking = static_cast<paragraph_line_breaking>(s.line_breaking);
    return ps;
}

// Needs the original Python object besides its bytes, since that tells whether consumed has to be
// counted in characters.
Fit fit_of(nb::handle text, const Utf8& t, const ParagraphFit& f)
{
    return Fit{offset_of(text, t, f.consumed), f.lines, f.height, f.complete};
}

// Binds the paragraph styles, their results and the layouts. The text methods share one shape:
// take the UTF-8 bytes, let the library lay them out, then convert its byte offsets back to the
// units of the argument.
void bind_layout(nb::module_& m)
{
    nb::class_<Style>(m, "ParagraphStyle", "How a paragraph layout sets text.")
        .def(nb::init<>())
        .def("__init__",
             [](Style* s, std::vector<Font> fonts, double line_height, int align, bool find,
                double paragraph_spacing, double first_line_indent, double padding_top,
                double padding_right, double padding_bottom, double padding_left,
                nb::handle hyphenation_language, nb::handle role, int direction, int line_breaking) {
                 // Both strings come in as handles so that None can be told from a str; a null
                 // data then stands for None below.
                 Utf8 lang = cstr_arg(hyphenation_language, true);
                 Utf8 r = cstr_arg(role, true);
                 // nanobind hands over raw memory, so the object is built in place. The values are
                 // matched to the fields of Style by position: swapping two of the double fields
                 // in the struct would still compile and would put a padding where an indent
                 // belongs.
                 new (s) Style{std::move(fonts),    line_height,       align,
                               find,                paragraph_spacing, first_line_indent,
                               padding_top,         padding_right,     padding_bottom,
                               padding_left,        lang.data ? std::string(lang.data, lang.size) : std::string(),
                               r.data ? std::string(r.data, r.size) : std::string(), direction,
                               line_breaking};
             },
             "fonts"_a, "line_height"_a = 0.0, "align"_a = static_cast<int>(align_start),
             "find_installed_fonts"_a = true,
             "paragraph_spacing"_a = 0.0, "first_line_indent"_a = 0.0, "padding_top"_a = 0.0,
             "padding_right"_a = 0.0, "padding_bottom"_a = 0.0, "padding_left"_a = 0.0,
             "hyphenation_language"_a.none() = nb::none(), "role"_a.none() = "P",
             "direction"_a = static_cast<int>(paragraph_auto),
             "line_breaking"_a = static_cast<int>(line_breaking_greedy))
        .def_rw("fonts", &Style::fonts, "Fonts loaded with enc=utf-8, in order of preference.")
        .def_rw("line_height", &Style::line_height, "Baseline to baseline; 0 takes the first font's height.")
        .def_rw("align", &Style::align,
                "align_left, align_right, align_center, align_justified, align_start or align_end.")
        .def_rw("find_installed_fonts", &Style::find_installed_fonts,
                "Ask fontconfig for a font when none of the list has a character.")
        .def_rw("paragraph_spacing", &Style::paragraph_spacing,
                "Extra space above every paragraph of a box but its first.")
        .def_rw("first_line_indent", &Style::first_line_indent,
                "How much further right a paragraph's first line starts.")
        .def_rw("padding_top", &Style::padding_top)
        .def_rw("padding_right", &Style::padding_right)
        .def_rw("padding_bottom", &Style::padding_bottom)
        .def_rw("padding_left", &Style::padding_left)
        .def_rw("hyphenation_language", &Style::hyphenation_language,
                "A language tag ('en-US', 'de', ...) switches on hyphenation; '' none.")
        .def_prop_rw(
            "role", [](const Style& s) { return s.role; },
            [](Style& s, nb::handle role) {
                // The setter takes a handle because None is allowed here; the getter gives back ''
                // for it, as both are stored as an empty string.
                Utf8 r = cstr_arg(role, true);
                // Copied with its size into the style, so nothing refers to the Python object
                // afterwards.
                s.role = r.data ? std::string(r.data, r.size) : std::string();
            },
            nb::for_setter(nb::arg("role").none()),
            "In a tagged document, the structure role of each paragraph draw sets ('P', 'H1' to "
            "'H6' or a mapped role); '' or None tags nothing.")
        .def_rw("direction", &Style::direction,
                "paragraph_auto (from each paragraph's first strong character), paragraph_ltr or "
                "paragraph_rtl.")
        .def_rw("line_breaking", &Style::line_breaking,
                "line_breaking_greedy (each line as full as it goes) or line_breaking_total_fit "
                "(the breaks of the whole paragraph chosen together, for even lines).");

    nb::class_<Fit>(m, "ParagraphFit", "What a box took of the text.")
        .def_ro("consumed", &Fit::consumed,
                "Characters (of a str; bytes of bytes) laid out: the rest starts there.")
        .def_ro("lines", &Fit::lines)
        .def_ro("height", &Fit::height, "From the top of the box to the lowest descender.")
        .def_ro("complete", &Fit::complete, "Whether the whole text was laid out.")
        .def("__repr__", [](const Fit& f) {
            // std::to_string prints six decimals, so a height of 12.5 shows as height=12.500000.
            return "ParagraphFit(consumed=" + std::to_string(f.consumed) + ", lines=" +
                   std::to_string(f.lines) + ", height=" + std::to_string(f.height) +
                   ", complete=" + (f.complete ? "True" : "False") + ")";
        });

    // begin and end index the text given to place(), in characters for a str and in bytes for
    // bytes, so text[begin:end] is right for both.
    nb::class_<Piece>(m, "ParagraphPiece", "One text call of a layout: text[begin:end] at (x, y).")
        .def_ro("font", &Piece::font)
        .def_ro("x", &Piece::x)
        .def_ro("y", &Piece::y)
        .def_ro("begin", &Piece::begin)
        .def_ro("end", &Piece::end)
        .def_ro("hyphen", &Piece::hyphen, "The line ends here with a hyphen, shown after the text.");

    // draw, fit and place release the GIL, as they may run long; line and width keep it. In each,
    // live() is asked inside the call.
    nb::class_<Layout>(m, "ParagraphLayout",
                       "Sets text in boxes (create_paragraph_layout); valid while its document is open.")
        .def("draw",
             [](Layout& l, Canvas& c, double x, double top, double w, double h, nb::handle text) {
                 // t holds the bytes while the layout runs without the GIL, and it is needed again
                 // afterwards to convert the offset.
                 Utf8 t = text_arg(text);
                 // A layout and a canvas of different documents must not meet: the call below
                 // marks just the layout's document as busy. So the states are compared before the
                 // library is involved.
                 if (c.st != l.st)
                     invalid_argument();
                 // Both live() checks are made inside the call, when the document is already
                 // marked, so no other thread can end the page between check and drawing.
                 ParagraphFit f = call_nogil(*l.st, [&] {
                     return l.live().draw(c.live(), x, top, w, h, t.data, t.end());
                 });
                 // Done after the GIL is back, because the conversion looks at the Python text.
                 return fit_of(text, t, f);
             },
             "canvas"_a, "x"_a, "top"_a, "width"_a, "height"_a, "text"_a,
             "Lays out text in the box with top left corner (x, top) and draws the lines that fit.")
        .def("fit",
             [](Layout& l, double w, double h, nb::handle text) {
                 Utf8 t = text_arg(text);
                 // No canvas is involved, so an open page is not asked for here; the document and
                 // the layout are.
                 ParagraphFit f = call_nogil(*l.st, [&] { return l.live().fit(w, h, t.data, t.end()); });
                 return fit_of(text, t, f);
             },
             "width"_a, "height"_a, "text"_a, "The same layout without drawing.")
        .def("place",
             [](Layout& l, double x, double top, double w, double h, nb::handle text) {
                 Utf8 t = text_arg(text);
                 // Filled by the library without the GIL and therefore in the library's own type.
                 // The Python handles are made from it afterwards.
                 std::vector<ParagraphPiece> pieces;
                 ParagraphFit f = call_nogil(*l.st, [&] {
                     return l.live().place(x, top, w, h, t.data, t.end(), pieces);
                 });
                 std::vector<Piece> out;
                 out.reserve(pieces.size());
                 // Each piece's font pointer becomes a Font of this document. Both offsets count
                 // from the start of the whole text, not from the piece: after an e with acute, a
                 // piece with bytes 2 to 5 of plain letters is given as characters 1 to 4.
                 for (const ParagraphPiece& p : pieces)
                     out.push_back(Piece{font_of(l.st, p.font), p.x, p.y, offset_of(text, t, p.begin),
                                         offset_of(text, t, p.end), p.hyphen});
                 // A tuple of two in Python: the fit first, then the list of pieces.
                 return std::make_tuple(fit_of(text, t, f), out);
             },
             "x"_a, "top"_a, "width"_a, "height"_a, "text"_a,
             "The same layout as (fit, pieces): the text calls draw would make.")
        .def("line",
             [](Layout& l, Canvas& c, double x, double y, nb::handle text) {
                 Utf8 t = text_arg(text);
                 // The same test as in draw: the canvas must be of the layout's document.
                 if (c.st != l.st)
                     invalid_argument();
                 // One line is short work, so the GIL is kept. The result is the width, not a
                 // ParagraphFit.
                 return call(*l.st, [&] { return l.live().line(c.live(), x, y, t.data, t.end()); });
             },
             "canvas"_a, "x"_a, "y"_a, "text"_a, "One line at baseline (x, y); returns its width.")
        .def("width",
             [](Layout& l, nb::handle text) {
                 // The text is passed with both ends; no canvas or page is needed to measure it.
                 Utf8 t = text_arg(text);
                 return call(*l.st, [&] { return l.live().width(t.data, t.end()); });
             },
             "text"_a, "The width of text as one line.");

    m.def("create_paragraph_layout",
          [](Document& d, const Style& s) {
              // Must outlive ps, whose font list points into this vector, so it is declared here
              // and handed to style_of to fill.
              std::vector<IFont*> fonts;
              ParagraphStyle ps = style_of(d.st, s, fonts);
              // The box is shared by the state and the handle returned below.
              auto box = std::make_shared<LayoutBox>();
              call(*d.st, [&] { box->layout = create_paragraph_layout(d.st->live(), ps); });
              // Entered after the creation has succeeded, so a style the library refuses leaves no
              // empty box in the list.
              d.st->layouts.push_back(box);
              return Layout{d.st, box};
          },
          "doc"_a, "style"_a, "A paragraph layout for text in style's fonts on pages of doc.");
}

// A document over a file object can be part of a reference cycle (the
// object's methods lead back to the document): the collector sees the
// file object through the document and breaks such a cycle by releasing
// the document.
int document_traverse(PyObject* self, visitproc visit, void* arg)
{
    // An instance of a heap type holds a reference to its type, which Python's collector expects
    // to be reported as well.
    Py_VISIT(Py_TYPE(self));
    // The collector may come by before __init__ has built the C++ part. There is no Document to
    // look into then.
    if (!nb::inst_ready(self))
        return 0;
    Document* d = nb::inst_ptr<Document>(self);
    // Documents written to a file have no stream and hold no Python object to report. A result
    // other than 0 from the visit is passed on, as the protocol asks.
    if (d->st && d->st->stream)
        return d->st->stream->traverse(visit, arg);
    return 0;
}

// Called by the collector when the document is part of a cycle it has found to be garbage. Closing
// the document is what gives up the file object and so breaks the cycle.
int document_clear(PyObject* self)
{
    Document* d = nb::inst_ptr<Document>(self);
    // A document in use is left alone, since closing it would take it away under the running call.
    // One that was never given a state is skipped too.
    if (d->st && !d->st->busy.load())
        d->st->close(false);
    return 0;
}

// Handed to nanobind with the Document class, which makes the type take part in garbage
// collection. The entry of zeros ends the list.
PyType_Slot document_slots[] = {{Py_tp_traverse, reinterpret_cast<void*>(document_traverse)},
                                {Py_tp_clear, reinterpret_cast<void*>(document_clear)},
                                {0, nullptr}};

// Held as Python gave it; kind, align and the separator are checked in create_table_layout. The
// constructor fills the fields by position, so their order is tied to it.
struct Column {
    int kind = column_relative;
    double width = 1;
    int align = align_left;
    bool decimal = false;
    // A string because Python has no type for one character. create_table_layout asks that it is
    // exactly one byte long.
    std::string decimal_separator = ".";
};

using Rgb = std::tuple<double, double, double>;

// Without a colour the default TableColor is returned, which the library reads as unset. Used for
// the rules and fills of a table and for cells and their borders.
TableColor color_of(const std::optional<Rgb>& c)
{
    TableColor out;
    // Red alone is tested, because a negative red is how the C++ side marks a missing colour:
    // (-0.1, 0, 0) would silently count as none. The test is put as not (red >= 0) so that a NaN,
    // which fails every comparison, is refused too.
    if (c) {
        out.red = std::get<0>(*c);
        out.green = std::get<1>(*c);
        out.blue = std::get<2>(*c);
        // Unset is the C++ API's negative red; from Python it is None.
        if (!(out.red >= 0))
            invalid_argument();
    }
    return out;
}

// One side of a cell's border: width (negative: the table's rule) and
// colour (None: the canvas's stroking colour).
struct Border {
    // The default is negative, so a border that was not given follows the table's own rule.
    double width = -1;
    std::optional<Rgb> color;
};

// A cell with more than text and a fill: spans, an image, a colour fill,
// borders. Its fields are read when a call lays the row out.
struct Cell {
    // Any Python object can be stored here, as for image and image_alt; the type is checked when
    // Rows reads the cell. The reference keeps the object alive as long as the cell.
    nb::object text = nb::none();
    // Negative by default, which stands for no gray fill.
    double fill = -1;
    // Wider than the library's type so that a negative or huge span is stored as it is and then
    // refused by span_of.
    long long column_span = 1, row_span = 1;
    nb::object image = nb::none();
    double image_height = 0;
    nb::object image_alt = nb::none();
    std::optional<Rgb> fill_color;
    Border border_top, border_right, border_bottom, border_left;
};

// The defaults here are the ones Python sees: the constructor takes the columns and text styles
// and leaves the rest to attributes. Values are checked when create_table_layout reads them.
struct TStyle {
    std::vector<Column> columns;
    Style text;
    // Without a value the layout is given no header style of its own, and the header rows take the
    // one in text.
    std::optional<Style> header_text;
    double padding_top = 2, padding_right = 4, padding_bottom = 3, padding_left = 4;
    double row_rule = 0.5, column_rule = 0.5, frame = 0.5, header_rule = 1;
    double header_fill = 0.85, stripe_fill = -1;
    std::optional<Rgb> row_rule_color, column_rule_color, frame_color, header_rule_color;
    std::optional<Rgb> header_fill_color, stripe_fill_color;
    bool split_rows = false;
    // Kept apart from an empty string: without a value the library's default for the marker stays
    // as it is.
    std::optional<std::string> continued;
};

// The table counterpart of Layout, with the same shared box and the same checks.
struct TLayout {
    DocRef st;
    std::shared_ptr<TableBox> box;
    ITableLayout& live() const
    {
        // Asked first, so a closed document is reported before the box is looked into.
        st->live();
        // The box may be empty while this handle still exists, so it is tested on each use.
        if (!box->layout)
            invalid_operation();
        return *box->layout;
    }
};

// Rows from Python: a sequence of rows, each a sequence of cells; a cell is
// str, bytes, None (empty) or a (text, fill) pair. The texts stay alive in
// keep while the layout reads them.
struct Rows {
    // Three levels that point downwards: rows point into cells, cells point into the texts held by
    // keep. They are valid as long as this object stays where it is, so a Rows is built as a
    // local, used for one library call and not copied. Building one touches Python objects and
    // needs the GIL; reading it does not.
    std::vector<TableRow> rows;
    std::vector<std::vector<TableCell>> cells;
    std::vector<Utf8> keep;

    // st: the document images of cells must belong to (null: no images).
    explicit Rows(nb::handle h, const DocRef* st = nullptr) : st_(st)
    {
        // None means no rows: data() is then null and size() 0. This is how a table without header
        // rows is passed.
        if (h.is_none())
            return;
        // A list or tuple is used as it is; another iterable is read into a new list that seq
        // owns. The items fetched from it below are borrowed from seq.
        nb::object seq = nb::steal(PySequence_Fast(h.ptr(), "rows must be a sequence of rows"));
        if (!seq.is_valid())
            throw nb::python_error();
        // Read once and used for both the size of cells and the loop.
        Py_ssize_t n = PySequence_Fast_GET_SIZE(seq.ptr());
        // Keeps the number of rows well inside an unsigned, so the cast in size() cannot cut it.
        if (n > 0xFFFFFFF)
            invalid_argument();
        // Sized in one step, so the reference to a row's vector taken in the loop stays good while
        // the row is filled.
        cells.resize(static_cast<std::size_t>(n));
        for (Py_ssize_t r = 0; r < n; ++r) {
            // Each row may be any iterable as well. For a new list, row is its owner and lets it
            // go at the end of the pass.
            nb::object row = nb::steal(PySequence_Fast(PySequence_Fast_GET_ITEM(seq.ptr(), r),
                                                       "a row must be a sequence of cells"));
            if (!row.is_valid())
                throw nb::python_error();
            Py_ssize_t m = PySequence_Fast_GET_SIZE(row.ptr());
            auto& out = cells[static_cast<std::size_t>(r)];
            // The cells are built one after another, and the first bad one throws. The members
            // made so far are cleaned up by their destructors, and no library call has been made.
            for (Py_ssize_t c = 0; c < m; ++c)
                out.push_back(cell(PySequence_Fast_GET_ITEM(row.ptr(), c)));
        }
        // Done in a second pass because a row's data() is final only when its last cell has been
        // added; a pointer taken earlier could be left behind when the vector grows.
        for (auto& row : cells)
            rows.push_back(TableRow{row.data(), static_cast<unsigned>(row.size())});
    }

    // Sorts out the four kinds of cell. A TableCell goes to rich(), a tuple is split into text and
    // fill, None stays empty, and the rest has to be a str or bytes for text_arg.
    TableCell cell(PyObject* o)
    {
        TableCell c;
        nb::handle text(o);
        // Looked at before the tuple is unpacked, so a TableCell is recognised as a cell of its
        // own and not as the text of a pair.
        if (nb::isinstance<Cell>(text))
            return rich(nb::cast<const Cell&>(text));
        if (PyTuple_Check(o)) {
            // Without this a tuple of another length would be read past its end or lose members.
            // The message names the one form that is allowed.
            if (PyTuple_GET_SIZE(o) != 2)
                throw nb::type_error("a cell with a fill is a (text, fill) pair");
            // From here on text is the first member of the pair, which may itself be None: (None,
            // 0.9) is an empty cell with a fill.
            text = PyTuple_GET_ITEM(o, 0);
            c.fill = number_arg(PyTuple_GET_ITEM(o, 1));
        }
        // None leaves begin and end at their defaults, so the cell has no text but keeps the fill.
        if (!text.is_none()) {
            // The pointers are taken from the stored entry. They lead to the text's bytes and not
            // into keep, so they hold when keep grows and moves its entries.
            keep.push_back(text_arg(text));
            c.begin = keep.back().data;
            c.end = keep.back().end();
        }
        return c;
    }
    // Null for no rows, in step with a size of 0.
    const TableRow* data() const { return rows.empty() ? nullptr : rows.data(); }
    unsigned size() const { return static_cast<unsigned>(rows.size()); }

private:
    // Refuses what a cast would wrap: -1 would become 4294967295 columns. 0 passes here and is
    // left to the library to judge.
    static unsigned span_of(long long v)
    {
        if (v < 0 || v > 0xFFFFFFF)
            invalid_argument();
        return static_cast<unsigned>(v);
    }
    // The width goes over as it is, negative included; the colour is checked by color_of.
    static TableBorder border_of(const Border& b)
    {
        return TableBorder{b.width, color_of(b.color)};
    }
    // Reads a TableCell at the moment of the layout call, so changes made to it after it was put
    // in a list still count. The checks its attributes were spared are made here.
    TableCell rich(const Cell& in)
    {
        TableCell c;
        // The same as in cell(): text that is None leaves the pointers at their defaults.
        if (!in.text.is_none()) {
            keep.push_back(text_arg(in.text));
            c.begin = keep.back().data;
            c.end = keep.back().end();
        }
        c.fill = in.fill;
        c.column_span = span_of(in.column_span);
        c.row_span = span_of(in.row_span);
        if (!in.image.is_none()) {
            // Without a document to compare with, images are not accepted at all. An object that
            // is not an Image is a TypeError; an Image of another document fails in image_arg on
            // the next step.
            if (!st_ || !nb::isinstance<Image>(in.image))
                throw nb::type_error("a cell's image is an Image of the table's document");
            c.image = image_arg(*st_, nb::cast<const Image&>(in.image));
        }
        c.image_height = in.image_height;
        // The library's cell has just a start pointer for this text, so it must be nul-terminated:
        // hence cstr_arg here and text_arg for the cell's own text. The entry in keep holds it
        // until the layout is done.
        if (!in.image_alt.is_none()) {
            keep.push_back(cstr_arg(in.image_alt));
            c.image_alt = keep.back().data;
        }
        // The gray fill and the colour are both handed over; neither replaces the other here.
        c.fill_color = color_of(in.fill_color);
        c.border_top = border_of(in.border_top);
        c.border_right = border_of(in.border_right);
        c.border_bottom = border_of(in.border_bottom);
        c.border_left = border_of(in.border_left);
        return c;
    }
    // Points at the caller's DocRef and does not own it. The bindings pass the one inside the
    // TableLayout, which outlives the Rows built for a call.
    const DocRef* st_;
};

// The library's TableFit for Python, with the resume offsets in a vector of its own.
struct TFit {
    unsigned rows;
    double height;
    bool complete;
    bool split;
    std::vector<std::size_t> resume;
};

// The library gives resume as a pointer and a count; the numbers are copied so that the Python
// object does not depend on the library's storage. They stay in bytes of UTF-8, unlike
// ParagraphFit.consumed, because they are meant to be passed back to the next draw or fit
// unchanged.
TFit fit_of(const TableFit& f)
{
    return TFit{f.rows, f.height, f.complete, f.split,
                std::vector<std::size_t>(f.resume, f.resume + f.resume_count)};
}

// Binds columns, styles, cells and results, then the layout that uses them, and last the two
// module functions. The value classes store what they are given; Rows and create_table_layout do
// the checking.
void bind_table(nb::module_& m)
{
    nb::class_<Column>(m, "TableColumn", "A column: how its width is given and how its cells are aligned.")
        .def("__init__",
             [](Column* c, int kind, double width, int align, bool decimal, std::string sep) {
                 // Built in place in memory from nanobind, with the values matched to the fields
                 // by position.
                 new (c) Column{kind, width, align, decimal, std::move(sep)};
             },
             "kind"_a = static_cast<int>(column_relative), "width"_a = 1.0, "align"_a = 0,
             "decimal"_a = false, "decimal_separator"_a = ".")
        .def_rw("kind", &Column::kind, "column_fixed, column_relative or column_content.")
        .def_rw("width", &Column::width, "Points (fixed), a share (relative) or the least width (content).")
        .def_rw("align", &Column::align)
        .def_rw("decimal", &Column::decimal, "Figures aligned on their decimal separator.")
        .def_rw("decimal_separator", &Column::decimal_separator);

    nb::class_<TStyle>(m, "TableStyle", "Columns, text styles, padding, rules and fills of a table layout.")
        .def("__init__",
             [](TStyle* t, std::vector<Column> columns, const Style& text, std::optional<Style> header_text) {
                 // Builds the object with the defaults of the struct first, then sets the three
                 // constructor arguments. Paddings, rules and fills are changed through the
                 // attributes below.
                 new (t) TStyle{};
                 t->columns = std::move(columns);
                 t->text = text;
                 t->header_text = std::move(header_text);
             },
             "columns"_a, "text"_a, "header_text"_a.none() = nb::none())
        .def_rw("columns", &TStyle::columns)
        .def_rw("text", &TStyle::text, "The body cells' text style.")
        .def_rw("header_text", &TStyle::header_text, "The header rows' text style; None takes text.")
        .def_rw("padding_top", &TStyle::padding_top)
        .def_rw("padding_right", &TStyle::padding_right)
        .def_rw("padding_bottom", &TStyle::padding_bottom)
        .def_rw("padding_left", &TStyle::padding_left)
        .def_rw("row_rule", &TStyle::row_rule)
        .def_rw("column_rule", &TStyle::column_rule)
        .def_rw("frame", &TStyle::frame)
        .def_rw("header_rule", &TStyle::header_rule)
        .def_rw("header_fill", &TStyle::header_fill, "Gray fill of the header rows; negative: none.")
        .def_rw("stripe_fill", &TStyle::stripe_fill, "Gray fill of every second body row; negative: none.")
        .def_rw("row_rule_color", &TStyle::row_rule_color, "(r, g, b) of the rules between rows; None: the canvas's.")
        .def_rw("column_rule_color", &TStyle::column_rule_color)
        .def_rw("frame_color", &TStyle::frame_color)
        .def_rw("header_rule_color", &TStyle::header_rule_color)
        .def_rw("header_fill_color", &TStyle::header_fill_color, "(r, g, b) fill of the header rows; wins over header_fill.")
        .def_rw("stripe_fill_color", &TStyle::stripe_fill_color)
        .def_rw("split_rows", &TStyle::split_rows, "Whether a body row may split across boxes (draw and fit take resume=).")
        .def_rw("continued", &TStyle::continued, "With split_rows: a marker drawn at the bottom of a split row's part.");

    nb::class_<Border>(m, "TableBorder", "One side of a cell's border: width (negative: the table's rule) and colour.")
        .def("__init__",
             [](Border* b, double width, std::optional<Rgb> color) { new (b) Border{width, color}; },
             "width"_a = -1.0, "color"_a.none() = nb::none())
        .def_rw("width", &Border::width)
        .def_rw("color", &Border::color, "(r, g, b) in [0, 1]; None: the canvas's stroking colour.");

    nb::class_<Cell>(m, "TableCell",
                     "A cell with spans, an image, a colour fill or borders; plain cells are str, bytes, "
                     "None or (text, gray fill).")
        .def("__init__",
             [](Cell* c, nb::object text, double fill, long long column_span, long long row_span,
                nb::object image, double image_height, nb::object image_alt,
                std::optional<Rgb> fill_color, std::optional<Border> top, std::optional<Border> right,
                std::optional<Border> bottom, std::optional<Border> left) {
                 // As in TableStyle, the object must exist with its defaults before the members
                 // can be assigned; this memory holds no Cell before it.
                 new (c) Cell{};
                 c->text = std::move(text);
                 c->fill = fill;
                 c->column_span = column_span;
                 c->row_span = row_span;
                 c->image = std::move(image);
                 c->image_height = image_height;
                 c->image_alt = std::move(image_alt);
                 c->fill_color = fill_color;
                 // A side left as None becomes a default Border with width -1, which stands for
                 // the table's own rule. The attributes themselves are therefore plain TableBorder
                 // objects and not None.
                 c->border_top = top.value_or(Border{});
                 c->border_right = right.value_or(Border{});
                 c->border_bottom = bottom.value_or(Border{});
                 c->border_left = left.value_or(Border{});
             },
             "text"_a.none() = nb::none(), "fill"_a = -1.0, "column_span"_a = 1, "row_span"_a = 1,
             "image"_a.none() = nb::none(), "image_height"_a = 0.0, "image_alt"_a.none() = nb::none(),
             "fill_color"_a.none() = nb::none(), "border_top"_a.none() = nb::none(),
             "border_right"_a.none() = nb::none(), "border_bottom"_a.none() = nb::none(),
             "border_left"_a.none() = nb::none())
        .def_rw("text", &Cell::text, "str, bytes or None.")
        .def_rw("fill", &Cell::fill)
        .def_rw("column_span", &Cell::column_span)
        .def_rw("row_span", &Cell::row_span)
        .def_rw("image", &Cell::image, "An Image of the document, or None.")
        .def_rw("image_height", &Cell::image_height)
        .def_rw("image_alt", &Cell::image_alt, "The image's alternative text (a Figure in tagged documents).")
        .def_rw("fill_color", &Cell::fill_color)
        .def_rw("border_top", &Cell::border_top)
        .def_rw("border_right", &Cell::border_right)
        .def_rw("border_bottom", &Cell::border_bottom)
        .def_rw("border_left", &Cell::border_left);

    nb::class_<TFit>(m, "TableFit", "What a box took of the rows.")
        .def_ro("rows", &TFit::rows, "Body rows set; the next box goes on with the row after them.")
        .def_ro("height", &TFit::height)
        .def_ro("complete", &TFit::complete)
        .def_ro("split", &TFit::split, "The row after the rows set was begun; pass resume to the next call.")
        .def_ro("resume", &TFit::resume, "Where each cell of the split row goes on (bytes of its UTF-8 text).")
        .def("__repr__", [](const TFit& f) {
            // Leaves out the resume offsets; heights show six decimals as in ParagraphFit.
            return "TableFit(rows=" + std::to_string(f.rows) + ", height=" + std::to_string(f.height) +
                   ", complete=" + (f.complete ? "True" : "False") +
                   ", split=" + (f.split ? "True" : "False") + ")";
        });

    // draw, fit and column_widths read header and rows into C++ structures while the GIL is held,
    // then run the library without it. The Rows objects are locals of the lambda and so outlive
    // the call that reads them.
    nb::class_<TLayout>(m, "TableLayout",
                        "Sets tables in boxes (create_table_layout); valid while its document is open. "
                        "Rows are sequences of cells: str, bytes, None or (text, gray fill).")
        .def("draw",
             [](TLayout& l, Canvas& c, double x, double top, double w, double h, nb::handle header,
                nb::handle rows, std::optional<std::vector<std::size_t>> resume) {
                 // Both get the layout's document, so images in cells are checked against it. None
                 // for either gives an empty set of rows.
                 Rows hr(header, &l.st), br(rows, &l.st);
                 // The canvas must be of the same document as the layout, for the same reason as
                 // in ParagraphLayout.draw.
                 if (c.st != l.st)
                     invalid_argument();
                 // No resume and an empty list come to the same: a length of 0, which starts
                 // rows[0] from its beginning.
                 const std::vector<std::size_t> at = resume.value_or(std::vector<std::size_t>());
                 // Bounded so that the cast to unsigned below keeps the length.
                 if (at.size() > 0xFFFFFFF)
                     invalid_argument();
                 // Just C++ data is touched inside: the canvas and layout pointers, the rows and
                 // the offsets, all prepared above.
                 TableFit f = call_nogil(*l.st, [&] {
                     return l.live().draw_from(c.live(), x, top, w, h, hr.data(), hr.size(), br.data(),
                                               br.size(), at.data(), static_cast<unsigned>(at.size()));
                 });
                 return fit_of(f);
             },
             "canvas"_a, "x"_a, "top"_a, "width"_a, "height"_a, "header"_a.none(), "rows"_a.none(),
             "resume"_a.none() = nb::none(),
             "Sets the header rows and as many rows as fit in the box with top left corner (x, top); "
             "resume: the TableFit.resume of the box that split rows[0].")
        .def("fit",
             [](TLayout& l, double w, double h, nb::handle header, nb::handle rows,
                std::optional<std::vector<std::size_t>> resume) {
                 // Built as in draw, so that the same header and rows lead to the same result in
                 // both.
                 Rows hr(header, &l.st), br(rows, &l.st);
                 const std::vector<std::size_t> at = resume.value_or(std::vector<std::size_t>());
                 if (at.size() > 0xFFFFFFF)
                     invalid_argument();
                 // Takes no canvas, so the page state is not looked at.
                 TableFit f = call_nogil(*l.st, [&] {
                     return l.live().fit_from(w, h, hr.data(), hr.size(), br.data(), br.size(), at.data(),
                                              static_cast<unsigned>(at.size()));
                 });
                 return fit_of(f);
             },
             "width"_a, "height"_a, "header"_a.none(), "rows"_a.none(), "resume"_a.none() = nb::none(),
             "The same layout without drawing.")
        .def("column_widths",
             [](TLayout& l, double w, nb::handle header, nb::handle rows) {
                 Rows hr(header, &l.st), br(rows, &l.st);
                 // The library writes the widths into this vector through a bare pointer, so it
                 // has to have its full size before the call.
                 std::vector<double> out;
                 call_nogil(*l.st, [&] {
                     // The number of columns was noted in the box when the layout was created, as
                     // the library is not told how long the array is.
                     out.resize(l.box->columns);
                     l.live().column_widths(w, hr.data(), hr.size(), br.data(), br.size(), out.data());
                 });
                 return out;
             },
             "width"_a, "header"_a.none(), "rows"_a.none(), "The columns' widths at this table width.");

    // Translates a TableStyle into the library's struct and creates the layout from it. The struct
    // borrows from locals of this function and from t, so these must live until the creation is
    // over.
    m.def("create_table_layout",
          [](Document& d, const TStyle& t) {
              // Filled completely before ts takes a pointer into it, as adding a column may move
              // the storage.
              std::vector<TableColumn> cols;
              for (const Column& c : t.columns) {
                  TableColumn tc;
                  // Kind and align are ints from Python and are checked before the casts. The
                  // separator is handed over as one char, so it must be one byte: a comma passes,
                  // while a middle dot, two bytes in UTF-8, is refused, and so is an empty string.
                  if (c.kind < column_fixed || c.kind > column_content || c.align < align_left ||
                      c.align > align_end || c.decimal_separator.size() != 1)
                      invalid_argument();
                  tc.kind = static_cast<table_column_width>(c.kind);
                  tc.width = c.width;
                  tc.align = static_cast<paragraph_align>(c.align);
                  tc.decimal = c.decimal;
                  tc.decimal_separator = c.decimal_separator[0];
                  cols.push_back(tc);
              }
              // One vector each for body and header, because both style structs point into theirs
              // at the same time.
              std::vector<IFont*> fonts, header_fonts;
              TableStyle ts;
              ts.columns = cols.empty() ? nullptr : cols.data();
              ts.column_count = static_cast<unsigned>(cols.size());
              ts.text = style_of(d.st, t.text, fonts);
              // Declared outside the branch because ts keeps a pointer to it; inside, it would be
              // gone before the layout is created.
              ParagraphStyle header;
              // Without a header style the pointer in ts keeps its default.
              if (t.header_text) {
                  header = style_of(d.st, *t.header_text, header_fonts);
                  ts.header_text = &header;
              }
              ts.padding_top = t.padding_top;
              ts.padding_right = t.padding_right;
              ts.padding_bottom = t.padding_bottom;
              ts.padding_left = t.padding_left;
              ts.row_rule = t.row_rule;
              ts.column_rule = t.column_rule;
              ts.frame = t.frame;
              ts.header_rule = t.header_rule;
              ts.header_fill = t.header_fill;
              ts.stripe_fill = t.stripe_fill;
              // These may throw for a colour with a negative red. No layout exists yet at this
              // point, so nothing has to be undone.
              ts.row_rule_color = color_of(t.row_rule_color);
              ts.column_rule_color = color_of(t.column_rule_color);
              ts.frame_color = color_of(t.frame_color);
              ts.header_rule_color = color_of(t.header_rule_color);
              ts.header_fill_color = color_of(t.header_fill_color);
              ts.stripe_fill_color = color_of(t.stripe_fill_color);
              ts.split_rows = t.split_rows;
              if (t.continued) {
                  // A NUL inside would cut the marker short.
                  if (t.continued->find('\0') != std::string::npos)
                      invalid_argument();
                  // Points into the Python style object, which the caller holds during this
                  // function.
                  ts.continued = t.continued->c_str();
              }
              auto box = std::make_shared<TableBox>();
              // Kept for column_widths, which has to know how much room to give the library.
              box->columns = cols.size();
              call(*d.st, [&] { box->layout = create_table_layout(d.st->live(), ts); });
              // As for paragraph layouts, a box enters the state's list after its layout has been
              // created.
              d.st->tables.push_back(box);
              return TLayout{d.st, box};
          },
          "doc"_a, "style"_a, "A table layout for pages of doc.");

    m.def("draw_image_in_box",
          [](Canvas& c, const Image& i, double x, double y, double w, double h, int mode, double ax,
             double ay) {
              // Checked before the cast to the enum, so the library is not given a mode outside
              // the two.
              if (mode != image_box_fit && mode != image_box_fill)
                  invalid_argument();
              call(*c.st, [&] {
                  // The canvas and the image are both checked inside the call. The image must be
                  // of the canvas's document.
                  draw_image_in_box(c.live(), image_arg(c.st, i), x, y, w, h,
                                    static_cast<image_box_mode>(mode), ax, ay);
              });
          },
          "canvas"_a, "image"_a, "x"_a, "y"_a, "width"_a, "height"_a, "mode"_a = 0, "align_x"_a = 0.5,
          "align_y"_a = 0.5,
          "Draws image into the box at (x, y), width by height: image_box_fit (all of it) or "
          "image_box_fill (the box covered, the rest clipped), placed by align_x and align_y.");
}

// Binds profiles, the document class and the functions that create one. The document's methods
// keep the page marks in the state up to date, which the live() of Page and Canvas rely on:
// whatever opens or ends a page has to change page_open and page_generation here.
void bind_document(nb::module_& m)
{
    nb::class_<Profile>(m, "Profile",
                        "Options that steer a document. Profile() is empty; Profile({'key': "
                        "value}) sets each (values converted with str, booleans as 1 and 0).")
        .def("__init__",
             [](Profile* self, nb::handle options) {
                 // None is handled here because profile_of answers it with a null pointer, while a
                 // Profile object needs a real, empty profile.
                 profile_ptr p = options.is_none() ? create_profile() : profile_of(options);
                 new (self) Profile{p, std::make_shared<std::atomic<int>>(0)};
             },
             "options"_a.none() = nb::none())
        .def("set",
             [](Profile& p, nb::handle key, nb::handle value) {
                 // A value of None is passed on as null. Both conversions come before the test
                 // below, so that nothing else runs between the test and the change.
                 Utf8 k = cstr_arg(key), v = cstr_arg(value, true);
                 // Holds because both sides have the GIL at the decisive moment: create_file_py
                 // raises the counter before it gives the GIL up, and set() tests and changes
                 // without giving it up in between.
                 if (p.readers->load() != 0)
                     invalid_operation();  // another thread creates a document from it
                 p.p->set(k.data, v.data);
             },
             "key"_a, "value"_a.none(),
             "Sets an option; raises InvalidValueError for an unknown key, "
             "InvalidOperationError while another thread creates a document from the profile.")
        .def("save_to_file",
             [](Profile& p, nb::handle path) {
                 Utf8 n = path_arg(path);
                 p.p->save_to_file(n.data);
             },
             "path"_a, "Writes every registered option, one key=value line each.");
    m.def("create_profile", [] { return Profile{create_profile(), std::make_shared<std::atomic<int>>(0)}; },
          "An empty profile.");
    m.def("create_profile_from_string",
          [](nb::handle text) {
              // None is allowed and reaches the library as a null pointer.
              Utf8 t = cstr_arg(text, true);
              return Profile{create_profile_from_string(t.data), std::make_shared<std::atomic<int>>(0)};
          },
          "text"_a.none(), "A profile of key = value lines.");
    m.def("create_profile_from_file",
          [](nb::handle path) {
              // n keeps the encoded path until the file has been read.
              Utf8 n = path_arg(path);
              return Profile{create_profile_from_file(n.data), std::make_shared<std::atomic<int>>(0)};
          },
          "path"_a, "A profile read from a file of key = value lines.");

    // The slots make this type visible to the garbage collector; see document_traverse for the
    // cycle they are for.
    nb::class_<Document>(m, "Document", nb::type_slots(document_slots),
                         "A PDF document being written (create_file, create_stream). Use it "
                         "in a with block: leaving the block finalizes the document, or, when "
                         "an exception leaves it, releases it unfinished. close() releases it; "
                         "every handle it gave out is invalid afterwards.")
        .def("__enter__", [](nb::handle self) { return nb::borrow(self); })
        .def("__exit__",
             [](Document& d, nb::handle type, nb::handle, nb::handle) {
                 // The end of a with block has four ways: the document is busy in another thread,
                 // an exception is leaving, it still has to be finalized, or it is finalized or
                 // closed already. The result is false each time, which tells Python not to
                 // swallow the exception.
                 DocState& s = *d.st;
                 // Tested by hand instead of through a Call, because an exception that is already
                 // on its way must not be replaced by a complaint about the busy document. Without
                 // one, the complaint is raised.
                 if (s.busy.load()) {
                     // Another thread is inside the document: it goes when
                     // its last handle does.
                     if (type.is_none())
                         invalid_operation();
                     return false;
                 }
                 // An unfinished document is not finalized when the block fails; it is released as
                 // it stands and the block's exception goes on.
                 if (!type.is_none()) {
                     s.close(true);
                     return false;
                 }
                 // Skipped if the block already closed the document or called finalize_doc itself,
                 // so neither is done twice.
                 if (s.doc && !s.finalized) {
                     try {
                         // Finalizing writes the rest of the output and may take long, hence
                         // without the GIL.
                         call_nogil(s, [&] { s.doc->finalize_doc(); });
                     } catch (...) {
                         // A failed finalize still releases the document, and the error that
                         // caused it is the one raised. Without this the document would stay open
                         // after the with block.
                         s.close(true);
                         throw;
                     }
                     // Set before close(false) below, which tells a finalized document from one
                     // that was given up.
                     s.finalized = true;
                 }
                 s.close(false);
                 return false;
             },
             "exc_type"_a.none(), "exc"_a.none(), "traceback"_a.none())
        .def("close",
             [](Document& d) {
                 // Takes the document as a call of its own, so closing is subject to the same rule
                 // as other calls while another thread is inside. done() comes last, so a warning
                 // about the unfinished document can be turned into an error after the release.
                 Call c(*d.st);
                 d.st->close(false);
                 c.done();
             },
             "Releases the document (warning 10220 when it was never finalized).")
        .def_prop_ro("closed", [](Document& d) { return !d.st->doc; })
        .def("page_start",
             [](Document& d, double w, double h) {
                 // If the library refuses the page, the exception leaves here and the marks below
                 // stay as they were.
                 call(*d.st, [&] { d.st->live().page_start(w, h); });
                 d.st->page_open = true;
                 // Raised on the start as well as on the end of a page, so that handles of
                 // different pages hold different numbers.
                 ++d.st->page_generation;
             },
             "width"_a, "height"_a, "Opens a new page of width x height points.")
        .def("page_end",
             [](Document& d) {
                 DocState& s = *d.st;
                 // Fetched before the call, so a closed document is reported straight away, and
                 // used again in the handler below.
                 IDocument& doc = s.live();
                 try {
                     // The page's content is written at this point, possibly into a Python file
                     // object, so the GIL is released and taken back by the stream for each block.
                     call_nogil(s, [&] { doc.page_end(); });
                 } catch (...) {
                     // A page whose writing failed may have ended all the same:
                     // its canvas is gone then.
                     bool open = true;
                     // page() is asked for its exception alone: it throws when no page is open.
                     // That tells whether the failed page_end has ended the page all the same.
                     try {
                         doc.page();
                     } catch (const exception&) {
                         open = false;
                     }
                     if (!open) {
                         // The marks follow what the library did, so canvases of a page that is
                         // gone are refused from now on. If the page is still open, they stay and
                         // its handles remain usable.
                         s.page_open = false;
                         ++s.page_generation;
                     }
                     // Passes on the first exception, the one from page_end, and not the one
                     // caught while probing.
                     throw;
                 }
                 // The normal way: from here on the live() of Page and Canvas refuses the handles
                 // of this page.
                 s.page_open = false;
                 ++s.page_generation;
             },
             "Ends the open page; its content is written now.")
        .def("finalize_doc",
             [](Document& d) {
                 DocState& s = *d.st;
                 IDocument& doc = s.live();
                 // If this throws, finalized stays false and the marks are not touched.
                 call_nogil(s, [&] { doc.finalize_doc(); });
                 s.finalized = true;
                 // No page is open after the end of the document, so page handles and page
                 // canvases are retired in the same way as in page_end.
                 s.page_open = false;
                 ++s.page_generation;
             },
             "Writes what waits for the end and closes the output.")
        .def("page",
             [](Document& d) {
                 return call(*d.st, [&] {
                     // Called for its check alone: it throws when no page is open. The handle made
                     // below stores the generation instead of a pointer.
                     d.st->live().page();
                     return Page{{d.st}, d.st->page_generation};
                 });
             },
             "The open page.")
        .def("page_number",
             [](Document& d) {
                 return call(*d.st, [&] {
                     // Asks for the document itself and not through live(), so the number can be
                     // read as long as the document has not been released. version below does the
                     // same.
                     if (!d.st->doc)
                         invalid_operation();
                     return d.st->doc->page_number();
                 });
             },
             "The number of ended pages; while a page is open, its 0-based index.")
        .def("version",
             [](Document& d) {
                 return call(*d.st, [&] {
                     if (!d.st->doc)
                         invalid_operation();
                     return d.st->doc->version();
                 });
             },
             "The PDF minor version written (2..6).")
        .def("canvas_create",
             [](Document& d) {
                 // The last member marks the canvas as free, so the generation of 0 is not
                 // compared with anything and page changes leave it valid.
                 return call(*d.st, [&] { return Canvas{{d.st}, &d.st->live().canvas_create(), 0, true}; });
             },
             "A canvas bound to no page, for the cell of a tiling pattern.")
        .def("outline",
             [](Document& d) { return call(*d.st, [&] { return Outline{{d.st}, &d.st->live().outline()}; }); },
             "The outline (bookmarks).")
        .def("destination_define",
             [](Document& d, nb::handle spec) {
                 Utf8 s = cstr_arg(spec);
                 // A small entry in the document's tables, so the GIL is kept, as for the other
                 // destination and function methods.
                 return call(*d.st, [&] { return d.st->live().destination_define(s.data); });
             },
             "spec"_a, "A destination (mode, page, coordinates); returns its id.")
        .def("destination_reserve",
             [](Document& d) { return call(*d.st, [&] { return d.st->live().destination_reserve(); }); },
             "A destination id to be defined later.")
        .def("destination_define_reserved",
             [](Document& d, int id, nb::handle spec) {
                 Utf8 s = cstr_arg(spec);
                 call(*d.st, [&] { d.st->live().destination_define_reserved(id, s.data); });
             },
             "id"_a, "spec"_a)
        .def("color_space_load",
             [](Document& d, nb::handle spec) {
                 Utf8 s = cstr_arg(spec);
                 // May have to read a file for the color space, so it runs without the GIL. s
                 // holds the option string meanwhile.
                 return call_nogil(*d.st, [&] { return d.st->live().color_space_load(s.data); });
             },
             "spec"_a, "A color space handle.")
        .def("function_2_load",
             [](Document& d, nb::handle spec) {
                 Utf8 s = cstr_arg(spec);
                 return call(*d.st, [&] { return d.st->live().function_2_load(s.data); });
             },
             "spec"_a)
        .def("function_3_load",
             [](Document& d, nb::handle spec, nb::handle functions) {
                 Utf8 s = cstr_arg(spec);
                 // The handles are copied into a vector, which the library reads during the call.
                 std::vector<int> f = ints_arg(functions);
                 return call(*d.st, [&] {
                     return d.st->live().function_3_load(s.data, f.data(), static_cast<unsigned>(f.size()));
                 });
             },
             "spec"_a, "functions"_a)
        .def("function_4_load",
             [](Document& d, nb::handle spec) {
                 Utf8 s = cstr_arg(spec);
                 return call(*d.st, [&] { return d.st->live().function_4_load(s.data); });
             },
             "spec"_a)
        .def("shading_pattern_load",
             [](Document& d, nb::handle spec, int cs, nb::handle functions) {
                 Utf8 s = cstr_arg(spec);
                 // One function handle and a sequence of them are separate overloads in the
                 // library. The int is tested first, as it cannot be read as a sequence.
                 if (PyLong_Check(functions.ptr())) {
                     int f = nb::cast<int>(functions);
                     return call(*d.st, [&] { return d.st->live().shading_pattern_load(s.data, cs, f); });
                 }
                 std::vector<int> f = ints_arg(functions);
                 return call(*d.st, [&] {
                     return d.st->live().shading_pattern_load(s.data, cs, f.data(),
                                                              static_cast<unsigned>(f.size()));
                 });
             },
             "spec"_a, "color_space"_a, "function"_a,
             "A shading pattern over a color space with one function or a sequence of them.")
        .def("tiling_pattern_load",
             [](Document& d, nb::handle spec, Canvas& c) {
                 Utf8 s = cstr_arg(spec);
                 // The cell canvas must come from this document; a canvas of another one is
                 // refused before its pointer is taken.
                 if (c.st != d.st)
                     invalid_argument();
                 return call(*d.st, [&] { return d.st->live().tiling_pattern_load(s.data, &c.live()); });
             },
             "spec"_a, "canvas"_a, "A tiling pattern whose cell is a canvas from canvas_create.")
        .def("font_load",
             [](Document& d, nb::handle spec) {
                 Utf8 s = cstr_arg(spec);
                 // The font belongs to the document and the handle just refers to it, so dropping
                 // the handle does not unload the font.
                 IFont* f = call_nogil(*d.st, [&] { return d.st->live().font_load(s.data); });
                 return font_of(d.st, f);
             },
             "spec"_a, "The font of an option string such as 'standard;name=Helvetica;size=12'.")
        .def("image_definition",
             [](Document& d) {
                 return call(*d.st, [&] { return ImageDef{{d.st}, d.st->live().image_definition()}; });
             },
             "A new, empty image definition.")
        .def("image_load",
             [](Document& d, ImageDef& def) {
                 // A definition lives in the document that made it, so it cannot be loaded into
                 // another.
                 if (def.st != d.st)
                     invalid_operation();
                 // Refuses a definition that has been loaded before, as well as a closed document,
                 // before the GIL is released.
                 IImageDef* p = &def.live();
                 IImage* i = call_nogil(*d.st, [&] { return d.st->live().image_load(p); });
                 *def.used = true;
                 return Image{{d.st}, i};
             },
             "definition"_a, "Loads the image a definition describes; the definition is used up.")
        .def("image_load_file",
             [](Document& d, nb::handle path, int format) {
                 Utf8 n = path_arg(path);
                 // Reading and decoding may take long, so the GIL is released; n keeps the path.
                 IImage* i = call_nogil(*d.st, [&] { return d.st->live().image_load_file(n.data, format); });
                 return Image{{d.st}, i};
             },
             "file_name"_a, "format"_a = 0, "A PNG or JPEG file (str, bytes or os.PathLike).")
        .def("image_load_data",
             [](Document& d, nb::handle data, int format) {
                 // Holds the buffer of the Python object while the library reads it without the
                 // GIL. A bytearray, for one, cannot be resized by another thread as long as the
                 // view exists.
                 auto bytes = std::make_shared<ByteView>(data);
                 // The library's length is a 32-bit unsigned, as in ImageDef.data.
                 if (bytes->size() > 0xFFFFFFFFu)
                     invalid_argument();
                 // The definition is made, filled and consumed within one call, so it is not seen
                 // in Python and needs no mark for being used up.
                 IImage* i = call_nogil(*d.st, [&] {
                     IDocument& doc = d.st->live();
                     IImageDef* def = doc.image_definition();
                     def->data(bytes->data(), static_cast<unsigned>(bytes->size()));
                     def->format(format);
                     return doc.image_load(def);
                 });
                 return Image{{d.st}, i};
             },
             "data"_a, "format"_a = 0, "A PNG or JPEG image from a bytes-like object.")
        .def("define_image_mask",
             [](Document& d) { return call(*d.st, [&] { return ImageMask{d.st->live().define_image_mask()}; }); },
             "A new, empty image mask.")
        .def("register_image_mask",
             [](Document& d, ImageMask& k) {
                 // The library gets a bare pointer; the ImageMask handle keeps its own hold on the
                 // mask.
                 return call(*d.st, [&] { return d.st->live().register_image_mask(k.m.get()); });
             },
             "mask"_a, "Checks the mask and returns its mask id.")
        .def("attach_file",
             [](Document& d, nb::handle name, nb::handle data, nb::handle options) {
                 Utf8 n = cstr_arg(name), o = cstr_arg(options, true);
                 // No test of the size here, since attach_file takes a size_t and the length is
                 // passed without narrowing.
                 ByteView bytes(data);
                 // The view lives until the call is over, which is as long as the library needs
                 // it: the bytes are copied now.
                 call_nogil(*d.st, [&] { d.st->live().attach_file(n.data, bytes.data(), bytes.size(), o.data); });
             },
             "name"_a, "data"_a, "options"_a.none() = nb::none(),
             "Carries a file in the document: the bytes of a bytes-like object, copied now, "
             "under name (unique in the document). options: 'mime=TYPE; description=TEXT; "
             "mod_date=D:...; relationship=Source|Data|Alternative|Supplement|Unspecified'. "
             "PDF/A-1 and PDF/A-2 forbid it.")
        .def("attach_file_path",
             [](Document& d, nb::handle name, nb::handle path, nb::handle options) {
                 Utf8 n = cstr_arg(name), o = cstr_arg(options, true);
                 Utf8 p = path_arg(path);
                 // Runs without the GIL because the file is read here. n, o and p hold the three
                 // strings meanwhile.
                 call_nogil(*d.st, [&] { d.st->live().attach_file_path(n.data, p.data, o.data); });
             },
             "name"_a, "path"_a, "options"_a.none() = nb::none(),
             "As attach_file, for the file at path (str, bytes or os.PathLike), read now and "
             "again at finalize; finalize_doc raises IoError if it changed in between.")
        .def("attach_facturx",
             [](Document& d, nb::handle xml, nb::handle options) {
                 Utf8 o = cstr_arg(options, true);
                 // The XML goes over as bytes with a length and is not treated as text here, so
                 // its encoding is left as it is.
                 ByteView bytes(xml);
                 call_nogil(*d.st, [&] { d.st->live().attach_facturx(bytes.data(), bytes.size(), o.data); });
             },
             "xml"_a, "options"_a.none() = nb::none(),
             "A Factur-X (ZUGFeRD 2) invoice: the CII XML (bytes-like) attached as factur-x.xml "
             "with its properties in the XMP metadata, once per document and only under "
             "doc.pdfa 3b or 3u. options: 'profile=MINIMUM|BASIC WL|BASIC|EN 16931|EXTENDED|"
             "XRECHNUNG; version=1.0; description=TEXT; mod_date=D:...'.");

    m.def("create_file", &create_file_py, "file_name"_a, "profile"_a.none() = nb::none(),
          "A document written to a new file (str, bytes or os.PathLike); profile is a "
          "Profile, a dict of options or None.");
    m.def("create_stream", &create_stream_py, "stream"_a, "profile"_a.none() = nb::none(),
          "A document written to a binary file object (anything with write(bytes); flush() "
          "is called at the end, the object is left open).");
    // Major 1, minor 2, patch 3 would give 65536 + 512 + 3 = 66051.
    m.def("version", [] { return version(); }, "The library version, (major << 16) | (minor << 8) | patch.");
}

}  // namespace
}  // namespace python
}  // namespace kest

// Runs once when Python imports the extension. The text encoding is settled first and the runtime
// set up before the classes are bound. The constants follow as plain attributes of the module.
NB_MODULE(_folvane, m)
{
    using namespace kest;
    // Python strings reach the library as UTF-8, whatever text.encoding says.
    kstd::set_text_encoding_override("utf-8");
    python::init_runtime(m);
    python::bind_document(m);
    python::bind_canvas(m);
    python::bind_resources(m);
    python::bind_layout(m);
    python::bind_table(m);
    // The color space constants are plain handles, so they can be passed to Canvas.color_space and
    // ImageDef.color_space like a loaded one.
    m.attr("cs_rgb") = cs_rgb;
    m.attr("cs_cmyk") = cs_cmyk;
    m.attr("cs_gray") = cs_gray;
    m.attr("line_cap_butt") = line_cap_butt;
    m.attr("line_cap_round") = line_cap_round;
    m.attr("line_cap_square") = line_cap_square;
    m.attr("line_join_miter") = line_join_miter;
    m.attr("line_join_round") = line_join_round;
    m.attr("line_join_bevel") = line_join_bevel;
    // Flags for DocumentOutline.style, to be combined with the or operator.
    m.attr("outline_plain") = outline_plain;
    m.attr("outline_italic") = outline_italic;
    m.attr("outline_bold") = outline_bold;
    // Cast to int because the C++ enums are not bound as Python types. The setters take ints as
    // well, and style_of checks them before casting back. The same goes for the constants below.
    m.attr("align_left") = static_cast<int>(align_left);
    m.attr("align_right") = static_cast<int>(align_right);
    m.attr("align_center") = static_cast<int>(align_center);
    m.attr("align_justified") = static_cast<int>(align_justified);
    m.attr("align_start") = static_cast<int>(align_start);
    m.attr("align_end") = static_cast<int>(align_end);
    m.attr("paragraph_auto") = static_cast<int>(paragraph_auto);
    m.attr("paragraph_ltr") = static_cast<int>(paragraph_ltr);
    m.attr("paragraph_rtl") = static_cast<int>(paragraph_rtl);
    m.attr("line_breaking_greedy") = static_cast<int>(line_breaking_greedy);
    m.attr("line_breaking_total_fit") = static_cast<int>(line_breaking_total_fit);
    m.attr("image_format_detect") = static_cast<int>(image_format_detect);
    m.attr("image_format_raw") = static_cast<int>(image_format_raw);
    m.attr("image_format_png") = static_cast<int>(image_format_png);
    m.attr("image_format_jpeg") = static_cast<int>(image_format_jpeg);
    // TableColumn.kind takes one of these; create_table_layout refuses a number outside their
    // range.
    m.attr("column_fixed") = static_cast<int>(column_fixed);
    m.attr("column_relative") = static_cast<int>(column_relative);
    m.attr("column_content") = static_cast<int>(column_content);
    // The two modes draw_image_in_box accepts.
    m.attr("image_box_fit") = static_cast<int>(image_box_fit);
    m.attr("image_box_fill") = static_cast<int>(image_box_fill);
}
