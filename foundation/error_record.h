// The last-error record of a thread, read and cleared by the C error
// interface. No operation of the library stores into it; a binding may.
#ifndef FOLVANE_FOUNDATION_ERROR_RECORD_H
#define FOLVANE_FOUNDATION_ERROR_RECORD_H

#include <string>

namespace kest {
namespace kstd {

struct error_record {
    int code = 0;  // an error_code_t; 0 when empty
    std::string message;
};

// The calling thread's record, created (code 0, empty message) on first use
// and destroyed when the thread ends. Throws std::runtime_error "cannot set
// tls value" or std::bad_alloc when it cannot be created.
error_record& thread_error_record();

}  // namespace kstd
}  // namespace kest

#endif
