/*
 * Writes a pattern dictionary of type 2 that refers to a shading by handle, and builds both
 * objects from one option string. add_shading_pattern registers the shading and passes its handle
 * to the pattern; when the pattern is written it first fetches the shading's reference, so the
 * shading is written before it.
 */
#include "pdf/canvas/shading_pattern_impl.h"

#include "foundation/messages.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/canvas/shading_impl.h"
#include "pdf/canvas/shading_spec.h"
#include "pdf/objects/list_option.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/real_array.h"

namespace kest {
namespace pdf {

ShadingPatternImpl::ShadingPatternImpl(IDocServices& doc, const char* spec, int shading)
    : ShadingPattern(doc, spec), shading_(shading)
{
    try {
        kstd::parse_info_ptr info = kstd::parse_option_string(spec, shading_grammar);
        // The shading's own options in the same string pass the shared grammar and are ignored
        // here.
        matrix_ = read_real_list(*info, sh_matrix, false, 6);
    } catch (const exception& e) {
        throw exception_invalid_value(msg_invalid_shading_spec(), &e);
    }
    doc.pdfa().limit_reals(matrix_, "a shading pattern's matrix");
}

bool ShadingPatternImpl::on_before_output()
{
    shading_ref_ = doc().resource_management().shading_reference(shading_);
    return true;
}

void ShadingPatternImpl::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("Type");
    b.name("Pattern");
    b.name("PatternType");
    b.space();
    b.integer(2);
    b.name("Shading");
    b.space();
    fmt.reference(shading_ref_);
    real_array_entry(b, "Matrix", matrix_);
    b.dict_end();
}

int add_shading_pattern(IDocServices& doc, const char* spec, int color_space,
                        const std::vector<int>& functions)
{
    if (functions.empty())
        throw exception_invalid_value(msg_invalid_argument());
    ResourceManagement& rm = doc.resource_management();
    // The shading joins its list first because the pattern is constructed with its handle.
    std::unique_ptr<IIndirectObject> shading(new ShadingImpl(doc, spec, color_space, functions));
    int s = rm.shadings().add(std::move(shading));
    std::unique_ptr<IIndirectObject> pattern(new ShadingPatternImpl(doc, spec, s));
    int p = rm.patterns().add(std::move(pattern));
    // Links the two handles so that pattern_shading can tell this pattern from others, for which
    // it returns 0.
    rm.set_pattern_shading(p, s);
    return p;
}

}  // namespace pdf
}  // namespace kest
