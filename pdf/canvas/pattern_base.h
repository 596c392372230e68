// What tiling and shading patterns share: the pattern matrix and the
// option string the pattern was made from, which the top-down variants of
// a pattern are made from again.
#ifndef FOLVANE_PDF_CANVAS_PATTERN_BASE_H
#define FOLVANE_PDF_CANVAS_PATTERN_BASE_H

#include <string>
#include <vector>

namespace kest {
namespace pdf {

class PatternBase {
public:
    // Empty, or the six numbers a b c d e f.
    const std::vector<double>& matrix() const { return matrix_; }
    void set_matrix(const std::vector<double>& m) { matrix_ = m; }
    const std::string& spec() const { return spec_; }

protected:
    explicit PatternBase(const char* spec) : spec_(spec ? spec : "") {}
    ~PatternBase() = default;

    std::vector<double> matrix_;
    std::string spec_;
};

// The pattern matrix m (empty: the identity) followed by the flip of a page
// of the given height, [1 0 0 -1 0 height]: m x F in PDF's row-vector
// order, so the pattern follows the page's top-down coordinates.
std::vector<double> flipped_matrix(const std::vector<double>& m, double height);

}  // namespace pdf
}  // namespace kest

#endif
