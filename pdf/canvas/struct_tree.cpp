/*
 * Builds a document's structure tree while its pages are drawn, and writes it as a StructTreeRoot
 * with its ParentTree, IDTree and RoleMap. Open elements form a stack: content and child elements
 * attach to the innermost one, which is written and dropped when it closes, leaving only object
 * numbers behind. Page content is wrapped in marked content sequences numbered per page, and
 * page_end turns their owners into a ParentTree entry. page_start comes before a page's content
 * and page_end after it; output comes last, once no element is open.
 */
#include "pdf/canvas/struct_tree.h"

#include "foundation/messages.h"
#include "foundation/option_string.h"
#include "foundation/system_path.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/objects/pdfa_conformance.h"

#include <algorithm>
#include <cstring>

namespace kest {
namespace pdf {

namespace {

// The standard structure types (PDF Reference, 10.7.3).
const char* const k_standard_roles[] = {
    "Document", "Part", "Art", "Sect", "Div", "BlockQuote", "Caption", "TOC", "TOCI",
    "Index", "NonStruct", "Private", "H", "H1", "H2", "H3", "H4", "H5", "H6", "P", "L",
    "LI", "Lbl", "LBody", "Table", "THead", "TBody", "TFoot", "TR", "TH", "TD", "Span",
    "Quote", "Note", "Reference", "BibEntry", "Code", "Link", "Annot", "Ruby", "RB", "RT",
    "RP", "Warichu", "WT", "WP", "Figure", "Formula", "Form",
};

// The comparison is exact and case sensitive: "Table" is standard, while "table" needs a role map
// entry like any other name.
bool is_standard(const std::string& role)
{
    for (const char* r : k_standard_roles)
        if (role == r)
            return true;
    return false;
}

// The elements whose parent must be of a given kind (ISO 32000-1, 14.8.4;
// the rules veraPDF checks for PDF/UA).
struct placement {
    // A standard role; a caller's role is looked up here by the standard role it maps to.
    const char* role;
    // The permitted parents, padded with null; check_place skips the nulls.
    const char* parents[4];
};
// One row at most per role. A role without a row, such as P or Figure, may stand anywhere.
const placement k_placements[] = {
    {"TR", {"Table", "THead", "TBody", "TFoot"}},
    {"TH", {"TR", nullptr, nullptr, nullptr}},
    {"TD", {"TR", nullptr, nullptr, nullptr}},
    {"THead", {"Table", nullptr, nullptr, nullptr}},
    {"TBody", {"Table", nullptr, nullptr, nullptr}},
    {"TFoot", {"Table", nullptr, nullptr, nullptr}},
    {"LI", {"L", nullptr, nullptr, nullptr}},
    {"Lbl", {"LI", nullptr, nullptr, nullptr}},
    {"LBody", {"LI", nullptr, nullptr, nullptr}},
    {"TOCI", {"TOC", nullptr, nullptr, nullptr}},
};

// The order matters: an id is also the index of its name in k_option_names, and tag_open walks the
// ids from opt_alt to opt_rolemap. opt_type and opt_subtype belong to artifacts and stay outside
// that range.
enum {
    opt_alt = 1,
    opt_actualtext,
    opt_expansion,
    opt_lang,
    opt_title,
    opt_id,
    opt_scope,
    opt_colspan,
    opt_rowspan,
    opt_rolemap,
    opt_type,
    opt_subtype,
};
constexpr kstd::symbol k_element_options[] = {
    {"alt", opt_alt},         {"actualtext", opt_actualtext}, {"expansion", opt_expansion},
    {"lang", opt_lang},       {"title", opt_title},           {"id", opt_id},
    {"scope", opt_scope},     {"colspan", opt_colspan},       {"rowspan", opt_rowspan},
    {"rolemap", opt_rolemap},
};
constexpr kstd::OptionGrammar k_element_grammar(k_element_options, {});
constexpr kstd::symbol k_artifact_options[] = {{"type", opt_type}, {"subtype", opt_subtype}};
constexpr kstd::OptionGrammar k_artifact_grammar(k_artifact_options, {});

// Indexed by option id for error messages. Ids start at 1, so entry 0 is a filler; opt_colspan is
// 8 and finds "colspan" at index 8.
const char* const k_option_names[] = {"",      "alt",   "actualtext", "expansion", "lang",
                                      "title", "id",    "scope",      "colspan",   "rowspan",
                                      "rolemap", "type", "subtype"};

// A role of the caller's: a name that needs no escaping.
bool plain_name(const std::string& s)
{
    // 127 bytes is the length limit for a PDF name. An empty string is refused too, as the loop
    // below would let it through.
    if (s.empty() || s.size() > 127)
        return false;
    for (char c : s) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

// The leaves of the ParentTree hold this many entries.
constexpr std::size_t k_leaf_size = 64;

}  // namespace

// An element: numbered when it opens (its kids and the ParentTree refer to
// it), written when it closes.
struct StructTree::element : IndirectObjectImpl {
    element(IDocServices& doc, StructTree& tree) : IndirectObjectImpl(doc), tree(tree) {}

    StructTree& tree;
    std::string type;      // as written: the caller's role or a standard one
    // The placement and PDF/UA rules look at this one, so a "Chapter" mapped to "Sect" is treated
    // as a Sect, while /S still says Chapter.
    std::string standard;  // the standard role it is or maps to
    object_ref parent;
    std::string alt, actual_text, expansion, lang, title, id, scope;
    int colspan = 0;
    int rowspan = 0;
    // -1 until content or a link is attached; /Pg is then left out if nothing ever was.
    int page = -1;  // the page of its first marked content, its /Pg
    // In order of arrival, child elements, marked content and link annotations mixed; this is the
    // reading order that /K gives.
    std::vector<kid> kids;

protected:
    void on_output(ObjFmt& fmt) override
    {
        ObjFmtBasic& b = fmt.basic();
        // No /Type: it is optional (PDF Reference, table 10.10), and an
        // element is written for every paragraph.
        b.dict_start();
        b.name("S");
        b.name(type.c_str());
        b.name("P");
        b.space();
        fmt.reference(parent);
        if (page != -1) {
            b.name("Pg");
            b.space();
            fmt.reference(page, 0);
        }
        if (!id.empty()) {
            b.name("ID");
            b.text_string(id.data(), id.size(), false);
        }
        if (!title.empty()) {
            b.name("T");
            b.text_string(title.data(), title.size(), true);
        }
        if (!lang.empty()) {
            b.name("Lang");
            b.text_string(lang.data(), lang.size(), false);
        }
        if (!alt.empty()) {
            b.name("Alt");
            b.text_string(alt.data(), alt.size(), true);
        }
        if (!actual_text.empty()) {
            b.name("ActualText");
            b.text_string(actual_text.data(), actual_text.size(), true);
        }
        if (!expansion.empty()) {
            b.name("E");
            b.text_string(expansion.data(), expansion.size(), true);
        }
        // Scope and spans are table attributes, so they share one attribute dictionary whose owner
        // /O is Table. A span of 0 means it was not given, since apply accepts only 1 and up.
        if (!scope.empty() || colspan || rowspan) {
            b.name("A");
            b.dict_start();
            b.name("O");
            b.name("Table");
            if (!scope.empty()) {
                b.name("Scope");
                b.name(scope.c_str());
            }
            if (colspan) {
                b.name("ColSpan");
                b.space();
                b.integer(colspan);
            }
            if (rowspan) {
                b.name("RowSpan");
                b.space();
                b.integer(rowspan);
            }
            b.dict_end();
        }
        if (!kids.empty()) {
            b.name("K");
            // Passes the page written as /Pg, so that marked content on that page can be a bare
            // number.
            tree.write_kids(fmt, kids, page);
        }
        b.dict_end();
    }
};

// The root object exists from the start because top-level elements name its reference as their
// parent, long before output defines its content.
StructTree::StructTree(IDocServices& doc, bool pdfua)
    : doc_(doc), pdfua_(pdfua), root_(new IndirectObjectFromDirect(doc))
{
}

StructTree::~StructTree() = default;

void StructTree::require_page_canvas(CanvasImpl& canvas) const
{
    // Structure belongs to page content outside paths and text objects.
    if (!canvas.page_canvas() || canvas.path_open() ||
        canvas.formatter().content_state() != page_level)
        throw exception_invalid_operation(msg_invalid_operation());
}

// Looks only at the innermost open element. A TD is accepted directly inside a TR, but fails
// directly inside a Table. With nothing open the parent counts as "StructTreeRoot", which no row
// permits, so a role with a row can't be at the top level.
void StructTree::check_place(const std::string& standard) const
{
    const std::string parent = open_.empty() ? std::string("StructTreeRoot")
                                             : open_.back()->standard;
    for (const placement& p : k_placements) {
        if (standard != p.role)
            continue;
        for (const char* allowed : p.parents)
            if (allowed && parent == allowed)
                return;
        throw exception_invalid_operation(msg_struct_misplaced(standard, parent));
    }
}

// Checks one option value and stores it in the element. tag_open calls it for an element not yet
// in the tree, tag_set (from_set true) for the innermost open one. Apart from the element it
// changes only ids_, which is why tag_open has just that map to restore on failure.
void StructTree::apply(element& e, int key, const std::string& value, bool from_set)
{
    const char* name = k_option_names[key];
    // Written at the element's close, long after this call: ill-formed text
    // fails here.
    kstd::require_utf8(value);
    // The ID is written as its bytes, the other texts as text strings.
    if (key == opt_id)
        doc_.pdfa().limit_string(value.size(), "a structure element's ID");
    else
        doc_.pdfa().limit_text(value.data(), value.size(), "a structure element's text");
    switch (key) {
        case opt_alt:
            e.alt = value;
            break;
        case opt_actualtext:
            e.actual_text = value;
            break;
        case opt_expansion:
            e.expansion = value;
            break;
        case opt_lang:
            if (value.empty() || !plain_name(value))
                throw exception_invalid_value(msg_option_invalid(name));
            e.lang = value;
            break;
        case opt_title:
            e.title = value;
            break;
        case opt_id:
            // Ids are unique in the whole document, and the element must not have one yet; tag_set
            // therefore removes an old id before it comes here.
            if (value.empty() || ids_.count(value) || !e.id.empty())
                throw exception_invalid_value(msg_option_invalid(name));
            e.id = value;
            // Only the object number is kept, as the element itself is destroyed at its close
            // while the IDTree is written at the end.
            ids_.emplace(value, e.object_number());
            break;
        case opt_scope:
            if (value != "Row" && value != "Column" && value != "Both")
                throw exception_invalid_value(msg_option_invalid(name));
            e.scope = value;
            break;
        case opt_colspan:
        case opt_rowspan: {
            std::int32_t n = 0;
            try {
                n = kstd::option_value_int(value);
            } catch (const exception&) {
                throw exception_invalid_value(msg_option_invalid(name));
            }
            // Zero and negative spans are refused, which keeps 0 free to mean that no span was
            // given.
            if (n < 1)
                throw exception_invalid_value(msg_option_invalid(name));
            (key == opt_colspan ? e.colspan : e.rowspan) = n;
            break;
        }
        case opt_rolemap:
            // The mapping is part of opening; afterwards it cannot change.
            if (from_set)
                throw exception_invalid_value(msg_option_invalid(name));
            break;
        default:
            throw exception_invalid_value(msg_option_invalid(name));
    }
}

// Opens an element in three steps: the role is resolved to a standard one and its place checked,
// the options are applied to an element still outside the tree, and only then is the element
// linked to its parent and pushed on the stack.
void StructTree::tag_open(CanvasImpl& canvas, const char* role, const char* options)
{
    if (!role)
        throw exception_invalid_value(msg_null_pointer());
    require_page_canvas(canvas);
    if (artifact_ == artifact_caller)
        throw exception_invalid_operation(msg_artifact_open());
    kstd::parse_info_ptr info = kstd::parse_option_string(options, k_element_grammar);
    const std::string type = role;
    std::string standard = type;
    bool new_mapping = false;
    if (!is_standard(type)) {
        // A caller's role is mapped once for the document. If "Chapter" was first opened with
        // rolemap=Sect, later calls may leave the option out or repeat Sect, but rolemap=Part is
        // refused.
        auto it = role_map_.find(type);
        const std::string mapped = info->option_string(opt_rolemap, 0);
        if (it != role_map_.end()) {
            if (!mapped.empty() && mapped != it->second)
                throw exception_invalid_value(msg_option_invalid("rolemap"));
            standard = it->second;
        } else {
            if (!plain_name(type) || mapped.empty())
                throw exception_invalid_value(msg_struct_role_unknown(type));
            if (!is_standard(mapped))
                throw exception_invalid_value(msg_option_invalid("rolemap"));
            standard = mapped;
            // Only noted here: the map gets its entry after the options were accepted, so a failed
            // call leaves no mapping behind.
            new_mapping = true;
        }
    } else if (info->has_option(opt_rolemap)) {
        // A standard role keeps its meaning.
        throw exception_invalid_value(msg_option_invalid("rolemap"));
    }
    check_place(standard);

    // Everything that can fail on the caller's values fails on a copy of
    // the id list, before the tree changes.
    std::unique_ptr<element> e(new element(doc_, *this));
    e->type = type;
    e->standard = standard;
    // apply may register the new element's id before a later option fails; the copy takes that id
    // out again, as its element is about to be destroyed.
    const std::map<std::string, int> ids_before = ids_;
    try {
        // Goes by option id, not by the order in the string. rolemap passes through apply as well,
        // where it gets the text checks but stores nothing.
        for (int key = opt_alt; key <= opt_rolemap; ++key) {
            if (!info->has_option(key))
                continue;
            const bool text = key == opt_alt || key == opt_actualtext || key == opt_expansion ||
                              key == opt_title;
            apply(*e, key, text ? info->option_text(key) : info->option_string(key, 0), false);
        }
    } catch (...) {
        ids_ = ids_before;
        throw;
    }
    if (new_mapping)
        role_map_.emplace(type, standard);

    // The open sequence carries the parent's MCID. Ending it here keeps the child's content out of
    // it; content drawn for the parent after the child closes gets a new sequence and a new kid,
    // which preserves the reading order.
    end_sequence(canvas);
    // Taken before the push below, while the back of the stack is still the parent.
    e->parent = open_.empty() ? root_->ref() : open_.back()->ref();
    const kid k{kid::kid_element, -1, e->object_number()};
    if (open_.empty())
        root_kids_.push_back(k);
    else
        open_.back()->kids.push_back(k);
    open_.push_back(std::move(e));
}

// Changes an attribute of the innermost open element. That works up to its close, because nothing
// of the element is written before then.
void StructTree::tag_set(const char* key, const char* value)
{
    if (!key || !value)
        throw exception_invalid_value(msg_null_pointer());
    if (open_.empty())
        throw exception_invalid_operation(msg_struct_none_open());
    int id = 0;
    if (!k_element_grammar.options().find(key, key + std::strlen(key), id))
        throw exception_invalid_value(msg_unrecognized_token(key));
    element& e = *open_.back();
    if (id == opt_id && !e.id.empty()) {
        // A new id replaces the element's own.
        if (e.id == value)
            return;
        if (ids_.count(value) || !*value)
            throw exception_invalid_value(msg_option_invalid("id"));
        // apply refuses an id while the element has one, so the old id leaves both the map and the
        // element first.
        ids_.erase(e.id);
        e.id.clear();
    }
    apply(e, id, value, true);
}

void StructTree::tag_close(CanvasImpl& canvas)
{
    require_page_canvas(canvas);
    if (artifact_ == artifact_caller)
        throw exception_invalid_operation(msg_artifact_open());
    if (open_.empty())
        throw exception_invalid_operation(msg_struct_none_open());
    element& e = *open_.back();
    // Checked at the close rather than at the opening, since tag_set may supply the alternate text
    // or the scope in between. A failure leaves the element open, so the caller can still add what
    // is required and close again.
    if (pdfua_) {
        if (e.standard == "Figure" && e.alt.empty() && e.actual_text.empty())
            throw exception_invalid_operation(msg_ua_figure_alt());
        if (e.standard == "TH" && e.scope.empty())
            throw exception_invalid_operation(msg_ua_header_scope());
    }
    // The sequence must end while its element is still the current one; the next content then
    // begins a sequence for the parent.
    end_sequence(canvas);
    // Its children were above it on the stack and have closed already, so the kids list is
    // complete. The pop destroys the element; its parent, the ParentTree and the IDTree know it by
    // object number.
    e.output();
    open_.pop_back();
}

// Starts an artifact that lasts until artifact_close; in between, elements can be neither opened
// nor closed. Without type and subtype a plain BMC is enough, otherwise a property list such as
// <</Type/Pagination/Subtype/Header>> goes with BDC.
void StructTree::artifact_open(CanvasImpl& canvas, const char* options)
{
    require_page_canvas(canvas);
    if (artifact_ == artifact_caller)
        throw exception_invalid_operation(msg_artifact_open());
    kstd::parse_info_ptr info = kstd::parse_option_string(options, k_artifact_grammar);
    const std::string type = info->option_string(opt_type, 0);
    const std::string subtype = info->option_string(opt_subtype, 0);
    // Asks has_option rather than testing for an empty string, so an option given with an empty
    // value is refused instead of being taken as absent.
    if (info->has_option(opt_type) && type != "Pagination" && type != "Layout" &&
        type != "Page" && type != "Background")
        throw exception_invalid_value(msg_option_invalid("type"));
    if (info->has_option(opt_subtype) && subtype != "Header" && subtype != "Footer" &&
        subtype != "Watermark")
        throw exception_invalid_value(msg_option_invalid("subtype"));
    // Comes after the checks, so a refused call writes nothing. An artifact is not part of the
    // structure and must not lie inside an element's sequence.
    end_sequence(canvas);
    ObjFmtBasic& f = canvas.formatter();
    f.name("Artifact");
    if (type.empty() && subtype.empty()) {
        f.write_operator(op_BMC);
    } else {
        f.dict_start();
        if (!type.empty()) {
            f.name("Type");
            f.name(type.c_str());
        }
        if (!subtype.empty()) {
            f.name("Subtype");
            f.name(subtype.c_str());
        }
        f.dict_end();
        f.write_operator(op_BDC);
    }
    artifact_ = artifact_caller;
}

void StructTree::artifact_close(CanvasImpl& canvas)
{
    require_page_canvas(canvas);
    if (artifact_ != artifact_caller)
        throw exception_invalid_operation(msg_artifact_none_open());
    canvas.formatter().write_operator(op_EMC);
    artifact_ = artifact_none;
}

void StructTree::refuse_untagged()
{
    throw exception_invalid_operation(msg_ua_untagged_content());
}

// Begins the marked content for something about to be drawn: a sequence of the innermost element,
// or an automatic artifact for vector art outside the structure in PDF/UA. It doesn't test
// sequence_open_ or artifact_, so it is meant to be called with neither open; a second BDC would
// get only one EMC from end_sequence.
void StructTree::begin_content(CanvasImpl& canvas, struct_content kind)
{
    ObjFmtBasic& f = canvas.formatter();
    // Only at page level: inside a text object the sequence begun at its
    // BT is still open.
    if (f.content_state() != page_level)
        return;
    // Without PDF/UA, content outside the structure may stay unmarked.
    if (open_.empty()) {
        if (!pdfua_)
            return;
        if (kind != content_vector)
            throw exception_invalid_operation(msg_ua_untagged_content());
        // Vector art outside the structure is decoration.
        f.name("Artifact");
        f.write_operator(op_BMC);
        artifact_ = artifact_auto;
        return;
    }
    element& e = *open_.back();
    // MCIDs start at 0 on a page, and mcid_parents_ grows with them: the page's third sequence
    // gets MCID 2 and its element lands at index 2. The ParentTree finds the element by that
    // index, so the two must advance together.
    const int mcid = next_mcid_++;
    // Only the first page is recorded. An element that continues on another page keeps this one,
    // and its later kids name their own page.
    if (e.page == -1)
        e.page = page_number_;
    e.kids.push_back(kid{kid::kid_mcid, page_number_, mcid});
    mcid_parents_.push_back(e.object_number());
    f.name(e.type.c_str());
    f.dict_start();
    f.name("MCID");
    f.space();
    f.integer(mcid);
    f.dict_end();
    f.write_operator(op_BDC);
    sequence_open_ = true;
}

// Does nothing when no sequence is open, so callers use it freely before a change of structure or
// at a page's end.
void StructTree::end_sequence(CanvasImpl& canvas)
{
    if (!sequence_open_)
        return;
    canvas.formatter().write_operator(op_EMC);
    sequence_open_ = false;
}

// Writes its EMC unconditionally, so the caller has to know that an automatic artifact is open, as
// page_end does by testing artifact_.
void StructTree::end_auto_artifact(CanvasImpl& canvas)
{
    canvas.formatter().write_operator(op_EMC);
    artifact_ = artifact_none;
}

// Resets what belongs to one page. The stack of open elements is left alone, so an element may run
// across pages.
void StructTree::page_start(IIndirectObject& page)
{
    page_number_ = page.object_number();
    next_mcid_ = 0;
    mcid_parents_.clear();
    sequence_open_ = false;
    artifact_ = artifact_none;
}

// Changes nothing, so the page can still be continued after the error. page_end doesn't repeat
// this test.
void StructTree::page_check_end() const
{
    if (artifact_ == artifact_caller)
        throw exception_invalid_operation(msg_artifact_open());
}

// Closes what is still open in the content stream and files the page's MCID owners. Returns the
// page's ParentTree key, or -1 when it had no marked content of an element. With a null canvas no
// closing operators are written.
int StructTree::page_end(CanvasImpl* canvas)
{
    if (canvas) {
        end_sequence(*canvas);
        if (artifact_ == artifact_auto)
            end_auto_artifact(*canvas);
    }
    int key = -1;
    if (!mcid_parents_.empty()) {
        // The page's entry, the parent of each MCID by MCID, goes into the
        // leaf as a direct array: an object of its own would cost more
        // than the array.
        key = next_key_++;
        // Element -1 marks an entry that holds a page's array instead of a single element.
        leaf_.push_back(leaf_entry{key, -1, std::move(mcid_parents_)});
        // A moved-from vector has no specified content, so it is emptied explicitly.
        mcid_parents_.clear();
        if (leaf_.size() == k_leaf_size)
            flush_leaf();
    }
    page_number_ = -1;
    next_mcid_ = 0;
    return key;
}

// In PDF/UA a link needs an enclosing Link element with alternate text, because link_added uses
// that text as the annotation's contents.
void StructTree::link_check() const
{
    if (!pdfua_)
        return;
    if (open_.empty() || open_.back()->standard != "Link" || open_.back()->alt.empty())
        throw exception_invalid_operation(msg_ua_link_contents());
}

// Attaches a link annotation to the innermost element if that is a Link, and returns the
// annotation's ParentTree key. Otherwise it returns -1 and leaves contents untouched.
int StructTree::link_added(IIndirectObject& annot, std::string& contents)
{
    if (open_.empty() || open_.back()->standard != "Link")
        return -1;
    element& e = *open_.back();
    if (e.page == -1)
        e.page = page_number_;
    e.kids.push_back(kid{kid::kid_objr, page_number_, annot.object_number()});
    contents = e.alt;
    // Links and pages draw on the same counter, a page only at its end. If the next key is 5, two
    // links on a page get 5 and 6 and the page itself gets 7. Entries thus reach leaf_ in
    // ascending key order, which flush_leaf relies on.
    const int key = next_key_++;
    parent_entry(key, e.ref());
    return key;
}

void StructTree::parent_entry(int key, const object_ref& value)
{
    leaf_.push_back(leaf_entry{key, value.first, std::vector<int>()});
    if (leaf_.size() == k_leaf_size)
        flush_leaf();
}

// Writes the collected entries as one leaf of the ParentTree and remembers its reference. It runs
// whenever 64 entries are reached and once more from output: 130 entries give leaves of 64, 64 and
// 2. Nothing is written when there are none.
void StructTree::flush_leaf()
{
    if (leaf_.empty())
        return;
    std::vector<leaf_entry> entries;
    entries.swap(leaf_);
    IndirectObjectCallback leaf(doc_, [&entries](ObjFmt& fmt) {
        ObjFmtBasic& b = fmt.basic();
        b.dict_start();
        b.name("Limits");
        b.array_start();
        // The first and last entries are the smallest and largest keys, since keys are handed out
        // and filed in ascending order.
        b.integer(entries.front().key);
        b.space();
        b.integer(entries.back().key);
        b.array_end();
        b.name("Nums");
        b.array_start();
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const leaf_entry& e = entries[i];
            if (i)
                b.space();
            b.integer(e.key);
            b.space();
            if (e.element != -1) {
                fmt.reference(e.element, 0);
                continue;
            }
            b.array_start();
            // The position in the array is the MCID, so the order must stay as begin_content
            // filled it.
            for (std::size_t m = 0; m < e.page_parents.size(); ++m) {
                if (m)
                    b.space();
                fmt.reference(e.page_parents[m], 0);
            }
            b.array_end();
        }
        b.array_end();
        b.dict_end();
    });
    leaf.output();
    leaves_.push_back(leaf_ref{leaf.ref(), entries.front().key, entries.back().key});
}

// Writes the value of /K for an element or the root. page is the page the owner names in /Pg, or
// -1 if it names none. Callers leave /K out when there are no kids.
void StructTree::write_kids(ObjFmt& fmt, const std::vector<kid>& kids, int page)
{
    ObjFmtBasic& b = fmt.basic();
    // A single kid is written without the array, which /K permits and which saves bytes in a large
    // tree.
    const bool array = kids.size() != 1;
    if (array)
        b.array_start();
    for (std::size_t i = 0; i < kids.size(); ++i) {
        const kid& k = kids[i];
        // A lone kid needs the space to part its number from the name K; the first one in an array
        // follows the bracket directly.
        if (i || !array)
            b.space();
        switch (k.kind) {
            case kid::kid_element:
                fmt.reference(k.value, 0);
                break;
            case kid::kid_mcid:
                // On the owner's page the number alone is enough. With /Pg on page object 12, MCID
                // 3 of page 12 becomes 3, while MCID 0 of page 20 needs a dictionary naming page
                // 20.
                if (k.page == page) {
                    b.integer(k.value);
                } else {
                    b.dict_start();
                    b.name("Type");
                    b.name("MCR");
                    b.name("Pg");
                    b.space();
                    fmt.reference(k.page, 0);
                    b.name("MCID");
                    b.space();
                    b.integer(k.value);
                    b.dict_end();
                }
                break;
            case kid::kid_objr:
                b.dict_start();
                b.name("Type");
                b.name("OBJR");
                b.name("Pg");
                b.space();
                fmt.reference(k.page, 0);
                b.name("Obj");
                b.space();
                fmt.reference(k.value, 0);
                b.dict_end();
                break;
        }
    }
    if (array)
        b.array_end();
}

// Elements are written at their close, so one still open at the end would be missing from the file
// although its parent refers to it. The message names the innermost.
void StructTree::check_end() const
{
    if (!open_.empty())
        throw exception_invalid_operation(msg_struct_open_at_end(open_.back()->type));
}

namespace {

// A direct object written by a function.
class DirectCallback : public IDirectObject {
public:
    explicit DirectCallback(IndirectObjectCallback::writer w) : w_(w) {}
    void write(ObjFmt& fmt) override { w_(fmt); }

private:
    IndirectObjectCallback::writer w_;
};

}  // namespace

// Writes what remains of the tree and returns the root's reference. The last, partly filled leaf
// goes first, so that the ParentTree lists it; ParentTree and IDTree follow, and the root comes
// last, as it refers to both.
object_ref StructTree::output()
{
    flush_leaf();
    // The ParentTree's root: its leaves, or nothing when no page had
    // marked content.
    object_ref parent_tree{-1, 0};
    {
        IndirectObjectCallback tree(doc_, [this](ObjFmt& fmt) {
            ObjFmtBasic& b = fmt.basic();
            b.dict_start();
            // The leaves hold the number pairs, so the root lists them as Kids; without leaves it
            // is itself an empty number tree.
            b.name(leaves_.empty() ? "Nums" : "Kids");
            b.array_start();
            for (std::size_t i = 0; i < leaves_.size(); ++i) {
                if (i)
                    b.space();
                fmt.reference(leaves_[i].ref);
            }
            b.array_end();
            b.dict_end();
        });
        tree.output();
        parent_tree = tree.ref();
    }
    object_ref id_tree{-1, 0};
    if (!ids_.empty()) {
        IndirectObjectCallback names(doc_, [this](ObjFmt& fmt) {
            ObjFmtBasic& b = fmt.basic();
            b.dict_start();
            b.name("Names");
            b.array_start();
            bool first = true;
            // A name tree needs its keys sorted, and the map already iterates in byte order of the
            // ids.
            for (const auto& id : ids_) {
                if (!first)
                    b.space();
                first = false;
                b.text_string(id.first.data(), id.first.size(), false);
                b.space();
                fmt.reference(id.second, 0);
            }
            b.array_end();
            b.dict_end();
        });
        names.output();
        id_tree = names.ref();
    }
    root_->define(boost::shared_ptr<IDirectObject>(new DirectCallback(
        [this, parent_tree, id_tree](ObjFmt& fmt) {
            ObjFmtBasic& b = fmt.basic();
            b.dict_start();
            b.name("Type");
            b.name("StructTreeRoot");
            if (!root_kids_.empty()) {
                b.name("K");
                // The root has no page of its own, hence -1.
                write_kids(fmt, root_kids_, -1);
            }
            b.name("ParentTree");
            b.space();
            fmt.reference(parent_tree);
            b.name("ParentTreeNextKey");
            b.space();
            // The counter is already past the keys in use, which is what ParentTreeNextKey has to
            // state.
            b.integer(next_key_);
            if (id_tree.first != -1) {
                b.name("IDTree");
                b.space();
                fmt.reference(id_tree);
            }
            if (!role_map_.empty()) {
                b.name("RoleMap");
                b.dict_start();
                for (const auto& m : role_map_) {
                    b.name(m.first.c_str());
                    b.name(m.second.c_str());
                }
                b.dict_end();
            }
            b.dict_end();
        })));
    root_->output();
    return root_->ref();
}

}  // namespace pdf
}  // namespace kest
