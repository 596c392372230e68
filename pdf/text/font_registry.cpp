/*
 * Turns loaded fonts into registrations with shared font dictionaries, and writes those
 * dictionaries at the end. register_font classifies a font as multi-encoding, simple or composite,
 * finds or creates its dictionary and decides on embedding and subsetting. Text output then
 * records into that dictionary. output_fonts attaches descriptors, writes the dictionaries, and
 * writes the descriptors last, when their glyph sets are filled. The registry owns registrations
 * and dictionaries, so pointers and references to them are valid only while it lives.
 */
#include "pdf/text/font_registry.h"

#include "foundation/exec_context.h"
#include "foundation/messages.h"
#include "pdf/objects/resource_ctx.h"
#include "pdf/text/enc_diff_dict.h"
#include "pdf/text/font_descriptor.h"
#include "resources/fonts/embedded_standard_face.h"
#include "resources/fonts/type_man.h"
#include "resources/subset/cff_subset.h"
#include "resources/subset/subset_font_program.h"

#include <boost/shared_ptr.hpp>
#include <utility>

namespace kest {
namespace pdf {

namespace {

const int k_encoding_winansi = 2;
const int k_encoding_identity = 30;
const std::size_t k_encoding_ids = 37;

}  // namespace

FontRegistration::FontRegistration(resources::IFontEx& font, FontDictionary* dictionary,
                                   FontRegistry& registry, const std::string& converter_name)
    : font_(font), dictionary_(dictionary), registry_(registry), converter_(converter_name, true)
{
}

FontRegistration& FontRegistration::registration_for_encoding(int id)
{
    auto it = code_pages_.find(id);
    if (it != code_pages_.end())
        return *it->second;
    FontRegistration& r = registry_.register_font(*font_.font_for_encoding(id));
    code_pages_[id] = &r;
    return r;
}

void FontRegistration::report_unshown(std::uint32_t c)
{
    // The dictionary's set is shared by the sizes of a typeface, so a character missing at 10 and
    // at 12 points is reported once. A multi-encoding font has no dictionary and keeps its own
    // set.
    if (dictionary_)
        dictionary_->report_unshown(c);
    else if (unshown_.insert(c).second)
        // The face of the first code page stands for the whole font.
        report_character_not_shown(
            c, font_.font_for_encoding(kstd::k_standard_font_code_pages[0])->typeface().full_name());
}

FontRegistry::FontRegistry(IDocServices& doc) : doc_(doc) {}

FontRegistry::~FontRegistry() = default;

FontRegistration& FontRegistry::font_load(const char* spec)
{
    boost::shared_ptr<resources::ITypeMan> type_man = doc_.resource_ctx().type_man();
    if (!type_man)
        throw exception_internal_error(msg_internal_error());
    return register_font(*type_man->font_load(spec, doc_.exec_context()));
}

FontRegistration& FontRegistry::register_font(resources::IFontEx& font)
{
    // Keyed by the address of the font object, not by its content. The registration refers to the
    // font without owning it, so the font must outlive it.
    auto held = registrations_.find(&font);
    if (held != registrations_.end())
        return *held->second;

    const auto& config = doc_.exec_context().config();
    const bool subset_on = config.get_int("fonts.subset") != 0;
    std::unique_ptr<FontRegistration> r;
    if (font.is_multi_encoding()) {
        r.reset(new FontRegistration(font, nullptr, *this, std::string()));
        // A standard font in UTF-8: its code page fonts are embedded as
        // their URW font (which allows subsetting) or not at all.
        const bool embedded = config.get_int("fonts.embed_standard") != 0;
        r->set_embedding(embedded, embedded && subset_on);
    } else {
        const resources::ITypeface& face = font.typeface();
        bool composite;
        int encoding;
        switch (face.typeface_type()) {
            case resources::typeface_standard:
                composite = false;
                encoding = font.encoding_id();
                break;
            case resources::typeface_truetype: {
                // What the subsetter needs is read now, so that a damaged
                // font fails here rather than at finalize.
                const resources::typeface_fingerprint& fp = face.fingerprint();
                if (subsettable_.find(fp) == subsettable_.end())
                    subsettable_[fp] = resources::check_subset_input(face);
                // The setting counts only from PDF 1.3 on. In a 1.2 document a TrueType font with
                // encoding id 2 thus stays simple instead of failing the version check below; with
                // another encoding it is composite and fails it.
                const bool force = doc_.pdf_version() >= 3 &&
                                   doc_.exec_context().config().get_int("fonts.force_cid") != 0;
                composite = force || font.encoding_id() != k_encoding_winansi;
                encoding = composite ? k_encoding_identity : k_encoding_winansi;
                break;
            }
            default: {
                // A CFF table the subsetter refuses (cut, damaged) would be
                // embedded as a program readers cannot load: refused now.
                const resources::typeface_fingerprint& fp = face.fingerprint();
                if (subsettable_.find(fp) == subsettable_.end()) {
                    resources::check_cff_input(face);
                    subsettable_[fp] = true;
                }
                composite = true;
                encoding = k_encoding_identity;
                break;
            }
        }
        // Checked before the lookup, so that a refused font takes no id and leaves no dictionary
        // behind.
        if (composite && doc_.pdf_version() < 3)
            throw exception_invalid_operation(msg_composite_fonts_version());
        // The size is not part of the key, so 10 and 12 points of one face and encoding share a
        // dictionary. Composite fonts of one face share it even across encodings, since their
        // encoding is Identity here.
        const dictionary_key key(face.fingerprint(), composite, encoding);
        auto it = dictionaries_.find(key);
        if (it == dictionaries_.end()) {
            // Ids and positions go together: the dictionary with id n sits at by_id_[n - 1], so
            // both must grow in step. The raw pointer stays good when the unique_ptr moves into
            // the map.
            ++counter_;
            std::unique_ptr<FontDictionary> d(
                new FontDictionary(doc_, *this, face, composite, encoding,
                                   composite ? "" : font.encoding_name(), counter_));
            by_id_.push_back(d.get());
            it = dictionaries_.emplace(key, std::move(d)).first;
        }
        // The converter for composite text belongs to the registration, not to the dictionary: two
        // fonts in different encodings may share one dictionary and still decode differently.
        r.reset(new FontRegistration(font, it->second.get(), *this,
                                     encoding == k_encoding_identity ? font.encoding_name() : ""));
        // As FontDescriptor decides when it writes the font.
        bool embedded, subset;
        if (face.typeface_type() == resources::typeface_standard) {
            embedded = dynamic_cast<const resources::EmbeddedStandardFace*>(&face) != nullptr;
            subset = embedded && subset_on && face.can_subset();
        } else {
            // A composite TrueType font counts as embedded whatever the setting says, to match
            // force_embedding in output_fonts. A subset also requires a composite font, so a
            // simple TrueType font is never marked as one.
            const bool forced = composite && face.typeface_type() == resources::typeface_truetype;
            embedded = forced || config.get_int("fonts.embedded") != 0;
            auto known = subsettable_.find(face.fingerprint());
            subset = embedded && subset_on && composite && face.can_subset() &&
                     (known == subsettable_.end() || known->second);
        }
        r->set_embedding(embedded, subset);
    }
    FontRegistration& result = *r;
    registrations_.emplace(&font, std::move(r));
    return result;
}

FontDictionary* FontRegistry::dictionary(int id) const
{
    // Id 0, which a multi-encoding registration reports, gives null; id 3 is the third dictionary
    // made, at index 2.
    if (id < 1 || static_cast<std::size_t>(id) > by_id_.size())
        return nullptr;
    return by_id_[static_cast<std::size_t>(id - 1)];
}

object_ref FontRegistry::encoding_dictionary(int id)
{
    if (encodings_.empty())
        encodings_.resize(k_encoding_ids);
    if (id < 0 || static_cast<std::size_t>(id) >= encodings_.size())
        throw exception_internal_error(msg_internal_error());
    boost::optional<object_ref>& entry = encodings_[static_cast<std::size_t>(id)];
    // The reference is stored only after the output succeeded, so a failed attempt leaves the
    // entry empty and a later call tries again.
    if (!entry) {
        resources::EncDiffDict dict(doc_, id);
        dict.output();
        entry = object_ref(dict.object_number(), dict.generation_number());
    }
    return *entry;
}

void FontRegistry::output_fonts(const ResourceList::font_map& used)
{
    typedef std::pair<resources::typeface_fingerprint, bool> descriptor_key;
    std::map<descriptor_key, std::shared_ptr<FontDescriptor>> descriptors;
    // Kept apart from the map because these descriptors are not shared: one standard face in two
    // encodings has two dictionaries, hence two descriptors, each with its own glyphs.
    std::vector<std::shared_ptr<FontDescriptor>> simple_cff;
    for (const auto& entry : used) {
        FontDictionary* dict = dictionary(entry.first);
        if (dict != entry.second) {
            // An object the registry did not make: written as it is.
            entry.second->output();
            continue;
        }
        const resources::ITypeface& face = dict->typeface();
        if (const auto* embedded = dynamic_cast<const resources::EmbeddedStandardFace*>(&face)) {
            // Embedded as its URW font, a simple font with a CFF program:
            // one per dictionary, whose glyphs (and so whose subset tag)
            // are final when the dictionary is written.
            std::shared_ptr<FontDescriptor> d =
                std::make_shared<FontDescriptor>(doc_, embedded->program_face(), false, true);
            d->embed_as_simple_cff(embedded->record().symbolic);
            dict->set_descriptor(d);
            simple_cff.push_back(d);
        } else if (face.typeface_type() != resources::typeface_standard) {
            std::shared_ptr<FontDescriptor>& d =
                descriptors[descriptor_key(face.fingerprint(), dict->composite())];
            if (!d) {
                auto known = subsettable_.find(face.fingerprint());
                d = std::make_shared<FontDescriptor>(
                    doc_, face, dict->composite(), known == subsettable_.end() || known->second);
            }
            // The glyph indices of a composite TrueType font mean nothing
            // without its program.
            if (dict->composite() && dict->encoding_id() == k_encoding_identity &&
                face.typeface_type() == resources::typeface_truetype)
                d->force_embedding();
            // Only composite fonts have a glyph set to merge; a simple font's handler throws when
            // asked for it, so is_subset has to be false for those.
            if (d->is_subset())
                d->used_glyphs().merge(dict->used_glyphs());
            dict->set_descriptor(d);
        }
        // The descriptor has to be set by now: the dictionary writes its font name and a reference
        // to it, and an embedded standard font adds its glyphs to it during this call.
        dict->output();
    }
    // Descriptors wait for the end of the loop, because until then a dictionary may still add
    // glyphs to them.
    for (auto& d : descriptors)
        d.second->output();
    for (auto& d : simple_cff)
        d->output();
}

}  // namespace pdf
}  // namespace kest
