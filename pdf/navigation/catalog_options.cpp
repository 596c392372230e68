/*
 * Reads the profile's viewing options when the object is made and later writes them as catalog
 * entries. Viewer preferences are held as bits and become a dictionary object of their own, so
 * write_viewer_preferences has to run before write_entries, which refers to that object only when
 * its reference is set. A call to display_doc_title has to come before both, since it only sets a
 * bit.
 */
#include "pdf/navigation/catalog_options.h"

#include "foundation/messages.h"
#include "foundation/option_string.h"
#include "foundation/profile_internal.h"
#include "pdf/objects/generic_dictionary.h"

namespace kest {
namespace pdf {

namespace {

const char* const k_page_layouts[] = {"SinglePage", "OneColumn", "TwoColumnLeft", "TwoColumnRight"};
const char* const k_page_modes[] = {"UseNone", "UseOutlines", "UseThumbs", "FullScreen"};

// Viewer preferences (PDF Reference, 8.1), by id; DisplayDocTitle is
// PDF 1.4.
const kstd::symbol k_viewer_keywords[] = {
    {"HideToolbar", 0}, {"HideMenubar", 1},  {"HideWindowUI", 2},
    {"FitWindow", 3},   {"CenterWindow", 4}, {"DisplayDocTitle", 5},
};
// An id is at once a bit number and an index into k_viewer_keywords, so the table must stay in id
// order and this count must grow with it.
const int k_viewer_keyword_count = 6;
const int k_display_doc_title = 5;
const kstd::OptionGrammar k_viewer_grammar(kstd::SymbolTable(), k_viewer_keywords);

// Returns the option's value when it equals one of words exactly, case included. An unset or empty
// option gives an empty string, for which write_entries writes no entry.
template <std::size_t N>
std::string page_word(const IProfileInternal& profile, const char* key,
                      const char* const (&words)[N])
{
    const char* value = profile.get(key);
    if (!value || !*value)
        return std::string();
    for (const char* w : words)
        if (std::string(w) == value)
            return value;
    throw exception_invalid_value(msg_unknown_profile_value(key, value));
}

}  // namespace

CatalogOptions::CatalogOptions(IDocServices& doc, const IProfileInternal& profile) : doc_(doc)
{
    // In the order in which the catalog writes them.
    const char* prefs = profile.get("doc.viewer_preferences");
    if (prefs && *prefs) {
        // Each keyword found sets the bit of its id: FitWindow and DisplayDocTitle together give 8
        // + 32 = 40.
        kstd::parse_info_ptr info = kstd::parse_option_string(prefs, k_viewer_grammar);
        for (int id = 0; id < k_viewer_keyword_count; ++id)
            if (info->has_keyword(id))
                viewer_preferences_ |= 1u << id;
    }
    page_layout_ = page_word(profile, "doc.page_layout", k_page_layouts);
    page_mode_ = page_word(profile, "doc.page_mode", k_page_modes);
    const char* open = profile.get("doc.initial_destination");
    if (open && *open) {
        open_action_.reset(new DestinationDef(doc, open));
        // Page 0 is used only when the string names no page. The mode has no such default, so
        // check() refuses a string without one.
        open_action_->set_default_page(0, false);
        open_action_->check();
    }
}

CatalogOptions::~CatalogOptions() = default;

// Lets a missing page be found before output starts. DestinationDef::write checks the same, but by
// then write_entries may already have put out the entries before OpenAction.
void CatalogOptions::check() const
{
    if (open_action_)
        open_action_->check_page();
}

void CatalogOptions::display_doc_title()
{
    viewer_preferences_ |= 1u << k_display_doc_title;
}

bool CatalogOptions::write_viewer_preferences()
{
    GenericDictionary dict(doc_);
    for (int id = 0; id < k_viewer_keyword_count; ++id) {
        if (!(viewer_preferences_ & (1u << id)))
            continue;
        // Below PDF 1.4 the preference is dropped without an error. If it was the only one, the
        // dictionary stays empty, no object is written and the catalog gets no ViewerPreferences
        // entry.
        if (id == k_display_doc_title && doc_.pdf_version() < 4)
            continue;
        dict.set_bool(k_viewer_keywords[id].word, true);
    }
    if (dict.empty())
        return false;
    dict.output();
    viewer_preferences_ref_ = dict.ref();
    return true;
}

void CatalogOptions::write_entries(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    if (viewer_preferences_ref_.first != -1) {
        b.name("ViewerPreferences");
        b.space();
        fmt.reference(viewer_preferences_ref_);
    }
    if (!page_layout_.empty()) {
        b.name("PageLayout");
        b.name(page_layout_.c_str());
    }
    if (!page_mode_.empty()) {
        b.name("PageMode");
        b.name(page_mode_.c_str());
    }
    if (open_action_) {
        b.name("OpenAction");
        open_action_->write(fmt);
    }
}

}  // namespace pdf
}  // namespace kest
