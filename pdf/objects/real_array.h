// Arrays of real numbers, "[" the numbers separated by single spaces "]",
// as functions, shadings, patterns and color spaces write them.
#ifndef FOLVANE_PDF_OBJECTS_REAL_ARRAY_H
#define FOLVANE_PDF_OBJECTS_REAL_ARRAY_H

#include "pdf/objects/obj_fmt_basic.h"

#include <cstddef>
#include <vector>

namespace kest {
namespace pdf {

inline void real_array(ObjFmtBasic& b, const double* values, std::size_t n)
{
    b.array_start();
    for (std::size_t i = 0; i < n; ++i) {
        if (i)
            b.space();
        b.real(values[i]);
    }
    b.array_end();
}

inline void real_array(ObjFmtBasic& b, const std::vector<double>& values)
{
    real_array(b, values.data(), values.size());
}

// name, then the array; nothing when values is empty.
inline void real_array_entry(ObjFmtBasic& b, const char* name, const double* values,
                             std::size_t n)
{
    if (n == 0)
        return;
    b.name(name);
    real_array(b, values, n);
}

inline void real_array_entry(ObjFmtBasic& b, const char* name, const std::vector<double>& values)
{
    real_array_entry(b, name, values.data(), values.size());
}

}  // namespace pdf
}  // namespace kest

#endif
