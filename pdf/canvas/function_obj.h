// PDF functions (PDF Reference 3.9): exponential interpolation (type 2),
// stitching (type 3) and PostScript calculator (type 4) functions, defined
// by option strings such as "c0=1,0,0; c1=0,0,1; exponent=1",
// "bounds=0.5; encode=0,1,0,1" or "domain=0,1; range=0,1; func={dup mul}".
// They are kept in the document's function list and written once, on
// their first reference (a shading, an ExtGState dictionary, a stitching
// function).
#ifndef FOLVANE_PDF_CANVAS_FUNCTION_OBJ_H
#define FOLVANE_PDF_CANVAS_FUNCTION_OBJ_H

#include "pdf/objects/indirect_object.h"

#include <boost/noncopyable.hpp>
#include <memory>
#include <vector>

namespace kest {
namespace pdf {

class ContentStream;

class FunctionObj : public IndirectObjectFwd, private boost::noncopyable {
public:
    // Builds a function of type 2, 3 or 4 from its option string; for type
    // 3, sub_functions are the handles it stitches, in order (not checked
    // here). Every failure is err_invalid_value "Invalid function
    // specification." caused by what went wrong: "Required option not
    // specified.", "Incorrect option lenght.", "Function range not set.",
    // "Inconsistent values of C0 and C1." or an option-string error.
    FunctionObj(IDocServices& doc, int type, const char* spec,
                const std::vector<int>& sub_functions);
    ~FunctionObj() override;

    int type() const { return type_; }

protected:
    // A stitching function writes the functions it stitches first. One that
    // leads back to itself fails with err_invalid_value "Invalid function
    // specification."; an unknown handle among them with "Invalid object
    // handle.".
    void on_prepare() override;

private:
    void parse(const char* spec);
    void write_entries(ObjFmt& fmt);
    void write_dictionary(ObjFmt& fmt);

    int type_;
    std::vector<double> domain_;
    std::vector<double> range_;
    IDocServices& doc_;
    std::vector<double> c0_;
    std::vector<double> c1_;
    int exponent_ = 1;
    std::vector<int> sub_functions_;
    std::vector<double> bounds_;
    std::vector<double> encode_;
    std::vector<object_ref> sub_refs_;
    std::unique_ptr<ContentStream> program_;
    std::shared_ptr<IndirectObjectCallback> dictionary_;
    bool preparing_ = false;
};

// Builds the function and appends it to the document's function list;
// returns its handle (the 1-based position). Throws as FunctionObj does;
// the list is unchanged on failure. No version check: the callers make it.
int add_function(IDocServices& doc, int type, const char* spec,
                 const std::vector<int>& sub_functions = std::vector<int>());

}  // namespace pdf
}  // namespace kest

#endif
