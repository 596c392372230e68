// Font option strings: what a caller asks for when loading a font, given as
// an option string such as "standard;name=Helvetica;size=12" or
// "file=/path/font.ttf;size=10;enc=windows-1250", or set field by field.
#ifndef FOLVANE_RESOURCES_FONTS_FONT_SPEC_H
#define FOLVANE_RESOURCES_FONTS_FONT_SPEC_H

#include <folvane/refcounted.h>

#include <boost/intrusive_ptr.hpp>
#include <string>

namespace kest {
namespace resources {

class IFontSpec : public IRefCounted {
public:
    // Setters. Strings are copied; a null string is the empty one.
    virtual void filename(const char* path) = 0;
    // A null or empty name clears the family name.
    virtual void facename(const char* family) = 0;
    virtual void encoding(const char* name) = 0;
    virtual void size(double points) = 0;
    virtual void bold(bool on) = 0;
    virtual void italic(bool on) = 0;
    // One of the 14 standard PDF fonts (the keyword "standard"); the family
    // name is then the PostScript name, "Helvetica-Bold" for instance.
    virtual void adobe14(bool on) = 0;
    // The font's own shaping mode ("auto", "all", "off"), over the
    // document's text.shaping; empty: the document's.
    virtual void shaping(const char* mode) = 0;

    // Getters; the strings stay valid until the field is set again.
    virtual const char* filename() const = 0;
    virtual const char* facename() const = 0;
    virtual const char* encoding() const = 0;
    virtual double size() const = 0;
    virtual bool bold() const = 0;
    virtual bool italic() const = 0;
    virtual bool adobe14() const = 0;
    virtual const char* shaping() const = 0;
};

typedef boost::intrusive_ptr<IFontSpec> font_spec_ptr;

class FontSpecImpl : public IFontSpec {
public:
    void filename(const char* path) override { filename_ = path ? path : ""; }
    void facename(const char* family) override { family_ = family ? family : ""; }
    void encoding(const char* name) override { encoding_ = name ? name : ""; }
    void size(double points) override { size_ = points; }
    void bold(bool on) override { bold_ = on; }
    void italic(bool on) override { italic_ = on; }
    void adobe14(bool on) override { adobe14_ = on; }
    void shaping(const char* mode) override { shaping_ = mode ? mode : ""; }

    const char* filename() const override { return filename_.c_str(); }
    const char* facename() const override { return family_.c_str(); }
    const char* encoding() const override { return encoding_.c_str(); }
    double size() const override { return size_; }
    bool bold() const override { return bold_; }
    bool italic() const override { return italic_; }
    bool adobe14() const override { return adobe14_; }
    const char* shaping() const override { return shaping_.c_str(); }

private:
    std::string family_;
    std::string encoding_;
    std::string filename_;
    std::string shaping_;
    double size_ = 0;
    bool bold_ = false;
    bool italic_ = false;
    bool adobe14_ = false;
};

// A new empty option string (single-threaded count), held by the pointer.
font_spec_ptr create_font_spec();
// A new option string with all eight fields of spec.
font_spec_ptr copy_font_spec(const IFontSpec& spec);

// Assigns every field of spec from an option string (null: the empty
// string): name, file and enc give the family name, file name and encoding
// (empty when absent; the first value of the first occurrence counts),
// shaping the shaping mode ("auto", "all" or "off"; empty when absent), size
// the size (0 when absent), and the keywords bold, italic and standard the
// flags (false when absent). Raises err_invalid_value "Error while parsing
// font option string." with the option-string error as its cause for an
// unknown option name or keyword and a size that is not a number; spec may
// then be partly assigned.
void parse_font_spec(const char* text, IFontSpec& spec);

// Checks what every load needs. Raises err_invalid_value:
//   "Neither family name nor font file specified."
//   "Either only font family or only font file must be specified (not both)."
//   "Font size is not specified." (|size| <= 1e-8)
//   "Invalid argument." (a negative, infinite or NaN size)
void validate_font_spec(const IFontSpec& spec);

// The name of an option string in messages: the family name, then " Bold"
// and " Italic" as set, or " Regular" with neither ("Arial Bold Italic",
// "Arial Regular").
std::string display_name(const IFontSpec& spec);

}  // namespace resources
}  // namespace kest

#endif
