// The content operators of the PDF Reference (appendix A), their
// categories and the grammar that says in which order they may appear.
#ifndef FOLVANE_PDF_OBJECTS_CONTENT_OP_H
#define FOLVANE_PDF_OBJECTS_CONTENT_OP_H

#include <cstdint>

namespace kest {
namespace pdf {

// Content operators, by index into the operator table (PDF Reference,
// appendix A). Operators that take operands start with a space; every
// operator ends with one.
// clang-format off
enum ContentOp {
    // general graphics state
    op_w, op_J, op_j, op_M, op_d, op_ri, op_i, op_gs,
    // special graphics state
    op_q, op_Q, op_cm,
    // path construction
    op_m, op_l, op_c, op_v, op_y, op_h, op_re,
    // path painting
    op_S, op_s, op_f, op_F, op_f_star, op_B, op_B_star, op_b, op_b_star, op_n,
    // clipping
    op_W, op_W_star,
    // text object
    op_BT, op_ET,
    // text state
    op_Tc, op_Tw, op_Tz, op_TL, op_Tf, op_Tr, op_Ts,
    // text positioning
    op_Td, op_TD, op_Tm, op_T_star,
    // text showing
    op_Tj, op_TJ, op_quote, op_double_quote,
    // Type 3 glyph metrics
    op_d0, op_d1,
    // color
    op_CS, op_cs, op_SC, op_SCN, op_sc, op_scn, op_G, op_g, op_RG, op_rg, op_K, op_k,
    // shading and inline image
    op_sh, op_BI, op_ID, op_EI,
    // marked content
    op_MP, op_DP, op_BMC, op_BDC, op_EMC,
    // compatibility
    op_BX, op_EX,
    // XObjects: an image, a form
    op_Do_image, op_Do_form,
    content_op_count
};
// clang-format on

// Category bits of the operators.
enum OpCategory : std::uint32_t {
    opcat_general_state = 0x0001,
    opcat_special_state = 0x0002,
    opcat_path_construction = 0x0004,
    opcat_path_painting = 0x0008,
    opcat_clipping = 0x0010,
    opcat_text_object = 0x0020,
    opcat_text_state = 0x0040,
    opcat_text_positioning = 0x0080,
    opcat_text_showing = 0x0100,
    opcat_type3 = 0x0200,
    opcat_color = 0x0400,
    opcat_shading_inline_image = 0x0800,
    opcat_xobject = 0x2000,
    opcat_marked_content = 0x4000,
    opcat_compatibility = 0x8000,
    opcat_image_xobject = 0x12000,
    opcat_form_xobject = 0x22000,
};

struct content_op_entry {
    // Padded with nuls to eight bytes, so that writers copy the text with
    // one fixed-size move and then count only its length.
    char text[8];
    std::uint8_t length;
    std::uint32_t category;
};

// The operator table, indexed by ContentOp.
extern const content_op_entry content_op_table[content_op_count];

// Where a content stream stands in the operator grammar of the PDF
// Reference (4.1, figure 4.1).
enum ContentState { page_level, text_object, clipping_path, path_object };

// The operator grammar unfolded into a lookup by state and operator: the
// next state, or -1 where the operator is refused.
struct content_transition_table {
    signed char next[4][content_op_count];
};
extern const content_transition_table content_transitions;

// The state after op in state from, or -1 when op is not allowed there.
inline int content_transition(ContentState from, ContentOp op)
{
    return content_transitions.next[from][op];
}

}  // namespace pdf
}  // namespace kest

#endif
