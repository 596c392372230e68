#include "pdf/canvas/pattern_base.h"

namespace kest {
namespace pdf {

std::vector<double> flipped_matrix(const std::vector<double>& m, double height)
{
    if (m.size() != 6)
        return {1, 0, 0, -1, 0, height};
    // [a b c d e f] x [1 0 0 -1 0 h]: the second and fourth columns change
    // sign, the translation's y becomes h - f.
    return {m[0], -m[1], m[2], -m[3], m[4], height - m[5]};
}

}  // namespace pdf
}  // namespace kest
