/*
 * Writes the dictionary that maps the resource names used in a content stream to the objects
 * behind them. write_resource_dictionary makes a ResourceDictionary and outputs it in one go.
 * on_before_output walks the ResourceList and turns each handle into a reference; on_output then
 * writes the collected maps, one sub-dictionary for each kind in use, and lets go of the list.
 */
#include "pdf/canvas/resource_dictionary.h"

#include "pdf/canvas/resource_management.h"

namespace kest {
namespace pdf {

namespace {

void write_sub_dictionary(ObjFmt& fmt, const char* key, const char* prefix,
                          const std::map<int, object_ref>& refs)
{
    // A kind with no entries gets no key at all, not an empty dictionary.
    if (refs.empty())
        return;
    ObjFmtBasic& b = fmt.basic();
    b.name(key);
    b.dict_start();
    for (const auto& r : refs) {
        b.resource_name(prefix, static_cast<std::uint32_t>(r.first));
        b.space();
        fmt.reference(r.second);
    }
    b.dict_end();
}

}  // namespace

ResourceDictionary::ResourceDictionary(IDocServices& doc, std::shared_ptr<ResourceList> list,
                                       double flip_height)
    : IndirectObjectImpl(doc), list_(std::move(list)), flip_height_(flip_height)
{
}

bool ResourceDictionary::on_before_output()
{
    // The objects named here are written now, before the dictionary, unless
    // an earlier dictionary wrote them already.
    ResourceManagement& rm = doc().resource_management();
    // The map keeps the handle h even when the reference is that of a flipped variant, because the
    // content names the pattern by h. A flip height of 0 gives the pattern itself.
    for (int h : list_->patterns())
        patterns_[h] = rm.pattern_reference(h, flip_height_);
    for (int h : list_->images())
        images_[h] = rm.image_refs().reference(h);
    for (int h : list_->color_spaces())
        color_spaces_[h] = rm.color_space_refs().reference(h);
    for (int h : list_->ext_gstates())
        ext_gstates_[h] = rm.ext_gstate_reference(h);
    for (int h : list_->shadings())
        shadings_[h] = rm.shading_reference(h);
    // font_reference only notes the font and returns its object number; the font dictionary is not
    // written here.
    for (const auto& f : list_->fonts())
        fonts_[f.first] = rm.font_reference(f.first, *f.second);
    return true;
}

void ResourceDictionary::on_output(ObjFmt& fmt)
{
    fmt.basic().dict_start();
    write_sub_dictionary(fmt, "Pattern", "pt", patterns_);
    write_sub_dictionary(fmt, "XObject", "im", images_);
    write_sub_dictionary(fmt, "ColorSpace", "cs", color_spaces_);
    write_sub_dictionary(fmt, "ExtGState", "gs", ext_gstates_);
    write_sub_dictionary(fmt, "Shading", "sh", shadings_);
    write_sub_dictionary(fmt, "Font", "fn", fonts_);
    fmt.basic().dict_end();
    list_.reset();
}

boost::optional<object_ref> write_resource_dictionary(IDocServices& doc,
                                                      const std::shared_ptr<ResourceList>& list,
                                                      double flip_height)
{
    if (!list || list->empty())
        return boost::none;
    ResourceDictionary dict(doc, list, flip_height);
    dict.output();
    return dict.ref();
}

}  // namespace pdf
}  // namespace kest
