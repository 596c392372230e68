#define PY_SSIZE_T_CLEAN
#include "bindings/python/src/runtime.h"

#include "bindings/python/src/args.h"
#include "foundation/messages.h"

#include <cstring>

namespace kest {
namespace python {

void drop_warning_error();

namespace {

// The Python classes of folvane._errors, kept for the life of the process.
PyObject* g_error_classes[7] = {};
PyObject* g_warn = nullptr;

// A warnings-filter error from the warning handler, raised when the call
// that caused the warning returns; and the exception a file object's write
// raised, attached as the cause of the library's "Call to StreamOut failed.".
thread_local PyObject* t_warning_error = nullptr;
// How many threads hold such an error: the check after every call reads
// this first, as thread-local storage in a loaded module costs a call.
std::atomic<int> g_warning_errors{0};
thread_local PyObject* t_stream_error = nullptr;
// Set while a document is released as an exception unwinds.
thread_local bool t_unwinding = false;

PyObject* fetch_exception()
{
    PyObject *type, *value, *trace;
    PyErr_Fetch(&type, &value, &trace);
    PyErr_NormalizeException(&type, &value, &trace);
    if (trace && value)
        PyException_SetTraceback(value, trace);
    Py_XDECREF(type);
    Py_XDECREF(trace);
    return value;
}

// The folvane.Error of e and its causes, as a new reference.
PyObject* make_error(const exception& e)
{
    int code = e.error_code();
    PyObject* cls = g_error_classes[(code >= 1 && code <= 6) ? code : 0];
    PyObject* cause = Py_None;
    Py_INCREF(cause);
    if (e.cause()) {
        Py_DECREF(cause);
        cause = make_error(*e.cause());
        if (!cause)
            return nullptr;
    }
    std::string text = e.message();
    std::string description = describe_exception(e);
    PyObject* exc = PyObject_CallFunction(cls, "s#iis#O", text.data(),
                                          static_cast<Py_ssize_t>(text.size()), code, e.msg_id(),
                                          description.data(),
                                          static_cast<Py_ssize_t>(description.size()), cause);
    if (exc && cause != Py_None)
        PyException_SetCause(exc, cause);  // steals the reference
    else
        Py_DECREF(cause);
    return exc;
}

void translate(const std::exception_ptr& p, void*)
{
    try {
        std::rethrow_exception(p);
    } catch (const exception& e) {
        // A warning made an error during the failed call goes: the
        // library's exception is what the call raises.
        drop_warning_error();
        PyObject* exc = make_error(e);
        if (!exc)
            return;  // the error of the failed construction stands
        if (t_stream_error) {
            PyObject* stream_error = t_stream_error;
            t_stream_error = nullptr;
            PyObject* inner = exc;
            // The file object's exception is the innermost cause.
            while (PyObject* c = PyException_GetCause(inner)) {
                Py_DECREF(c);
                if (c == Py_None)
                    break;
                inner = c;
            }
            PyException_SetCause(inner, stream_error);
        }
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(exc)), exc);
        Py_DECREF(exc);
    }
}

// Forwards each warning to folvane._errors._warn (warnings.warn with a
// FolvaneWarning) under the GIL, from whatever thread reports it.
class PyWarningHandler : public IWarningHandler {
public:
    void warning(int id, int, const char* text) override
    {
        if (t_unwinding && id == 10220)
            return;
        if (!Py_IsInitialized() || !g_warn)
            return;
        PyGILState_STATE gil = PyGILState_Ensure();
        PyObject* r = PyObject_CallFunction(g_warn, "is", id, text ? text : "");
        if (r) {
            Py_DECREF(r);
        } else if (!t_warning_error) {
            t_warning_error = fetch_exception();
            g_warning_errors.fetch_add(1);
        } else {
            PyErr_Clear();
        }
        PyGILState_Release(gil);
    }
};

PyWarningHandler g_handler;

void remove_handler()
{
    nb::gil_scoped_release nogil;
    set_warning_handler(nullptr);
}

}  // namespace

// Drops this thread's warnings-filter error.
void drop_warning_error()
{
    if (t_warning_error) {
        Py_DECREF(t_warning_error);
        t_warning_error = nullptr;
        g_warning_errors.fetch_sub(1);
    }
}

void raise_pending_warning()
{
    if (g_warning_errors.load(std::memory_order_relaxed) == 0)
        return;
    if (t_warning_error) {
        PyObject* e = t_warning_error;
        t_warning_error = nullptr;
        g_warning_errors.fetch_sub(1);
        PyErr_SetObject(reinterpret_cast<PyObject*>(Py_TYPE(e)), e);
        Py_DECREF(e);
        throw nb::python_error();
    }
}

DocState::~DocState()
{
    close(false);
    // Nothing can raise from here: a warnings-filter error of the release
    // goes (the one of an explicit close() is raised by that call).
    drop_warning_error();
}

void DocState::close(bool unwinding)
{
    for (auto& w : layouts)
        if (auto box = w.lock())
            box->layout.reset();
    layouts.clear();
    for (auto& w : tables)
        if (auto box = w.lock())
            box->layout.reset();
    tables.clear();
    bool was = t_unwinding;
    t_unwinding = unwinding;
    doc.reset();
    stream = nullptr;
    t_unwinding = was;
    // A write that failed while the document was released reaches no
    // caller; its exception (and the frames it holds) goes with it.
    if (t_stream_error) {
        Py_DECREF(t_stream_error);
        t_stream_error = nullptr;
    }
}

IDocument& DocState::live()
{
    if (!doc || finalized)
        invalid_operation();
    return *doc;
}

Call::Call(DocState& s) : s_(s)
{
    if (s_.busy.exchange(true, std::memory_order_acquire))
        invalid_operation();
}

Call::~Call()
{
    s_.busy.store(false, std::memory_order_release);
}

void Call::done()
{
    raise_pending_warning();
}

PyStreamOut::PyStreamOut(nb::handle target)
{
    if (!nb::hasattr(target, "write"))
        throw nb::type_error("expected a binary file object with a write method");
    write_ = target.attr("write");
    if (nb::hasattr(target, "flush"))
        flush_ = target.attr("flush");
}

PyStreamOut::~PyStreamOut()
{
    if (!Py_IsInitialized())
        return;
    nb::gil_scoped_acquire gil;
    write_.reset();
    flush_.reset();
}

void PyStreamOut::write(const void* data, std::uint32_t n)
{
    nb::gil_scoped_acquire gil;
    const char* p = static_cast<const char*>(data);
    while (n > 0) {
        // A copy: a memoryview of the library's buffer could outlive the call.
        PyObject* block = PyBytes_FromStringAndSize(p, n);
        PyObject* r = block ? PyObject_CallOneArg(write_.ptr(), block) : nullptr;
        Py_XDECREF(block);
        if (!r) {
            Py_XDECREF(t_stream_error);
            t_stream_error = fetch_exception();
            throw exception_io_error(msg_stream_out_failed());
        }
        // A raw stream may take fewer bytes than offered; None (a buffered
        // stream's) means all of them.
        std::uint32_t taken = n;
        if (PyLong_Check(r)) {
            long long k = PyLong_AsLongLong(r);
            if (k < 0 || k > n) {
                PyErr_Clear();
                Py_DECREF(r);
                throw exception_io_error(msg_stream_out_failed());
            }
            taken = static_cast<std::uint32_t>(k);
        }
        Py_DECREF(r);
        if (taken == 0)
            throw exception_io_error(msg_stream_out_failed());
        p += taken;
        n -= taken;
    }
}

int PyStreamOut::traverse(visitproc visit, void* arg)
{
    Py_VISIT(write_.ptr());
    Py_VISIT(flush_.ptr());
    return 0;
}

void PyStreamOut::close()
{
    if (!flush_.is_valid())
        return;
    nb::gil_scoped_acquire gil;
    PyObject* r = PyObject_CallNoArgs(flush_.ptr());
    if (!r) {
        Py_XDECREF(t_stream_error);
        t_stream_error = fetch_exception();
        throw exception_io_error(msg_stream_out_failed());
    }
    Py_DECREF(r);
}

void init_runtime(nb::module_& m)
{
    nb::module_ errors = nb::module_::import_("folvane._errors");
    static const char* const names[7] = {"Error",
                                         "InvalidOperationError",
                                         "IoError",
                                         "InternalError",
                                         "InvalidInputError",
                                         "InvalidValueError",
                                         "OperationFailedError"};
    for (int i = 0; i < 7; ++i)
        g_error_classes[i] = errors.attr(names[i]).inc_ref().ptr();
    g_warn = errors.attr("_warn").inc_ref().ptr();
    nb::register_exception_translator(translate);
    set_warning_handler(&g_handler);
    nb::module_::import_("atexit").attr("register")(nb::cpp_function(&remove_handler));
    (void)m;
}

}  // namespace python
}  // namespace kest
