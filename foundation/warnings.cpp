#include "foundation/warnings.h"

#include "foundation/warning_handler.h"

#include <atomic>
#include <boost/format.hpp>

namespace kest {
namespace kstd {

const warning_entry warning_table[] = {
    {"PNG format warning: %s.", warn_png_format, 1},
    {"Image has more than one color key mask. Using only the first one.", warn_multiple_color_keys,
     1},
    {"Image mask is ignored as it is supported from version 1.3.", warn_image_mask_ignored, 1},
    {"Color key mask is ignored as it is supported from version 1.3.", warn_color_key_mask_ignored,
     1},
    {"Image rendering intent specified in configuration is out of range. Using "
     "RelativeColorimetric.",
     warn_intent_out_of_range, 1},
    {"Path painting operator invoked but no path object is opened.", warn_paint_without_path, 1},
    {"Graphics state was modified during path construction but that modification had no effect "
     "on the painted path.",
     warn_gstate_change_in_path, 1},
    {"Document not created as no pages were defined.", warn_no_pages, 1},
    {"Fallback font is used instead of '%s'.", warn_fallback_font, 1},
    {"Forced to embed font %s regardless of its copyright information.", warn_forced_embedding, 1},
    {"Soft mask uses matte, but its dimensions differ from the parent image.",
     warn_matte_dimensions, 1},
    {"Document released without finalize_doc: its output is incomplete.", warn_not_finalized, 1},
    {"Character %s cannot be shown.", warn_character_not_shown, 1},
    {"Font %s cannot be subset and is embedded whole.", warn_font_not_subset, 1},
    {"Installed font %s shows characters that the given fonts have no glyph for.",
     warn_installed_font, 1},
    {"PDF/A: %s.", warn_pdfa_adjusted, 1},
};
// Computed here because the header declares the array without a bound, so other files cannot take
// its sizeof.
const std::size_t warning_table_size = sizeof(warning_table) / sizeof(warning_table[0]);

const warning_entry* find_warning(int id)
{
    for (const warning_entry& e : warning_table) {
        if (e.id == id)
            return &e;
    }
    return nullptr;
}

namespace {

// Null stands for the default sink, which is made on first use.
std::atomic<IMessageSink*> g_sink{nullptr};

IMessageSink& default_sink()
{
    // Built on the first call, so a warning raised during static initialization already finds a
    // sink.
    static StdErrSink sink;
    return sink;
}

IMessageSink& current_sink()
{
    IMessageSink* s = g_sink.load();
    return s ? *s : default_sink();
}

}  // namespace

namespace {
thread_local bool t_release_after_failure = false;
}

bool release_after_failure() noexcept
{
    return t_release_after_failure;
}

void set_release_after_failure(bool on) noexcept
{
    t_release_after_failure = on;
}

void report_warning(int id) noexcept
{
    try {
        if (const warning_entry* e = find_warning(id)) {
            deliver_warning(e->id, e->kind, e->format);
            current_sink().message(e->id, e->kind, e->format);
        }
    } catch (...) {
        // A warning must not stop the operation that emits it.
    }
}

void report_warning(int id, const std::string& arg) noexcept
{
    // Building the text allocates and the sink may throw; an exception leaving a noexcept function
    // would end the process.
    try {
        const warning_entry* e = find_warning(id);
        if (!e)
            return;
        boost::format f(e->format);
        // An entry without "%s" keeps its text; the argument is dropped.
        f.exceptions(boost::io::all_error_bits ^
                     (boost::io::too_many_args_bit | boost::io::too_few_args_bit));
        // For warn_font_not_subset and the argument "Abc" the text becomes "Font Abc cannot be
        // subset and is embedded whole."
        f % arg;
        const std::string text = f.str();
        deliver_warning(e->id, e->kind, text.c_str());
        current_sink().message(e->id, e->kind, text.c_str());
    } catch (...) {
    }
}

IMessageSink* set_message_sink(IMessageSink* sink)
{
    IMessageSink* previous = g_sink.exchange(sink);
    // Null is turned into the default sink, so the result can be used directly or passed back
    // later to restore the earlier state.
    return previous ? previous : &default_sink();
}

}  // namespace kstd
}  // namespace kest
