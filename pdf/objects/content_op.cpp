/*
 * Holds two constant tables for writing content streams: the text, length and category of each
 * operator, and the next grammar state for each pair of state and operator. build_transitions
 * expands a short list of rules into the second table, which content_transition indexes. The
 * operator table has to be defined first because the expansion reads its categories. A rectangle
 * clip, for example, goes from page_level by " re " to path_object, by "W " to clipping_path and
 * by "n " back to page_level.
 */
#include "pdf/objects/content_op.h"

namespace kest {
namespace pdf {

// text has to be a string literal: sizeof includes the closing nul, so " cm " gets length 4.
// Entries are found by position, so their order must follow ContentOp; a swapped pair would write
// one operator in place of the other.
#define KEST_OP(text, category)          \
    {                                    \
        text, sizeof(text) - 1, category \
    }

// Declared extern in the header, so this definition has external linkage
// and is usable in the constant expressions below.
constexpr content_op_entry content_op_table[content_op_count] = {
    KEST_OP(" w ", opcat_general_state),
    KEST_OP(" J ", opcat_general_state),
    KEST_OP(" j ", opcat_general_state),
    KEST_OP(" M ", opcat_general_state),
    KEST_OP(" d ", opcat_general_state),
    KEST_OP(" ri ", opcat_general_state),
    KEST_OP(" i ", opcat_general_state),
    KEST_OP(" gs ", opcat_general_state),
    KEST_OP("q ", opcat_special_state),
    KEST_OP("Q ", opcat_special_state),
    KEST_OP(" cm ", opcat_special_state),
    KEST_OP(" m ", opcat_path_construction),
    KEST_OP(" l ", opcat_path_construction),
    KEST_OP(" c ", opcat_path_construction),
    KEST_OP(" v ", opcat_path_construction),
    KEST_OP(" y ", opcat_path_construction),
    KEST_OP("h ", opcat_path_construction),
    KEST_OP(" re ", opcat_path_construction),
    KEST_OP("S ", opcat_path_painting),
    KEST_OP("s ", opcat_path_painting),
    KEST_OP("f ", opcat_path_painting),
    KEST_OP("F ", opcat_path_painting),
    KEST_OP("f* ", opcat_path_painting),
    KEST_OP("B ", opcat_path_painting),
    KEST_OP("B* ", opcat_path_painting),
    KEST_OP("b ", opcat_path_painting),
    KEST_OP("b* ", opcat_path_painting),
    KEST_OP("n ", opcat_path_painting),
    KEST_OP("W ", opcat_clipping),
    KEST_OP("W* ", opcat_clipping),
    KEST_OP("BT ", opcat_text_object),
    KEST_OP("ET ", opcat_text_object),
    KEST_OP(" Tc ", opcat_text_state),
    KEST_OP(" Tw ", opcat_text_state),
    KEST_OP(" Tz ", opcat_text_state),
    KEST_OP(" TL ", opcat_text_state),
    KEST_OP(" Tf ", opcat_text_state),
    KEST_OP(" Tr ", opcat_text_state),
    KEST_OP(" Ts ", opcat_text_state),
    KEST_OP(" Td ", opcat_text_positioning),
    KEST_OP(" TD ", opcat_text_positioning),
    KEST_OP(" Tm ", opcat_text_positioning),
    KEST_OP("T* ", opcat_text_positioning),
    KEST_OP(" Tj ", opcat_text_showing),
    KEST_OP(" TJ ", opcat_text_showing),
    KEST_OP(" ' ", opcat_text_showing),
    KEST_OP(" \" ", opcat_text_showing),
    KEST_OP(" d0 ", opcat_type3),
    KEST_OP(" d1 ", opcat_type3),
    KEST_OP(" CS ", opcat_color),
    KEST_OP(" cs ", opcat_color),
    KEST_OP(" SC ", opcat_color),
    KEST_OP(" SCN ", opcat_color),
    KEST_OP(" sc ", opcat_color),
    KEST_OP(" scn ", opcat_color),
    KEST_OP(" G ", opcat_color),
    KEST_OP(" g ", opcat_color),
    KEST_OP(" RG ", opcat_color),
    KEST_OP(" rg ", opcat_color),
    KEST_OP(" K ", opcat_color),
    KEST_OP(" k ", opcat_color),
    KEST_OP(" sh ", opcat_shading_inline_image),
    KEST_OP("BI ", opcat_shading_inline_image),
    KEST_OP("ID ", opcat_shading_inline_image),
    KEST_OP("EI ", opcat_shading_inline_image),
    KEST_OP(" MP ", opcat_marked_content),
    KEST_OP(" DP ", opcat_marked_content),
    KEST_OP(" BMC ", opcat_marked_content),
    KEST_OP(" BDC ", opcat_marked_content),
    KEST_OP("EMC ", opcat_marked_content),
    KEST_OP("BX ", opcat_compatibility),
    KEST_OP("EX ", opcat_compatibility),
    KEST_OP(" Do ", opcat_image_xobject),
    KEST_OP(" Do ", opcat_form_xobject),
};

#undef KEST_OP

namespace {

// The operator grammar. A rule names either one operator or a set of
// categories; the first rule that matches the state and the operator gives
// the next state, and an operator no rule matches is refused. Inline image
// data ("ID ", "EI "), Type 3 glyph metrics and compatibility sections are
// never written by the library, so no rule admits them.
struct sequence_rule {
    ContentState from;
    int op;                    // an operator, or -1
    std::uint32_t categories;  // used when op is -1
    ContentState to;
};

// Path construction is left out so that only " m " and " re ", which have rules of their own, can
// begin a path; " l " is refused here. " sh " is also named singly, because its category would let
// in "ID " and "EI " too.
constexpr std::uint32_t k_page_level_categories = opcat_general_state | opcat_special_state |
                                                  opcat_text_state | opcat_color |
                                                  opcat_marked_content;
// Without the special state category, "q ", "Q " and " cm " are refused inside a text object. The
// text object category is absent too, so a second "BT " cannot nest.
constexpr std::uint32_t k_text_object_categories = opcat_general_state | opcat_text_state |
                                                   opcat_text_positioning | opcat_text_showing |
                                                   opcat_color | opcat_marked_content;

// No operator matches two rules of the same state, so their order makes no difference until an
// overlapping rule is added. After a clipping operator only path painting is admitted: the path
// has to be ended, with "n " if nothing is to be drawn.
constexpr sequence_rule k_rules[] = {
    {page_level, op_m, 0, path_object},
    {page_level, op_re, 0, path_object},
    {page_level, op_BT, 0, text_object},
    {page_level, op_sh, 0, page_level},
    {page_level, op_BI, 0, page_level},
    {page_level, op_Do_image, 0, page_level},
    {page_level, op_Do_form, 0, page_level},
    {page_level, -1, k_page_level_categories, page_level},
    {text_object, op_ET, 0, page_level},
    {text_object, -1, k_text_object_categories, text_object},
    {clipping_path, -1, opcat_path_painting, page_level},
    {path_object, -1, opcat_path_painting, page_level},
    {path_object, -1, opcat_clipping, clipping_path},
    {path_object, -1, opcat_path_construction, path_object},
};

constexpr content_transition_table build_transitions()
{
    content_transition_table t{};
    for (int s = 0; s < 4; ++s) {
        for (int op = 0; op < content_op_count; ++op) {
            // Has to be set explicitly: the table starts zeroed and 0 is page_level, so an
            // unmatched operator would otherwise pass as allowed.
            t.next[s][op] = -1;
            for (const sequence_rule& r : k_rules) {
                if (r.from != s)
                    continue;
                // One shared category bit is enough. op_l, category 0x0004, shares none with the
                // page-level set 0x4443 but matches the last path_object rule.
                bool match =
                    r.op >= 0 ? r.op == op : (r.categories & content_op_table[op].category) != 0;
                if (match) {
                    t.next[s][op] = static_cast<signed char>(r.to);
                    break;
                }
            }
        }
    }
    return t;
}

}  // namespace

// The rules unfolded at compile time, so that the check costs one load per
// operator.
constexpr content_transition_table content_transitions = build_transitions();

}  // namespace pdf
}  // namespace kest
