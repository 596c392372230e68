/*
 * Converts Python arguments to C++ values, raising a Python error for a wrong type and the
 * library's own exception for an out-of-range number or an embedded zero byte. Text and paths come
 * back as pointer and size, with keep owning the bytes when they needed a separate object. Number
 * lists share one template that applies a converter to each element.
 */
#include "bindings/python/src/args.h"

#include "foundation/messages.h"

#include <climits>
#include <cstring>

namespace kest {
namespace python {

void invalid_argument()
{
    throw exception_invalid_value(msg_invalid_argument());
}

void invalid_operation()
{
    throw exception_invalid_operation(msg_invalid_operation());
}

// Without keep, the result points into the caller's str or bytes object, so it is valid only while
// that object lives.
Utf8 text_arg(nb::handle h)
{
    Utf8 r;
    PyObject* o = h.ptr();
    if (PyUnicode_Check(o)) {
        Py_ssize_t n = 0;
        const char* p = PyUnicode_AsUTF8AndSize(o, &n);
        if (!p) {
            // Lone surrogates: their three-byte forms, which no UTF-8
            // decoder accepts, so that the library raises what it raises
            // for bad UTF-8 from C++.
            PyErr_Clear();
            r.keep = nb::steal(PyUnicode_AsEncodedString(o, "utf-8", "surrogatepass"));
            if (!r.keep.is_valid())
                throw nb::python_error();
            r.data = PyBytes_AS_STRING(r.keep.ptr());
            r.size = static_cast<std::size_t>(PyBytes_GET_SIZE(r.keep.ptr()));
            return r;
        }
        r.data = p;
        r.size = static_cast<std::size_t>(n);
        return r;
    }
    if (PyBytes_Check(o)) {
        r.data = PyBytes_AS_STRING(o);
        r.size = static_cast<std::size_t>(PyBytes_GET_SIZE(o));
        return r;
    }
    throw nb::type_error("expected str or bytes");
}

Utf8 cstr_arg(nb::handle h, bool allow_none)
{
    if (allow_none && h.is_none())
        return Utf8{};
    Utf8 r = text_arg(h);
    // Python text may contain zero bytes, at which a C string would end: "a\0b" has size 3 but
    // would be read as "a".
    if (std::memchr(r.data, 0, r.size))
        invalid_argument();
    return r;
}

Utf8 path_arg(nb::handle h)
{
    nb::object p = nb::steal(PyOS_FSPath(h.ptr()));
    if (!p.is_valid())
        throw nb::python_error();
    Utf8 r;
    if (PyUnicode_Check(p.ptr())) {
        r.keep = nb::steal(PyUnicode_EncodeFSDefault(p.ptr()));
        if (!r.keep.is_valid())
            throw nb::python_error();
    } else {
        // PyOS_FSPath returns only str or bytes, so this is bytes.
        r.keep = p;
    }
    r.data = PyBytes_AS_STRING(r.keep.ptr());
    r.size = static_cast<std::size_t>(PyBytes_GET_SIZE(r.keep.ptr()));
    if (std::memchr(r.data, 0, r.size))
        invalid_argument();
    return r;
}

ByteView::ByteView(nb::handle h)
{
    // A throw here means the destructor never runs, so only an acquired buffer is released.
    if (PyObject_GetBuffer(h.ptr(), &view_, PyBUF_SIMPLE) != 0)
        throw nb::python_error();
}

ByteView::~ByteView()
{
    PyBuffer_Release(&view_);
}

namespace {

template <class T, class Convert>
std::vector<T> sequence(nb::handle h, Convert convert)
{
    std::vector<T> out;
    if (h.is_none())
        return out;
    // The items array is borrowed from seq, which must outlive the loop.
    nb::object seq = nb::steal(PySequence_Fast(h.ptr(), "expected a sequence of numbers"));
    if (!seq.is_valid())
        throw nb::python_error();
    Py_ssize_t n = PySequence_Fast_GET_SIZE(seq.ptr());
    PyObject** items = PySequence_Fast_ITEMS(seq.ptr());
    out.reserve(static_cast<std::size_t>(n));
    for (Py_ssize_t i = 0; i < n; ++i)
        out.push_back(convert(items[i]));
    return out;
}

long long to_long_long(PyObject* o)
{
    int overflow = 0;
    long long v = PyLong_AsLongLongAndOverflow(o, &overflow);
    // -1 is also a valid value, so only a pending exception marks failure; overflow returns -1
    // with none set and is caught next.
    if (v == -1 && PyErr_Occurred())
        throw nb::python_error();
    if (overflow)
        invalid_argument();
    return v;
}

}  // namespace

unsigned to_unsigned(long long v)
{
    if (v < 0 || v > static_cast<long long>(UINT_MAX))
        invalid_argument();
    return static_cast<unsigned>(v);
}

double number_arg(nb::handle h)
{
    // Rejects objects that merely define __float__, which doubles_arg accepts; bool passes as a
    // subclass of int.
    if (!PyFloat_Check(h.ptr()) && !PyLong_Check(h.ptr()))
        throw nb::type_error("expected a number");
    double v = PyFloat_AsDouble(h.ptr());
    if (v == -1.0 && PyErr_Occurred())
        throw nb::python_error();
    return v;
}

std::vector<double> doubles_arg(nb::handle h)
{
    return sequence<double>(h, [](PyObject* o) {
        double v = PyFloat_AsDouble(o);
        if (v == -1.0 && PyErr_Occurred())
            throw nb::python_error();
        return v;
    });
}

std::vector<int> ints_arg(nb::handle h)
{
    return sequence<int>(h, [](PyObject* o) {
        long long v = to_long_long(o);
        // Checked before narrowing: with 32-bit int, 2147483648 is rejected, not wrapped.
        if (v < INT_MIN || v > INT_MAX)
            invalid_argument();
        return static_cast<int>(v);
    });
}

std::vector<unsigned> unsigned_arg(nb::handle h)
{
    // 2**64 already fails in to_long_long, -1 only in to_unsigned.
    return sequence<unsigned>(h, [](PyObject* o) { return to_unsigned(to_long_long(o)); });
}

}  // namespace python
}  // namespace kest
