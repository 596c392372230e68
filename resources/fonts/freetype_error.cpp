#include "resources/fonts/freetype_error.h"

#include "foundation/messages.h"

namespace kest {
namespace resources {

namespace {

struct freetype_error_entry {
    int code;
    const char* text;
};

// The error list of FreeType's own header, expanded into a table (the way
// fterrors.h documents for applications).
#undef FTERRORS_H_
#define FT_ERROR_START_LIST const freetype_error_entry k_errors[] = {
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_END_LIST \
    {                     \
        0, nullptr        \
    }                     \
    }                     \
    ;
#include FT_ERRORS_H

}  // namespace

std::string freetype_error_text(FT_Error error)
{
    // Module-specific codes carry the module in their high byte.
    const int base = FT_ERROR_BASE(error);
    const char* text = "unknown error";
    for (const freetype_error_entry* e = k_errors; e->text; ++e) {
        if (e->code == base) {
            text = e->text;
            break;
        }
    }
    return std::to_string(static_cast<int>(error)) + " (" + text + ")";
}

void freetype_failed(FT_Error error, const std::string& file)
{
    exception_operation_failed e(msg_freetype_failed(freetype_error_text(error)));
    if (!file.empty())
        e << errinfo_io_object(file);
    throw e;
}

}  // namespace resources
}  // namespace kest
