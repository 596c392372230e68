// Message functions of the catalogue in messages.def. Each returns the
// msg_info of its message with the placeholders filled from its arguments,
// in placeholder order, formatted as Boost.Format does (integers in decimal,
// text unchanged).
#ifndef FOLVANE_FOUNDATION_MESSAGES_H
#define FOLVANE_FOUNDATION_MESSAGES_H

#include <folvane/exception.h>

#include <boost/format.hpp>
#include <cstddef>
#include <cstdint>

namespace kest {

struct catalogue_entry {
    std::uint32_t id;
    int code;
    int placeholders;
    const char* text;
};

// Every catalogued message, in id order.
extern const catalogue_entry message_catalogue[];
extern const std::size_t message_catalogue_size;

// The entry of a message id, or null.
const catalogue_entry* find_message(std::uint32_t id);

namespace detail {
inline void feed(boost::format&) {}
template <class A, class... Rest>
void feed(boost::format& f, const A& a, const Rest&... rest)
{
    f % a;
    feed(f, rest...);
}
template <int N, class... A>
msg_info make_msg(std::uint32_t id, const char* text, const A&... args)
{
    static_assert(sizeof...(A) == N, "wrong number of message arguments");
    if (N == 0)
        return msg_info{id, text};
    boost::format f(text);
    feed(f, args...);
    return msg_info{id, f.str()};
}
}  // namespace detail

#define KEST_MESSAGE(name, id, code, n, text)                          \
    template <class... A>                                              \
    inline msg_info name(const A&... args)                             \
    {                                                                  \
        return detail::make_msg<n>(id, text, args...);                 \
    }
#include "messages.def"
#undef KEST_MESSAGE

}  // namespace kest

#endif
