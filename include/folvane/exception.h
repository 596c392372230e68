// The one exception type of the library and its concrete classes, one per
// error code. Every failure reaches the caller as a kest::exception; render it
// with describe_exception, which is the only text meant for people.
#ifndef FOLVANE_EXCEPTION_H
#define FOLVANE_EXCEPTION_H

#include <folvane/api.h>

#include <boost/exception/exception.hpp>
#include <boost/exception/error_info.hpp>
#include <boost/exception/info.hpp>
#include <boost/exception/get_error_info.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <exception>
#include <string>

namespace kest {

// The error code of an exception: which kind of failure it reports.
enum error_code_t {
    err_no_error = 0,
    err_invalid_operation = 1,
    err_io_error = 2,
    err_internal_error = 3,
    err_invalid_input = 4,
    err_invalid_value = 5,
    err_operation_failed = 6,
};

// A catalogued message: its identifier (group in the high 16 bits, number in
// the low 16) and its text with the placeholders already filled.
struct msg_info {
    std::uint32_t id;  // group << 16 | number
    std::string text;  // placeholders filled
};

struct tag_msg;
struct tag_io_object;
struct tag_sys_error;
// The formatted message text; every library exception carries it.
typedef boost::error_info<tag_msg, std::string> errinfo_msg;
// The name of the file a failed operation worked on.
typedef boost::error_info<tag_io_object, std::string> errinfo_io_object;
// The system error number (errno) read right after a failed system call.
typedef boost::error_info<tag_sys_error, std::uint32_t> errinfo_sys_error;

// The library's exception: a message id, its formatted text, optional
// attachments (file name, system error number) and the exception that
// caused it. Catch it as const kest::exception&.
class FOLVANE_API exception : public std::exception, public boost::exception {
public:
    ~exception() noexcept override = default;

    // The error code of the concrete class (one of error_code_t).
    virtual int error_code() const = 0;
    // A heap copy of the same concrete class, attachments and cause included.
    // The caller owns it.
    virtual exception* clone() const = 0;

    // The formatted message text (the errinfo_msg attachment), so that an
    // exception nobody catches still says what went wrong. Valid as long as
    // the exception or a copy of it. describe_exception gives the full
    // account: codes, file name, system error and causes.
    const char* what() const noexcept override;

    // The message's identifier (see the list of error messages).
    int msg_id() const { return msg_id_; }
    // The exception this one was raised for, or null.
    const exception* cause() const { return cause_.get(); }
    // The formatted message text.
    std::string message() const;

protected:
    // Attaches msg's text as errinfo_msg and keeps a clone of cause, if any.
    exception(const msg_info& msg, const exception* cause);

private:
    int msg_id_;
    boost::shared_ptr<const exception> cause_;
};

namespace detail {
FOLVANE_API msg_info default_message(int code);
}

// The concrete exception of error code Code (see the typedefs below).
template <int Code>
class FOLVANE_API exception_template : public exception {
public:
    // Raised with msg; cause, when given, is cloned.
    explicit exception_template(const msg_info& msg, const exception* cause = nullptr)
        : exception(msg, cause)
    {
    }
    int error_code() const override { return Code; }
    exception* clone() const override { return new exception_template(*this); }
};

// The classes of codes 1 and 3 may be raised without a message: they then
// carry the default message of their code (10001 and 10007).
template <int Code>
class FOLVANE_API exception_template_with_message : public exception {
public:
    // Raised with the default message of the code.
    exception_template_with_message() : exception(detail::default_message(Code), nullptr) {}
    // Raised with msg; cause, when given, is cloned.
    explicit exception_template_with_message(const msg_info& msg,
                                             const exception* cause = nullptr)
        : exception(msg, cause)
    {
    }
    int error_code() const override { return Code; }
    exception* clone() const override { return new exception_template_with_message(*this); }
};

// The concrete classes, one per error code.
typedef exception_template_with_message<err_invalid_operation> exception_invalid_operation;
typedef exception_template<err_io_error> exception_io_error;
typedef exception_template_with_message<err_internal_error> exception_internal_error;
typedef exception_template<err_invalid_input> exception_invalid_input;
typedef exception_template<err_invalid_value> exception_invalid_value;
typedef exception_template<err_operation_failed> exception_operation_failed;

// Renders the exception and its chain of causes, a few lines each:
//   "CC-IIIII text\n"       code and message id in hexadecimal, the message
//   "io obj: name\n"        when a file name is attached
//   "syserr: text\n"        the system's text for an attached error number
// The lines of a cause follow those of the exception that holds it.
FOLVANE_API std::string describe_exception(const exception& e);

}  // namespace kest

#endif
