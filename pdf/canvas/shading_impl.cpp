/*
 * Parses a shading option string at construction and writes the shading dictionary from the parsed
 * values later. The color space kind and the numbers are checked at construction, while function
 * and color space handles become references in on_before_output, which has to run before on_output
 * uses them. type_ decides which options are read and which entries are written.
 */
#include "pdf/canvas/shading_impl.h"

#include "foundation/messages.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/canvas/shading_spec.h"
#include "pdf/objects/list_option.h"
#include "pdf/objects/pdfa_conformance.h"
#include "pdf/objects/real_array.h"
#include "resources/color/color_space.h"

namespace kest {
namespace pdf {

namespace {

// The ids double as ShadingType numbers: "radial" gives 3, which on_output writes unchanged.
constexpr kstd::symbol shading_keywords[] = {
    {"function", kw_function}, {"axial", kw_axial}, {"radial", kw_radial}};
constexpr kstd::symbol shading_options[] = {
    {"matrix", sh_matrix},         {"bbox", sh_bbox},     {"background", sh_background},
    {"matrix_fun", sh_matrix_fun}, {"domain", sh_domain}, {"coords", sh_coords},
    {"extend", sh_extend},
};

}  // namespace

// shading_spec.h declares this extern, which gives the const object external linkage; without that
// include the name would stay local to this file.
const kstd::OptionGrammar shading_grammar(shading_options, shading_keywords);

ShadingImpl::ShadingImpl(IDocServices& doc, const char* spec, int color_space,
                         const std::vector<int>& functions)
    : IndirectObjectImpl(doc), color_space_(color_space)
{
    // A shading's colors are interpolated, which neither an index nor a
    // pattern can be (PDF Reference 4.6.3).
    if (resources::is_pattern_space(color_space) || resources::is_indexed_space(color_space))
        throw exception_invalid_value(msg_shading_color_space());
    functions_ = functions;
    try {
        parse(spec);
    } catch (const exception& e) {
        throw exception_invalid_value(msg_invalid_shading_spec(), &e);
    }
    // Runs after parse, as it needs the stored lists. The matrix option is passed over here: the
    // shading pattern reads and limits it from the same string.
    for (const std::vector<double>* v : {&bbox_, &background_, &coords_, &domain_, &matrix_fun_})
        doc.pdfa().limit_reals(*v, "a shading's number");
}

void ShadingImpl::parse(const char* spec)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(spec, shading_grammar);
    bbox_ = read_real_list(*info, sh_bbox, false, 4);
    background_ = read_real_list(*info, sh_background, false, any_count);
    // Stops at the first keyword found in id order, not text order: "radial; axial" gives 2. With
    // none, type_ stays 0 and ends in the unknown type error.
    for (int kw = kw_function; kw <= kw_radial && !type_; ++kw)
        if (info->has_keyword(kw))
            type_ = kw;
    if (type_ == 1) {
        matrix_fun_ = read_real_list(*info, sh_matrix_fun, false, 6);
        domain_ = read_real_list(*info, sh_domain, false, 4);
    } else if (type_ == 2 || type_ == 3) {
        // Two points for axial (x0 y0 x1 y1) or two circles for radial (x0 y0 r0 x1 y1 r1), hence
        // 4 or 6 numbers.
        coords_ = read_real_list(*info, sh_coords, true, type_ == 2 ? 4 : 6);
        domain_ = read_real_list(*info, sh_domain, false, 2);
        std::vector<int> extend = read_int_list(*info, sh_extend, false, 2);
        if (!extend.empty()) {
            extend_[0] = static_cast<unsigned>(extend[0]);
            extend_[1] = static_cast<unsigned>(extend[1]);
            has_extend_ = true;
        }
    } else {
        throw exception_invalid_value(msg_unknown_shading_type());
    }
}

bool ShadingImpl::on_before_output()
{
    ResourceManagement& rm = doc().resource_management();
    std::vector<object_ref> refs;
    refs.reserve(functions_.size());
    for (int h : functions_)
        refs.push_back(rm.function_reference(h));
    // Swapped in only once the whole list is built, so a handle that throws leaves function_refs_
    // as it was.
    function_refs_.swap(refs);
    if (color_space_ >= resources::cs_first_registered)
        color_space_ref_ = rm.color_space_refs().reference(color_space_);
    else if (!resources::is_device_space(color_space_))
        throw exception_internal_error();
    return true;
}

void ShadingImpl::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    b.name("ShadingType");
    b.space();
    b.integer(type_);
    b.name("ColorSpace");
    if (const char* device = resources::device_space_name(color_space_)) {
        b.name(device);
    } else {
        b.space();
        fmt.reference(color_space_ref_);
    }
    real_array_entry(b, "BBox", bbox_);
    real_array_entry(b, "Background", background_);
    if (type_ == 2 || type_ == 3)
        real_array_entry(b, "Coords", coords_);
    b.name("Function");
    // A lone function yields all color components; several go into an array in the caller's order,
    // one function per component.
    if (function_refs_.size() == 1) {
        b.space();
        fmt.reference(function_refs_[0]);
    } else {
        fmt.reference_array(function_refs_);
    }
    if (type_ == 1) {
        real_array_entry(b, "Domain", domain_);
        real_array_entry(b, "Matrix", matrix_fun_);
    } else {
        if (has_extend_) {
            b.name("Extend");
            b.array_start();
            b.boolean(extend_[0] != 0);
            b.space();
            b.boolean(extend_[1] != 0);
            b.array_end();
        }
        real_array_entry(b, "Domain", domain_);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
