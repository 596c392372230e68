// The services a document offers to the objects it owns: object numbers,
// the cross-reference table, the object writer and the feature version
// check. DocWriterImpl implements it; the object layer sees only this.
#ifndef FOLVANE_PDF_DOC_SERVICES_H
#define FOLVANE_PDF_DOC_SERVICES_H

#include <cstdint>

namespace kest {
class IExecContext;
namespace pdf {

class ObjFmt;

class IDocServices {
public:
    // Increments the object counter and returns its new value (from 1).
    virtual int next_object_number() = 0;
    // Records that object number (generation) starts at offset.
    virtual void xref_set(int number, int generation, std::uint32_t offset) = 0;
    virtual ObjFmt& obj_fmt() = 0;
    // Fails with err_invalid_operation naming the feature when the
    // document's PDF version is below minimum (unless the check is not
    // mandatory and doc.strict_mode is off).
    virtual void version_check(int minimum, const char* feature, bool mandatory = true) = 0;
    virtual int pdf_version() const = 0;
    virtual IExecContext& exec_context() = 0;

protected:
    ~IDocServices() = default;
};

}  // namespace pdf
}  // namespace kest

#endif
