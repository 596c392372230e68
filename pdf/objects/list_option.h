// The one rule by which function, shading and pattern option strings read
// their list options: a required option must have values, a fixed count
// must be met exactly, and every value is converted.
#ifndef FOLVANE_PDF_OBJECTS_LIST_OPTION_H
#define FOLVANE_PDF_OBJECTS_LIST_OPTION_H

#include "foundation/option_string.h"

#include <vector>

namespace kest {
namespace pdf {

enum { any_count = -1 };

// The values of option as reals. Throws err_invalid_value "Required option
// not specified." when a required option has no values, "Incorrect option
// lenght." when count is not any_count and differs from the number of
// values, and the option-string error for a value that is no number.
std::vector<double> read_real_list(const kstd::ParseInfo& info, int option, bool required,
                                   int count);
// The same with integers.
std::vector<int> read_int_list(const kstd::ParseInfo& info, int option, bool required, int count);

}  // namespace pdf
}  // namespace kest

#endif
