#include "foundation/warning_handler.h"

#include <folvane/warning_handler.h>

#include <cstdio>
#include <mutex>
#include <shared_mutex>

namespace kest {

namespace {

// Warnings come from every thread that writes a document; a shared lock
// lets them reach the handler together, and set_warning_handler takes the
// lock exclusively so that it returns only once no call of the replaced
// handler is running.
std::shared_mutex& handler_lock()
{
    static std::shared_mutex lock;
    return lock;
}

IWarningHandler* g_handler = nullptr;

class StdErrWarningHandler : public IWarningHandler {
public:
    void warning(int id, int, const char* text) override
    {
        std::fprintf(stderr, "folvane warning %d: %s\n", id, text ? text : "");
    }
};

}  // namespace

IWarningHandler* set_warning_handler(IWarningHandler* handler) noexcept
{
    std::unique_lock<std::shared_mutex> guard(handler_lock());
    IWarningHandler* previous = g_handler;
    g_handler = handler;
    return previous;
}

IWarningHandler& stderr_warning_handler() noexcept
{
    static StdErrWarningHandler handler;
    return handler;
}

namespace kstd {

void deliver_warning(int id, int kind, const char* text) noexcept
{
    try {
        std::shared_lock<std::shared_mutex> guard(handler_lock());
        if (g_handler)
            g_handler->warning(id, kind, text);
    } catch (...) {
        // A warning must not stop the operation that emits it.
    }
}

}  // namespace kstd
}  // namespace kest
