// What the Python module keeps beside the library's objects: the state of
// each document that decides whether a handle may still be used, the
// translation of library exceptions into folvane.Error subclasses, warnings
// into Python's warnings module, and the stream that writes a document into
// a Python file object.
#ifndef FOLVANE_PYTHON_RUNTIME_H
#define FOLVANE_PYTHON_RUNTIME_H

#include <folvane/folvane.h>

#include <nanobind/nanobind.h>

#include <atomic>
#include <memory>
#include <vector>

namespace kest {
namespace python {

namespace nb = nanobind;

// A paragraph layout, destroyed before its document.
struct LayoutBox {
    std::unique_ptr<IParagraphLayout> layout;
};

// A table layout, destroyed before its document.
struct TableBox {
    std::unique_ptr<ITableLayout> layout;
    std::size_t columns = 0;
};

// One document and what its handles check. Every handle the document gives
// out (page, canvas, font, image, outline, layout) holds a reference to
// this state, so that a handle used after the document was closed, or a
// page's canvas used after its page ended, raises instead of reaching freed
// memory. busy is set while a call runs, so that a second thread (or the
// file object's write method) calling into the same document meanwhile
// raises "Invalid operation." rather than racing the first.
class PyStreamOut;

struct DocState {
    document_ptr doc;
    PyStreamOut* stream = nullptr;  // the file object's stream, held by doc
    unsigned page_generation = 0;  // counts page_start and page_end
    bool page_open = false;
    bool finalized = false;
    std::atomic<bool> busy{false};
    std::vector<std::weak_ptr<LayoutBox>> layouts;
    std::vector<std::weak_ptr<TableBox>> tables;

    ~DocState();
    // Destroys the layouts, then releases the document; unwinding keeps
    // warning 10220 (released without finalize_doc) back, as an exception
    // is already on its way to the caller.
    void close(bool unwinding);
    IDocument& live();  // raises "Invalid operation." once closed or finalized
};
using DocRef = std::shared_ptr<DocState>;

// Marks a document busy for the length of a call and raises a warning that
// Python's warnings filter turned into an error during it.
class Call {
public:
    explicit Call(DocState& s);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    void done();  // raises what a warning left behind

private:
    DocState& s_;
};

// Raises a warnings-filter error left by the warning handler in this thread.
void raise_pending_warning();

// A StreamOut over a Python object with a write method; flush() is called
// when the document closes the stream, the object itself stays open (it is
// the caller's: an io.BytesIO would lose its bytes if it were closed).
class PyStreamOut : public RefCountImpl<StreamOut> {
public:
    explicit PyStreamOut(nb::handle target);
    ~PyStreamOut() override;
    void write(const void* data, std::uint32_t n) override;
    void close() override;
    // The garbage collector's view: the file object's methods, which may
    // lead back to the document (an object that writes the document into
    // itself).
    int traverse(visitproc visit, void* arg);

private:
    nb::object write_;
    nb::object flush_;
};

// Module set-up: the exception classes, the translator, the warning handler.
void init_runtime(nb::module_& m);

}  // namespace python
}  // namespace kest

#endif
