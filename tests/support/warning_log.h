// A warning handler that collects, while it lives, the warnings the
// library reports ("id text" lines), and puts the previous handler back.
#ifndef FOLVANE_TEST_WARNING_LOG_H
#define FOLVANE_TEST_WARNING_LOG_H

#include <folvane/warning_handler.h>

#include <mutex>
#include <string>

namespace testsupport {

class WarningLog : public kest::IWarningHandler {
public:
    WarningLog() { previous_ = kest::set_warning_handler(this); }
    ~WarningLog() { kest::set_warning_handler(previous_); }
    void warning(int id, int, const char* text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_ += std::to_string(id) + " " + text + "\n";
    }
    std::string log()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return log_;
    }

private:
    kest::IWarningHandler* previous_ = nullptr;
    std::mutex mutex_;
    std::string log_;
};

}  // namespace testsupport

#endif
