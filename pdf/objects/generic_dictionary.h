// GenericDictionary: an indirect dictionary of simple values, written with
// its keys in ascending byte order. Used for the document information
// dictionary and the viewer preferences.
#ifndef FOLVANE_PDF_OBJECTS_GENERIC_DICTIONARY_H
#define FOLVANE_PDF_OBJECTS_GENERIC_DICTIONARY_H

#include "pdf/objects/indirect_object.h"

#include <boost/variant.hpp>
#include <map>
#include <string>

namespace kest {
namespace pdf {

class GenericDictionary : public IndirectObjectImpl {
public:
    struct raw_text {
        std::string text;
    };
    typedef boost::variant<bool, std::string, raw_text, std::uint32_t, IIndirectObject*> value;

    explicit GenericDictionary(IDocServices& doc) : IndirectObjectImpl(doc) {}

    // Each setter keeps the old value when the key is already present.
    void set_bool(const std::string& key, bool v) { values_.emplace(key, value(v)); }
    // A text string: UTF-8 text with non-ASCII bytes becomes UTF-16BE.
    void set_text(const std::string& key, const std::string& v) { values_.emplace(key, value(v)); }
    // Written unchanged (a name, a number, an array ...).
    void set_raw(const std::string& key, const std::string& v)
    {
        values_.emplace(key, value(raw_text{v}));
    }
    void set_unsigned(const std::string& key, std::uint32_t v) { values_.emplace(key, value(v)); }
    void set_ref(const std::string& key, IIndirectObject* obj) { values_.emplace(key, value(obj)); }
    void remove(const std::string& key) { values_.erase(key); }
    bool has(const std::string& key) const { return values_.count(key) != 0; }
    bool empty() const { return values_.empty(); }

protected:
    void on_output(ObjFmt& fmt) override;

private:
    std::map<std::string, value> values_;
};

}  // namespace pdf
}  // namespace kest

#endif
