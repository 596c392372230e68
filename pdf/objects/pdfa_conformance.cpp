#include "pdf/objects/pdfa_conformance.h"

#include "foundation/messages.h"
#include "pdf/objects/doc_services.h"

namespace kest {
namespace pdf {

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
    return n == 1;
}

void PdfaConformance::check_device_space(int n) const
{
    if (device_space_allowed(n))
        return;
    const char* what = n == 4 ? "DeviceCMYK under an output intent that is not CMYK"
                              : "DeviceRGB under an output intent that is not RGB";
    throw exception_invalid_operation(msg_pdfa_forbids(part_, what));
}

const PdfaConformance& IDocServices::pdfa() const
{
    static const PdfaConformance none;
    return none;
}

}  // namespace pdf
}  // namespace kest
