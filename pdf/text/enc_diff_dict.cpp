/*
 * Checks encoding ids against a table of Differences texts and writes the matching encoding
 * dictionary. Id 2 stands for the predefined WinAnsiEncoding, which is referred to by name and
 * gets no dictionary.
 */
#include "pdf/text/enc_diff_dict.h"

#include "foundation/messages.h"
#include "pdf/objects/obj_fmt.h"

namespace kest {
namespace resources {

namespace {

const int k_win_ansi_id = 2;

}  // namespace

bool has_differences(int id)
{
    // The sign is tested before the cast, which would turn a negative id into a huge index.
    return id >= 0 && static_cast<std::size_t>(id) < k_differences_count &&
           k_differences_texts[id] != nullptr;
}

const char* differences_text(int id)
{
    if (id == k_win_ansi_id)
        return "WinAnsiEncoding";
    if (!has_differences(id))
        throw exception_internal_error(msg_internal_error());
    return k_differences_texts[id];
}

EncDiffDict::EncDiffDict(pdf::IDocServices& doc, int id) : pdf::IndirectObjectImpl(doc), id_(id)
{
    if (!has_differences(id))
        throw exception_internal_error(msg_internal_error());
}

void EncDiffDict::write_dictionary(pdf::ObjFmt& fmt, int id)
{
    const char* text = differences_text(id);
    // For this id the text is an encoding name, not array content, so it is refused before output
    // begins.
    if (id == k_win_ansi_id)
        throw exception_internal_error(msg_internal_error());
    pdf::ObjFmtBasic& out = fmt.basic();
    out.dict_start();
    out.name("BaseEncoding");
    out.name("WinAnsiEncoding");
    out.name("Differences");
    out.array_start();
    out.raw(text);
    out.array_end();
    out.dict_end();
}

}  // namespace resources
}  // namespace kest
