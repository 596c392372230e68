// Arguments from Python: text, option strings, paths, byte blocks and
// number sequences, checked on the way in. A value the library could
// misread (a NUL inside an option string or a path, a negative count) is
// refused with the library's own exception, never passed on truncated.
#ifndef FOLVANE_PYTHON_ARGS_H
#define FOLVANE_PYTHON_ARGS_H

#include <nanobind/nanobind.h>

#include <cstdint>
#include <vector>

namespace kest {
namespace python {

namespace nb = nanobind;

// UTF-8 bytes of a str (lone surrogates kept as their three-byte forms, which
// the library's decoder refuses as it refuses them from C++) or the bytes
// of a bytes object, valid while the argument and keep live.
struct Utf8 {
    const char* data = nullptr;
    std::size_t size = 0;
    nb::object keep;
    const char* end() const { return data + size; }
};

Utf8 text_arg(nb::handle h);
// As text_arg, for nul-terminated option strings: a NUL inside throws
// err_invalid_value "Invalid argument.". None gives null when allow_none.
Utf8 cstr_arg(nb::handle h, bool allow_none = false);
// A file name from str, bytes or an os.PathLike, in the file system's
// encoding; a NUL inside throws err_invalid_value "Invalid argument.".
Utf8 path_arg(nb::handle h);

// A contiguous read-only view of a bytes-like object (bytes, bytearray,
// memoryview, array), released when it goes.
class ByteView {
public:
    explicit ByteView(nb::handle h);
    ~ByteView();
    ByteView(const ByteView&) = delete;
    ByteView& operator=(const ByteView&) = delete;
    const void* data() const { return view_.buf; }
    std::size_t size() const { return static_cast<std::size_t>(view_.len); }

private:
    Py_buffer view_;
};

// A float or an int as a double (a TypeError for anything else).
double number_arg(nb::handle h);
// Sequences of numbers; None gives an empty vector.
std::vector<double> doubles_arg(nb::handle h);
std::vector<int> ints_arg(nb::handle h);
// Non-negative integers that fit 32 bits; another value throws
// err_invalid_value "Invalid argument.".
std::vector<unsigned> unsigned_arg(nb::handle h);
unsigned to_unsigned(long long v);

// Throws err_invalid_value "Invalid argument.".
[[noreturn]] void invalid_argument();
// Throws err_invalid_operation "Invalid operation.".
[[noreturn]] void invalid_operation();

}  // namespace python
}  // namespace kest

#endif
