/*
 * Writes a map of typed values as one indirect dictionary, the variant type of each value choosing
 * its token form.
 */
#include "pdf/objects/generic_dictionary.h"

namespace kest {
namespace pdf {

namespace {

struct value_writer : boost::static_visitor<void> {
    ObjFmt& fmt;
    explicit value_writer(ObjFmt& f) : fmt(f) {}
    void operator()(bool v) const { fmt.basic().boolean(v); }
    // The last argument only permits conversion: pure ASCII text is written as it is.
    void operator()(const std::string& v) const { fmt.basic().text_string(v.data(), v.size(), true); }
    void operator()(const GenericDictionary::raw_text& v) const
    {
        fmt.basic().raw(v.text.data(), v.text.size());
    }
    void operator()(std::uint32_t v) const { fmt.basic().unsigned_int(v); }
    // Writes just the reference, numbering the object if needed, so the object itself may be
    // output later; v must not be null.
    void operator()(IIndirectObject* v) const { fmt.reference(*v); }
};

}  // namespace

void GenericDictionary::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.dict_start();
    // std::map orders std::string keys by byte value.
    for (const auto& kv : values_) {
        b.name(kv.first.c_str());
        b.space();
        boost::apply_visitor(value_writer(fmt), kv.second);
    }
    b.dict_end();
}

}  // namespace pdf
}  // namespace kest
