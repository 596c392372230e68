// PdfaConformance: the PDF/A level a document is written to (doc.pdfa) and
// the checks of what each part of ISO 19005 forbids, for the objects that
// ask for something forbidden to refuse it at the call.
#ifndef FOLVANE_PDF_OBJECTS_PDFA_CONFORMANCE_H
#define FOLVANE_PDF_OBJECTS_PDFA_CONFORMANCE_H

#include <cstddef>
#include <string>
#include <vector>

namespace kest {
namespace pdf {

// The bytes of UTF-8 text as a text string: as it is when it is ASCII,
// else UTF-16BE after its byte order mark (two bytes a unit, four for a
// character beyond the BMP, whose UTF-8 lead byte is F0 or above).
std::size_t text_string_size(const char* utf8, std::size_t n);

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

    // The implementation limits PDF/A makes rules of, outside content
    // streams (PDF Reference 1.4, Appendix C; ISO 19005-1, 6.1.12 and
    // 19005-2, 6.1.13). Each throws err_invalid_operation "PDF/A-%1%
    // forbids ... (<what> of ...)." where the level has the limit and does
    // nothing otherwise; what names the value, as "a link rectangle".
    // Under PDF/A-1, reals beyond +-32767 among the n values:
    void limit_reals(const double* v, std::size_t n, const char* what) const;
    void limit_reals(const std::vector<double>& v, const char* what) const
    {
        limit_reals(v.data(), v.size(), what);
    }
    // The most bytes a string may take: 65535 under PDF/A-1, 32767 under
    // PDF/A-2 and 3 (ISO 19005-2, 6.1.13); 0 (no limit) outside PDF/A.
    std::size_t max_string() const;
    // A string of more than max_string() bytes, as written (bytes), at
    // every level: "PDF/A-%1% forbids strings longer than %n bytes (...)".
    void limit_string(std::size_t bytes, const char* what) const;
    // As limit_string, for UTF-8 text written as a text string.
    void limit_text(const char* utf8, std::size_t n, const char* what) const
    {
        limit_string(text_string_size(utf8, n), what);
    }
    // A name of more than 127 bytes (before # escapes): a limit of every
    // part (ISO 19005-2, 6.1.13 too), checked at every level.
    void limit_name(std::size_t bytes, const char* what) const;
    // Under PDF/A-1, an array of more than 8191 elements.
    void limit_array(std::size_t elements, const char* what) const;

    // The number of indirect objects a PDF/A file may hold (PDF Reference
    // 1.4, Appendix C; ISO 19005-1, 6.1.12 and 19005-2, 6.1.13).
    static constexpr int k_max_objects = 8388607;

private:
    int part_ = 0;
    char conformance_ = 0;
    int intent_components_ = 3;
};

}  // namespace pdf
}  // namespace kest

#endif
