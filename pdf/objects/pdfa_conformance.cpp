/*
 * Keeps a document's PDF/A level and throws when a caller asks for something the level rules out.
 * The constructor splits the level string into a part number and a letter, and the checks branch
 * on the part: 0 lets everything through, and 1 has limits the later parts lack. The color space
 * check also depends on the output intent's component count, so a count other than the default 3
 * has to be set before that check runs.
 */
#include "pdf/objects/pdfa_conformance.h"

#include "foundation/messages.h"
#include "pdf/objects/doc_services.h"
#include "pdf/objects/obj_fmt_basic.h"

#include <cmath>

namespace kest {
namespace pdf {

// Relies on well-formed UTF-8, since it counts lead bytes without validating them. For "A" and
// U+00E9 the bytes are 41 C3 A9: two lead bytes give 2 units, and a byte of 0x80 or more rules out
// ASCII, so the size is 2 + 2 * 2 = 6. Empty text gives 0.
std::size_t text_string_size(const char* utf8, std::size_t n)
{
    std::size_t units = 0;
    bool ascii = true;
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char b = static_cast<unsigned char>(utf8[i]);
        if (b >= 0x80)
            ascii = false;
        if ((b & 0xC0) != 0x80)
            units += b >= 0xF0 ? 2 : 1;
    }
    return ascii ? n : 2 + 2 * units;
}

PdfaConformance::PdfaConformance(const std::string& level)
{
    if (level.empty())
        return;
    // Level a (accessible) is b with the logical structure: the document
    // is tagged.
    static const char* const levels[] = {"1b", "2a", "2b", "2u", "3a", "3b", "3u"};
    for (const char* l : levels) {
        if (level == l) {
            part_ = l[0] - '0';
            conformance_ = l[1];
            return;
        }
    }
    throw exception_invalid_value(msg_unknown_profile_value("doc.pdfa", level));
}

std::string PdfaConformance::level() const
{
    if (!part_)
        return std::string();
    return std::string(1, static_cast<char>('0' + part_)) + conformance_;
}

void PdfaConformance::forbid(const char* what) const
{
    if (part_)
        throw exception_invalid_operation(msg_pdfa_forbids(part_, what));
}

void PdfaConformance::forbid_in_part_1(const char* what) const
{
    if (part_ == 1)
        throw exception_invalid_operation(msg_pdfa_forbids(part_, what));
}

bool PdfaConformance::device_space_allowed(int n) const
{
    // ISO 19005-1 6.2.3.3, 19005-2 6.2.4.3: a device space only with an
    // output intent of its kind; DeviceGray goes with RGB and CMYK intents.
    if (!part_ || n == intent_components_)
        return true;
    // Under a CMYK intent (4 components), n = 3 is refused here while n = 1 passes.
    return n == 1;
}

void PdfaConformance::check_device_space(int n) const
{
    if (device_space_allowed(n))
        return;
    // Gray has already passed, so of the device spaces only RGB and CMYK get this far.
    const char* what = n == 4 ? "DeviceCMYK under an output intent that is not CMYK"
                              : "DeviceRGB under an output intent that is not RGB";
    throw exception_invalid_operation(msg_pdfa_forbids(part_, what));
}

void PdfaConformance::limit_reals(const double* v, std::size_t n, const char* what) const
{
    if (part_ != 1)
        return;
    for (std::size_t i = 0; i < n; ++i) {
        // A value exactly at the limit passes, with either sign. The first one beyond it throws,
        // so later values are not reported.
        if (std::fabs(v[i]) <= k_pdfa1_max_real)
            continue;
        char number[k_real_buffer_size];
        const std::size_t len = format_real(v[i], number);
        throw exception_invalid_operation(
            msg_pdfa_forbids(1, std::string("numbers beyond \u00B132767 (") + what + " of " +
                                    std::string(number, len) + ")"));
    }
}

std::size_t PdfaConformance::max_string() const
{
    if (!part_)
        return 0;
    return part_ == 1 ? k_pdfa1_max_string : k_pdfa2_max_string;
}

void PdfaConformance::limit_string(std::size_t bytes, const char* what) const
{
    // Zero stands for no limit, hence the test of max itself. A string of 40000 bytes passes under
    // part 1 and throws under part 2.
    const std::size_t max = max_string();
    if (max && bytes > max)
        throw exception_invalid_operation(msg_pdfa_forbids(
            part_, "strings longer than " + std::to_string(max) + " bytes (" + what + " of " +
                       std::to_string(bytes) + " bytes)"));
}

void PdfaConformance::limit_name(std::size_t bytes, const char* what) const
{
    if (part_ && bytes > k_pdfa1_max_name)
        throw exception_invalid_operation(msg_pdfa_forbids(
            part_, std::string("names longer than 127 bytes (") + what + " of " +
                   std::to_string(bytes) + " bytes)"));
}

void PdfaConformance::limit_array(std::size_t elements, const char* what) const
{
    if (part_ == 1 && elements > k_pdfa1_max_array)
        throw exception_invalid_operation(msg_pdfa_forbids(
            1, std::string("arrays of more than 8191 elements (") + what + " of " +
                   std::to_string(elements) + ")"));
}

// The shared default has no level, so every check on it passes.
const PdfaConformance& IDocServices::pdfa() const
{
    static const PdfaConformance none;
    return none;
}

}  // namespace pdf
}  // namespace kest
