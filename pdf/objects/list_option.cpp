/*
 * Reads the values of a list option into a vector, after one shared check of how many there are.
 */
#include "pdf/objects/list_option.h"

#include "foundation/messages.h"

namespace kest {
namespace pdf {

namespace {

int checked_count(const kstd::ParseInfo& info, int option, bool required, int count)
{
    int n = info.option_count(option);
    // No values at all is accepted for an optional list even when count is fixed: with count 4,
    // zero values give an empty vector, while three throw.
    if (n == 0) {
        if (required)
            throw exception_invalid_value(msg_required_option_missing());
        return 0;
    }
    // Reached only with at least one value, so any_count here accepts every length from 1 up.
    if (count != any_count && n != count)
        throw exception_invalid_value(msg_incorrect_option_length());
    return n;
}

}  // namespace

std::vector<double> read_real_list(const kstd::ParseInfo& info, int option, bool required,
                                   int count)
{
    int n = checked_count(info, option, required, count);
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        values.push_back(info.option_double(option, i, 0));
    return values;
}

std::vector<int> read_int_list(const kstd::ParseInfo& info, int option, bool required, int count)
{
    int n = checked_count(info, option, required, count);
    std::vector<int> values;
    values.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        values.push_back(info.option_int(option, i, 0));
    return values;
}

}  // namespace pdf
}  // namespace kest
