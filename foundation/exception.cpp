#include "messages.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kest {

const catalogue_entry message_catalogue[] = {
#define KEST_MESSAGE(name, id, code, n, text) {id, code, n, text},
#include "messages.def"
#undef KEST_MESSAGE
};
const std::size_t message_catalogue_size = sizeof(message_catalogue) / sizeof(message_catalogue[0]);

const catalogue_entry* find_message(std::uint32_t id)
{
    const catalogue_entry* end = message_catalogue + message_catalogue_size;
    const catalogue_entry* it = std::lower_bound(
        message_catalogue, end, id,
        [](const catalogue_entry& e, std::uint32_t v) { return e.id < v; });
    return it != end && it->id == id ? it : nullptr;
}

msg_info detail::default_message(int code)
{
    return code == err_internal_error ? msg_internal_error() : msg_invalid_operation();
}

exception::exception(const msg_info& msg, const exception* cause)
    : msg_id_(static_cast<int>(msg.id))
{
    *this << errinfo_msg(msg.text);
    if (cause)
        cause_.reset(cause->clone());
}

const char* exception::what() const noexcept
{
    // Copies share the attachment container, and nothing replaces the
    // message once it is set, so the text outlives this call.
    const std::string* text = boost::get_error_info<errinfo_msg>(*this);
    return text ? text->c_str() : "1] generic error";
}

std::string exception::message() const
{
    const std::string* text = boost::get_error_info<errinfo_msg>(*this);
    return text ? *text : std::string();
}

namespace {

// The system's text for an error number; strerror_r has two flavours and
// the overloads pick whichever this C library provides.
[[maybe_unused]] inline const char* pick_strerror(int, const char* buf) { return buf; }
[[maybe_unused]] inline const char* pick_strerror(const char* msg, const char*) { return msg; }

std::string system_error_text(std::uint32_t err)
{
    char buf[256];
    buf[0] = '\0';
    const char* text = pick_strerror(strerror_r(static_cast<int>(err), buf, sizeof buf), buf);
    return text ? text : "";
}

}  // namespace

std::string describe_exception(const exception& e)
{
    std::string out;
    for (const exception* cur = &e; cur; cur = cur->cause()) {
        if (const std::string* text = boost::get_error_info<errinfo_msg>(*cur)) {
            char head[32];
            std::snprintf(head, sizeof head, "%02x-%04x ", static_cast<unsigned>(cur->error_code()),
                          static_cast<unsigned>(cur->msg_id()));
            out += head;
            out += *text;
            out += '\n';
        }
        if (const std::string* name = boost::get_error_info<errinfo_io_object>(*cur)) {
            out += "io obj: ";
            out += *name;
            out += '\n';
        }
        if (const std::uint32_t* err = boost::get_error_info<errinfo_sys_error>(*cur)) {
            // The system table's texts carry no line break of their own here.
            out += "syserr: ";
            out += system_error_text(*err);
            out += '\n';
        }
    }
    return out;
}

}  // namespace kest
