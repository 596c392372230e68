// Warnings: numbered texts emitted when the library falls back to something
// other than what was asked for. A warning never interrupts the operation
// that emits it.
#ifndef FOLVANE_FOUNDATION_WARNINGS_H
#define FOLVANE_FOUNDATION_WARNINGS_H

#include <cstddef>
#include <string>

namespace kest {
namespace kstd {

// Warning ids are decimal numbers of their own, unrelated to message ids.
enum warning_id {
    warn_png_format = 10201,  // %s: the PNG decoder's text
    warn_multiple_color_keys = 10204,
    warn_image_mask_ignored = 10206,
    warn_color_key_mask_ignored = 10207,
    warn_intent_out_of_range = 10209,
    warn_paint_without_path = 10210,
    warn_gstate_change_in_path = 10211,
    warn_no_pages = 10213,
    warn_fallback_font = 10217,     // %s: the requested font
    warn_forced_embedding = 10218,  // %s: the font name
    warn_matte_dimensions = 10219,
    warn_not_finalized = 10220,
    warn_character_not_shown = 10221,  // %s: the character and the font
    warn_font_not_subset = 10222,      // %s: the font name
    warn_installed_font = 10240,       // %s: the font file
    warn_pdfa_adjusted = 10250,        // %s: what PDF/A made the library leave out
};

struct warning_entry {
    const char* format;  // text; "%s" where the argument goes
    int id;
    int kind;  // 1 for every warning
};

// The warnings, in id order.
extern const warning_entry warning_table[];
extern const std::size_t warning_table_size;

// The entry of id, or null.
const warning_entry* find_warning(int id);

class IMessageSink {
public:
    // Receives one formatted message. May be called from any thread.
    virtual void message(int id, int kind, const char* text) = 0;
    virtual ~IMessageSink() = default;
};

// The process-wide sink warnings go to unless another is installed. It
// discards what it receives: the library prints nothing.
class StdErrSink : public IMessageSink {
public:
    void message(int, int, const char*) override {}
};

// The sink a document carries; it discards as well.
class MessageSinkConsole : public IMessageSink {
public:
    void message(int, int, const char*) override {}
};

// Sends the warning's text, unchanged, to the caller's handler (when one is
// installed, folvane/warning_handler.h) and to the process-wide sink.
void report_warning(int id) noexcept;
// Sends the warning's text with "%s" replaced by arg.
void report_warning(int id, const std::string& arg) noexcept;
// Both ignore an id outside the table, and whatever the sink throws.

// Whether a document released on this thread now goes with a failure its
// caller is handling, so that its release reports no 10220. A binding whose
// language leaves a block by an exception before it releases the block's
// document (Java's try-with-resources) sets it after each call: on when
// the call failed, off when it succeeded. C++ callers need nothing, since
// the document sees the exception unwind.
bool release_after_failure() noexcept;
void set_release_after_failure(bool on) noexcept;

// Installs sink as the process-wide sink (null: the default StdErrSink) and
// returns the one it replaces. The caller keeps ownership and must keep the
// sink alive while it is installed. Meant for tests.
IMessageSink* set_message_sink(IMessageSink* sink);

}  // namespace kstd
}  // namespace kest

#endif
