/*
 * Writes a color space as an indirect object when its handle is first referenced. The installed
 * maker creates a short-lived ColorSpaceObj, whose work falls into two steps. Before output it
 * fetches the space and visits it, which writes the profile stream or the related space and keeps
 * their references; on_output then only formats the array from what was kept. Resolving a related
 * space goes through the same registry and so can re-enter the maker, which is why the handles in
 * progress are tracked.
 */
#include "pdf/canvas/color_space_obj.h"

#include "foundation/checked_file_input.h"
#include "foundation/file_stream_input.h"
#include "foundation/messages.h"
#include "foundation/stream_helpers.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/objects/content_stream.h"
#include "pdf/objects/real_array.h"
#include "pdf/objects/resource_ctx.h"
#include "resources/color/color_space_man_impl.h"

#include <boost/make_shared.hpp>

namespace kest {
namespace pdf {

using namespace resources;

namespace {

// Gives out a plain reference, which stays valid because the resource context holds the manager
// after the local pointer is gone.
IColorSpaceMan& color_space_man(IDocServices& doc)
{
    boost::shared_ptr<IColorSpaceMan> man = doc.resource_ctx().color_space_man();
    if (!man)
        throw exception_internal_error();
    return *man;
}

void write_cie_points(ObjFmtBasic& b, const ICIELabBase& cs)
{
    const double* w = cs.white();
    b.name("WhitePoint");
    b.array_start();
    b.real(w[0]);
    // Y of the white point is 1 by definition (PDF Reference 4.5.4).
    b.raw(" 1.0 ");
    b.real(w[1]);
    b.array_end();
    const double* k = cs.black();
    if (cs_is_set(k[0]))
        real_array_entry(b, "BlackPoint", std::vector<double>(k, k + 3));
}

}  // namespace

ColorSpaceObj::ColorSpaceObj(IDocServices& doc, color_space_handle handle)
    : IndirectObjectImpl(doc), handle_(handle)
{
}

// The visit must finish before on_output starts, because it may write whole objects of its own and
// those cannot begin inside this one's array. The space is kept in space_ for on_output.
bool ColorSpaceObj::on_before_output()
{
    space_ = &color_space_man(doc()).color_space_by_handle(handle_);
    space_->accept(*this);
    return true;
}

// For a device space ref keeps its initial {-1, 0}, as such a space is written by name and has no
// object. For another space, asking for the reference writes its object if that has not happened
// yet.
void ColorSpaceObj::resolve(color_space_handle h, object_ref& ref)
{
    other_ = h;
    if (!is_device_space(h))
        ref = doc().resource_management().color_space_refs().reference(h);
}

// Must be given the handle and reference that resolve() dealt with: a device handle never reaches
// the reference, which would be unset. The space is needed because a reference begins with a
// digit, while a name brings its own slash as delimiter.
void ColorSpaceObj::write_space(ObjFmtBasic& b, ObjFmt& fmt, color_space_handle h,
                                const object_ref& ref)
{
    if (const char* device = device_space_name(h)) {
        b.name(device);
    } else {
        b.space();
        fmt.reference(ref);
    }
}

void ColorSpaceObj::visit_icc_based(IICCBased& cs)
{
    if (cs.alternate_space())
        resolve(cs.alternate_space(), other_ref_);
    std::unique_ptr<ContentStream> stream = doc().create_content_stream();
    int n = cs.num_components();
    color_space_handle alt = cs.alternate_space();
    object_ref alt_ref = other_ref_;
    // The alternate space was resolved above, so this callback only prints its reference and
    // starts no other object while the stream's dictionary is being written. It captures this,
    // which is sound as the stream does not outlive the method.
    stream->set_dictionary_extension([this, n, alt, alt_ref](ObjFmt& fmt) {
        ObjFmtBasic& b = fmt.basic();
        b.name("N");
        b.space();
        b.integer(n);
        if (alt) {
            b.name("Alternate");
            write_space(b, fmt, alt, alt_ref);
        }
    });
    // The profile is read now, not when the space was loaded.
    if (cs.profile_input()) {
        kstd::IStreamInput& in = *cs.profile_input();
        in.seek(0, 2);
        kstd::copy_stream(in, stream->data_sink());
    } else {
        boost::shared_ptr<kstd::IStreamInput> in = cs.open_profile_file();
        kstd::copy_stream(*in, stream->data_sink());
        kstd::verify_input(*in);
    }
    stream->output();
    // An empty stream is not written; a reference to it would dangle.
    if (stream->is_empty())
        throw exception_invalid_value(msg_invalid_color_space_spec());
    profile_ref_ = stream->ref();
}

void ColorSpaceObj::visit_pattern(PatternColorSpace& cs)
{
    resolve(cs.underlying(), other_ref_);
}

// The three CIE-based spaces refer to no other object, so there is nothing to write ahead;
// on_output reads their numbers straight from space_.
void ColorSpaceObj::visit_cal_gray(ICIECalGray&) {}

void ColorSpaceObj::visit_cal_rgb(ICIECalRGB&) {}

void ColorSpaceObj::visit_lab(ICIELab&) {}

void ColorSpaceObj::visit_indexed(IPalette& cs)
{
    resolve(cs.base_space(), other_ref_);
    // on_output divides by this count to find the number of colors, so zero or less is refused
    // here, before the array is begun.
    base_components_ = color_space_man(doc()).num_components(cs.base_space());
    if (base_components_ <= 0)
        throw exception_invalid_value(msg_invalid_handle());
}

void ColorSpaceObj::on_output(ObjFmt& fmt)
{
    ObjFmtBasic& b = fmt.basic();
    b.array_start();
    // The casts below rely on kind() naming the actual type of the space.
    switch (space_->kind()) {
        case csk_cal_gray: {
            const ICIECalGray& cs = static_cast<const ICIECalGray&>(*space_);
            b.name("CalGray");
            b.dict_start();
            write_cie_points(b, cs);
            if (cs_is_set(cs.gamma_value())) {
                b.name("Gamma");
                b.space();
                b.real(cs.gamma_value());
            }
            b.dict_end();
            break;
        }
        case csk_cal_rgb: {
            const ICIECalRGB& cs = static_cast<const ICIECalRGB&>(*space_);
            b.name("CalRGB");
            b.dict_start();
            write_cie_points(b, cs);
            // The first value decides for the whole list, here and for Matrix; an entry left out
            // means the PDF default, a gamma of 1 and the identity matrix.
            if (cs_is_set(cs.gamma_values()[0]))
                real_array_entry(b, "Gamma",
                                 std::vector<double>(cs.gamma_values(), cs.gamma_values() + 3));
            if (cs_is_set(cs.matrix_values()[0]))
                real_array_entry(b, "Matrix",
                                 std::vector<double>(cs.matrix_values(), cs.matrix_values() + 9));
            b.dict_end();
            break;
        }
        case csk_lab: {
            const ICIELab& cs = static_cast<const ICIELab&>(*space_);
            b.name("Lab");
            b.dict_start();
            write_cie_points(b, cs);
            // Written also when it is the default (PDF Reference 4.5.4):
            // Ghostscript paints a Lab color without /Range as white.
            if (cs_is_set(cs.range_values()[0]))
                real_array_entry(b, "Range",
                                 std::vector<double>(cs.range_values(), cs.range_values() + 4));
            else
                real_array_entry(b, "Range", std::vector<double>{-100, 100, -100, 100});
            b.dict_end();
            break;
        }
        case csk_icc_based:
            b.name("ICCBased");
            b.space();
            fmt.reference(profile_ref_);
            break;
        case csk_indexed: {
            IPalette& cs = static_cast<IPalette&>(*space_);
            b.name("Indexed");
            write_space(b, fmt, other_, other_ref_);
            std::size_t count = cs.lookup().size();
            std::size_t m = static_cast<std::size_t>(base_components_);
            // The highest index, not the number of colors. With a three-component base, 6 bytes
            // give (6 - 1) / 3 = 1, so two colors; 7 bytes give 2, and the table is then filled up
            // to 9 bytes.
            std::size_t hival = (count - 1) / m;
            b.space();
            b.unsigned_int(static_cast<std::uint32_t>(hival));
            b.space();
            // PDF wants m * (hival + 1) bytes; a table that ends inside a color
            // is completed with zeros rather than leaving a reader short.
            std::vector<std::uint8_t> table(cs.lookup());
            table.resize(m * (hival + 1), 0);
            b.hex_string(table.data(), table.size());
            // Comes last because the table is copied from the lookup above; the object is written
            // once per handle, so the space has no further use for it.
            cs.release_lookup();
            break;
        }
        // Any kind without a case of its own ends up here, so a new kind needs one or it is
        // written as a pattern space.
        default:
            // A pattern space over an underlying one.
            b.name("Pattern");
            write_space(b, fmt, other_, other_ref_);
            break;
    }
    b.array_end();
}

namespace {

// Writes the object of a handle on its first reference. The handles being
// written are kept so that a chain of spaces leading back to one of them
// fails instead of recursing without end.
struct color_space_writer {
    IDocServices* doc;
    // Held through a shared pointer so that copies of this functor work on the same set, and so
    // that the const call operator can change it.
    boost::shared_ptr<std::set<int>> busy;

    object_ref operator()(int handle) const
    {
        // If space 5 is based on 6 and 6 on 5, writing 5 marks 5, then 6, and the second request
        // for 5 fails here.
        if (!busy->insert(handle).second)
            throw exception_invalid_value(msg_invalid_handle());
        // Created only after the insertion succeeded, so a refused repeat does not remove the mark
        // of the outer call. It also clears the mark when output throws, which lets the handle be
        // tried again.
        struct release {
            std::set<int>& s;
            int h;
            ~release() { s.erase(h); }
        } guard{*busy, handle};
        ColorSpaceObj obj(*doc, handle);
        obj.output();
        return obj.ref();
    }
};

}  // namespace

void install_color_space_objects(IDocServices& doc)
{
    doc.resource_management().color_space_refs().set_maker(
        color_space_writer{&doc, boost::make_shared<std::set<int>>()});
}

}  // namespace pdf
}  // namespace kest
