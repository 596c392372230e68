#include "foundation/warning_handler.h"

#include <folvane/warning_handler.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <shared_mutex>

namespace kest {

namespace {

// Warnings come from every thread that writes a document; a shared lock
// lets them reach the handler together, and set_warning_handler takes the
// lock exclusively so that it returns only once no call of the replaced
// handler is running.
// Never destroyed: a document released by a static destructor still
// reports its warning safely.
std::shared_mutex& handler_lock()
{
    static std::shared_mutex* lock = new std::shared_mutex;
    return *lock;
}

std::atomic<IWarningHandler*> g_handler{nullptr};

// Set while this thread runs the handler: a warning the handler itself
// causes is dropped, and a handler that installs another does not wait for
// itself to return.
thread_local bool t_in_handler = false;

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
    if (t_in_handler)
        return g_handler.exchange(handler);
    std::unique_lock<std::shared_mutex> guard(handler_lock());
    return g_handler.exchange(handler);
}

IWarningHandler& stderr_warning_handler() noexcept
{
    static StdErrWarningHandler* handler = new StdErrWarningHandler;
    return *handler;
}

namespace kstd {

void deliver_warning(int id, int kind, const char* text) noexcept
{
    if (t_in_handler || !g_handler.load())
        return;
    try {
        std::shared_lock<std::shared_mutex> guard(handler_lock());
        if (IWarningHandler* handler = g_handler.load()) {
            t_in_handler = true;
            handler->warning(id, kind, text);
        }
    } catch (...) {
        // A warning must not stop the operation that emits it.
    }
    t_in_handler = false;
}

}  // namespace kstd
}  // namespace kest
