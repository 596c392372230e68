// libFuzzer entry for what the standard security handler reads from a
// profile: passwords converted from a text encoding to PDFDocEncoding, and
// the permission keywords. Not part of the default build (make fuzz).
// Every input must either convert or raise a kest::exception.
#include "pdf/objects/pdf_doc_encoding.h"
#include "pdf/objects/standard_security_handler.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const encodings[] = {"",          "utf-8",    "windows-1252", "ISO-8859-2",
                                            "macintosh", "UTF-16BE", "shift_jis",    "ISO-8859-7"};
    if (size == 0)
        return 0;
    const char* encoding = encodings[data[0] % (sizeof encodings / sizeof encodings[0])];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        const std::string bytes = kest::pdf::to_pdf_doc_encoding(text, encoding);
        (void)bytes;
    } catch (const kest::exception&) {
    }
    try {
        kest::pdf::StandardSecurityHandler::permissions_for(text.c_str(), data[0] % 7);
    } catch (const kest::exception&) {
    }
    return 0;
}
