/*
 * Parses a destination's option string into coordinates, a page and a view mode, and writes them
 * as a PDF destination array. The bits of given_ record which keys were set, by the string or by
 * the setters, and the checks and the writing go by them, since a stored 0 may be a real value or
 * none. Checking has two stages: check() needs no pages, while check_page() needs them and is run
 * again by write before any output. Coordinates stay as the caller gave them until they are
 * written.
 */
#include "pdf/navigation/destination_def.h"

#include "foundation/messages.h"
#include "foundation/option_string.h"
#include "pdf/objects/pdfa_conformance.h"

#include <cfloat>
#include <cmath>
#include <cstring>

namespace kest {
namespace pdf {

namespace {

const kstd::symbol k_destination_keys[] = {
    {"left", DestinationDef::key_left},     {"top", DestinationDef::key_top},
    {"zoom", DestinationDef::key_zoom},     {"page", DestinationDef::key_page},
    {"mode", DestinationDef::key_mode},     {"right", DestinationDef::key_right},
    {"bottom", DestinationDef::key_bottom},
};
const kstd::OptionGrammar k_destination_grammar(k_destination_keys, kstd::SymbolTable());

// Indexed by key id for the error messages, so the order must be that of the enum.
const char* const k_key_names[DestinationDef::key_count] = {"left", "top",   "zoom",  "page",
                                                            "mode", "right", "bottom"};

// The view modes by index and, for each, the keys of its array in order.
struct mode_entry {
    const char* name;
    // Places beyond key_count are zero, which is also the id of key_left, so a loop over the keys
    // must stop at key_count unless the mode fills all four.
    int keys[4];
    int key_count;
};
const mode_entry k_modes[] = {
    {"XYZ", {DestinationDef::key_left, DestinationDef::key_top, DestinationDef::key_zoom}, 3},
    {"Fit", {}, 0},
    {"FitH", {DestinationDef::key_top}, 1},
    {"FitV", {DestinationDef::key_left}, 1},
    {"FitR",
     {DestinationDef::key_left, DestinationDef::key_bottom, DestinationDef::key_right,
      DestinationDef::key_top},
     4},
    {"FitB", {}, 0},
    {"FitBH", {DestinationDef::key_top}, 1},
    {"FitBV", {DestinationDef::key_left}, 1},
};
const int k_mode_count = sizeof k_modes / sizeof k_modes[0];
// These two are positions in k_modes: a row inserted before FitR or XYZ would make them point at
// another mode.
const int k_mode_fitr = 4;
const int k_mode_xyz = 0;

int find_mode(const std::string& text)
{
    for (int i = 0; i < k_mode_count; ++i)
        if (text == k_modes[i].name)
            return i;
    return -1;
}

}  // namespace

const double DestinationDef::not_given = DBL_MAX;

DestinationDef::DestinationDef(IDocServices& doc) : doc_(doc) {}

DestinationDef::DestinationDef(IDocServices& doc, const char* spec) : doc_(doc)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(spec, k_destination_grammar);
    // The numbers are read now, so that a bad one fails the call that gave
    // it; only the values are kept.
    for (int k : {key_left, key_top, key_zoom, key_right, key_bottom})
        if (info->has_option(k))
            set(k, info->option_double(k, 0, 0));
    if (info->has_option(key_page)) {
        page_ = info->option_int(key_page, 0, 0);
        given_ |= 1u << key_page;
    }
    if (info->has_option(key_mode)) {
        // An unknown name is stored as -1 but still marked as given, which lets check() tell an
        // invalid mode from a missing one.
        mode_ = static_cast<std::int8_t>(find_mode(info->option_string(key_mode, 0)));
        given_ |= 1u << key_mode;
    }
}

DestinationDef DestinationDef::ParseCache::parse(IDocServices& doc, const char* spec)
{
    if (!spec)
        spec = "";
    // text_ starts empty, so without the test of last_ a first call with an empty string would
    // count as a match and dereference null.
    if (!last_ || text_ != spec) {
        // Built before the cache is touched: when the parse throws, the previous text and its
        // result stay paired.
        std::unique_ptr<DestinationDef> def(new DestinationDef(doc, spec));
        text_ = spec;
        last_ = std::move(def);
    }
    // Returned as a copy, so the setters a caller then uses do not change the cached one.
    return *last_;
}

void DestinationDef::set(int k, double v)
{
    // Comes before the value is stored, so a refused number leaves the key as it was.
    doc_.pdfa().limit_reals(&v, 1, "a destination's coordinate");
    values_[k] = v;
    given_ |= 1u << k;
}

void DestinationDef::set_default_page(int page, bool force)
{
    if (!force && given(key_page))
        return;
    page_ = page;
    given_ |= 1u << key_page;
}

// Replaces the string's mode, but a coordinate passed as not_given keeps what the string gave,
// because the loop skips it and does not clear its bit.
void DestinationDef::set_xyz(double left, double top, double zoom)
{
    mode_ = k_mode_xyz;
    given_ |= 1u << key_mode;
    const double values[] = {left, top, zoom};
    const int keys[] = {key_left, key_top, key_zoom};
    for (int i = 0; i < 3; ++i) {
        // not_given, within a relative 0.00001.
        if (std::fabs(values[i] - not_given) <= not_given * 0.00001)
            continue;
        set(keys[i], values[i]);
    }
}

void DestinationDef::check() const
{
    for (int k : {key_page, key_mode})
        if (!given(k))
            throw exception_invalid_value(msg_option_required(k_key_names[k]));
    if (mode_ < 0)
        throw exception_invalid_value(msg_option_invalid("mode"));
    // FitR describes a rectangle and needs all four edges. In the other modes an absent coordinate
    // is no error and is written as null.
    if (mode_ == k_mode_fitr) {
        for (int k : k_modes[k_mode_fitr].keys)
            if (!given(k))
                throw exception_invalid_value(msg_option_required(k_key_names[k]));
    }
    if (page_ < 0)
        throw exception_invalid_value(msg_destination_page_missing(page_));
}

void DestinationDef::check_page() const
{
    check();
    // The index counts from 0: with 3 pages, 2 is the last one accepted. check() has already
    // refused negative values, which the cast would turn into huge ones.
    if (static_cast<std::size_t>(page_) >= doc_.page_count())
        throw exception_invalid_value(msg_destination_page_missing(page_));
    // In a top-down document top and bottom are written from the page's
    // height, known once the page is: checked then, before finalize writes.
    if (doc_.topdown() && doc_.pdfa().part() == 1) {
        const double height = doc_.page_height(static_cast<std::size_t>(page_));
        for (int k : {key_top, key_bottom}) {
            if (!given(k))
                continue;
            // A value that passed the limit in set() can break it once turned over: on a page 800
            // high, top -32500 is written as 33300, above 32767.
            const double written = height - values_[k];
            doc_.pdfa().limit_reals(&written, 1, "a destination's coordinate");
        }
    }
}

void DestinationDef::write_value(ObjFmtBasic& b, int k, const double* page_height) const
{
    if (!given(k)) {
        b.null();
        return;
    }
    double v = values_[k];
    // Top-down documents give y from the top edge; PDF counts from the
    // bottom.
    if (page_height && (k == key_top || k == key_bottom))
        v = *page_height - v;
    b.real(v);
}

void DestinationDef::write(ObjFmt& fmt)
{
    // Has to come first: it guarantees that page_ and mode_ are valid indexes for the lookups
    // below, and it throws before the array is opened.
    check_page();
    const std::size_t index = static_cast<std::size_t>(page_);
    const double height = doc_.topdown() ? doc_.page_height(index) : 0;
    const double* page_height = doc_.topdown() ? &height : nullptr;
    ObjFmtBasic& b = fmt.basic();
    b.array_start();
    fmt.reference(doc_.page_ref(index));
    const mode_entry& m = k_modes[mode_];
    b.name(m.name);
    b.space();
    // The table gives the order of the array. XYZ with left 50, top 100 and no zoom, on a top-down
    // page 800 high, ends in 50 700 null.
    for (int i = 0; i < m.key_count; ++i) {
        if (i)
            b.space();
        write_value(b, m.keys[i], page_height);
    }
    b.array_end();
}

}  // namespace pdf
}  // namespace kest
