// Warnings: the library reports, without stopping, when it writes something
// other than what was asked for (a fallback font, a feature its PDF version
// lacks, a document released unfinished). They are dropped unless the
// program installs a handler, once for the whole process.
#ifndef FOLVANE_WARNING_HANDLER_H
#define FOLVANE_WARNING_HANDLER_H

#include <folvane/api.h>

namespace kest {

// Receives the library's warnings. warning may be called from any thread
// that uses the library, from several at once. Whatever it throws is
// dropped, and so are warnings that arise while it runs (from documents it
// writes itself).
class FOLVANE_API IWarningHandler {
public:
    // id: the warning's number (10213 "Document not created as no pages were
    // defined.", ...); kind: 1 for every warning; text: the formatted
    // message, valid during the call.
    virtual void warning(int id, int kind, const char* text) = 0;

protected:
    ~IWarningHandler() = default;
};

// Installs handler for the whole process and returns the one it replaces
// (null: none). Null removes the handler: warnings are dropped again. Once
// the call returns, the replaced handler is not called any more and may be
// destroyed (unless the call came from that handler, which is then still
// running); the caller keeps ownership and keeps the installed one alive.
// Thread-safe; never throws.
FOLVANE_API IWarningHandler* set_warning_handler(IWarningHandler* handler) noexcept;

// A handler that prints each warning to standard error as one line,
// "folvane warning ID: text". Lives as long as the process.
FOLVANE_API IWarningHandler& stderr_warning_handler() noexcept;

}  // namespace kest

#endif
