#include "pdf/objects/pdf_doc_encoding.h"

#include "foundation/converter.h"

#include <unicode/utypes.h>

#include <vector>

namespace kest {
namespace pdf {

namespace {

// Codes 0x18 to 0x1F: the spacing accents.
const std::uint16_t k_accents[8] = {0x02D8, 0x02C7, 0x02C6, 0x02D9, 0x02DD, 0x02DB, 0x02DA, 0x02DC};
// Codes 0x80 to 0xA0 (0x9F has no character, written 0 here: no character
// 0 reaches the search).
const std::uint16_t k_high[33] = {
    0x2022, 0x2020, 0x2021, 0x2026, 0x2014, 0x2013, 0x0192, 0x2044, 0x2039, 0x203A, 0x2212,
    0x2030, 0x201E, 0x201C, 0x201D, 0x2018, 0x2019, 0x201A, 0x2122, 0xFB01, 0xFB02, 0x0141,
    0x0152, 0x0160, 0x0178, 0x017D, 0x0131, 0x0142, 0x0153, 0x0161, 0x017E, 0x0000, 0x20AC};

}  // namespace

bool pdf_doc_byte(std::uint32_t c, std::uint8_t& byte)
{
    // Where PDFDocEncoding agrees with Latin-1: the control codes below
    // 0x18, ASCII, and 0xA1 to 0xFF except the soft hyphen.
    if ((c >= 0x01 && c < 0x18) || (c >= 0x20 && c < 0x7F) ||
        (c >= 0xA1 && c <= 0xFF && c != 0xAD)) {
        byte = static_cast<std::uint8_t>(c);
        return true;
    }
    if (c == 0)
        return false;
    for (unsigned k = 0; k < 8; ++k) {
        if (k_accents[k] == c) {
            byte = static_cast<std::uint8_t>(0x18 + k);
            return true;
        }
    }
    for (unsigned k = 0; k < 33; ++k) {
        if (k_high[k] == c) {
            byte = static_cast<std::uint8_t>(0x80 + k);
            return true;
        }
    }
    return false;
}

std::string to_pdf_doc_encoding(const std::string& text, const char* encoding)
{
    std::string out;
    if (text.empty())
        return out;
    kstd::Converter conv(encoding && *encoding ? encoding : "UTF-8");
    conv.stop_on_illegal_input();
    std::vector<char16_t> units;
    to_utf16(conv, text.data(), text.data() + text.size(), units);
    for (std::size_t i = 0; i < units.size(); ++i) {
        // No character outside the Basic Multilingual Plane, nor a
        // surrogate, has a PDFDocEncoding byte.
        std::uint8_t b;
        if (!pdf_doc_byte(units[i], b))
            kstd::throw_icu_failure(U_INVALID_CHAR_FOUND);
        out.push_back(static_cast<char>(b));
    }
    return out;
}

}  // namespace pdf
}  // namespace kest
