// PdfaConformance: the PDF/A level a document is written to (doc.pdfa) and
// the checks of what each part of ISO 19005 forbids, for the objects that
// ask for something forbidden to refuse it at the call.
#ifndef FOLVANE_PDF_OBJECTS_PDFA_CONFORMANCE_H
#define FOLVANE_PDF_OBJECTS_PDFA_CONFORMANCE_H

#include <string>

namespace kest {
namespace pdf {

class PdfaConformance {
public:
    PdfaConformance() = default;
    // level: "" (none), "1b", "2a", "2b", "2u", "3a", "3b" or "3u". Throws
    // err_invalid_value "Unknown value '%2%' for profile option '%1%'." for
    // anything else.
    explicit PdfaConformance(const std::string& level);

    // 0 outside PDF/A, else 1, 2 or 3.
    int part() const { return part_; }
    // 'a', 'b' or 'u' (0 outside PDF/A).
    char conformance() const { return conformance_; }
    bool on() const { return part_ != 0; }
    // "1b", "3u", ...; empty outside PDF/A.
    std::string level() const;

    // The number of color components of the output intent's profile (3 for
    // the built-in sRGB profile); set by the document.
    int intent_components() const { return intent_components_; }
    void set_intent_components(int n) { intent_components_ = n; }

    // Throws err_invalid_operation "PDF/A-%1% forbids %2%." naming the
    // part and what, when the document is PDF/A; does nothing otherwise.
    void forbid(const char* what) const;
    // As forbid, for PDF/A-1 only (transparency, object streams, ...).
    void forbid_in_part_1(const char* what) const;
    // Whether a device color space of n components (1 gray, 3 RGB, 4 CMYK)
    // may be used as it stands: outside PDF/A always; inside, when the
    // output intent has n components (DeviceGray goes with every intent).
    bool device_space_allowed(int n) const;
    // Throws "PDF/A-%1% forbids %2%." for a device space device_space_allowed
    // refuses.
    void check_device_space(int n) const;

private:
    int part_ = 0;
    char conformance_ = 0;
    int intent_components_ = 3;
};

}  // namespace pdf
}  // namespace kest

#endif
