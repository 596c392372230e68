/*
 * Turns option strings and ready-made space objects into integer handles, and handles back into
 * spaces. A string is first parsed into a plain spec; the family found there decides which space
 * is created, filled and registered, or which fixed handle is returned. Registration appends a
 * clone to spaces_ and builds the handle from its position, so handles stay valid only while
 * entries keep their places. A palette adds a second, indexed space over the first handle.
 */
#include "resources/color/color_space_man_impl.h"

#include "foundation/memory_stream_input.h"
#include "foundation/messages.h"
#include "foundation/option_string.h"
#include "resources/color/cie_color_spaces.h"
#include "resources/color/icc_based_impl.h"
#include "resources/color/icc_profiles.h"
#include "resources/color/palette_impl.h"

#include <climits>
#include <cstring>

namespace kest {
namespace resources {

namespace {

// Keyword ids: when several are given, the lowest id names the family.
enum {
    // Ids start at 1 because a family of 0 means that no keyword was found.
    kw_calgray = 1,
    kw_calrgb,
    kw_cielab,
    kw_icc,
    kw_srgb,
    kw_adobe_rgb,
    kw_rgb,
    kw_gray,
    kw_cmyk,
    kw_by_id,
    // Bounds the keyword search in read_spec; a keyword with a higher id is not found unless this
    // moves with it.
    kw_last = kw_by_id
};
enum {
    opt_white = 1,
    opt_black,
    opt_range,
    opt_gamma,
    opt_matrix,
    opt_components,
    opt_profile,
    opt_palette,
    opt_id
};

constexpr kstd::symbol color_space_keywords[] = {
    {"calgray", kw_calgray}, {"calrgb", kw_calrgb},       {"cielab", kw_cielab}, {"icc", kw_icc},
    {"srgb", kw_srgb},       {"adobe-rgb", kw_adobe_rgb}, {"rgb", kw_rgb},       {"gray", kw_gray},
    {"cmyk", kw_cmyk},       {"by-id", kw_by_id},
};
constexpr kstd::symbol color_space_options[] = {
    {"white", opt_white},     {"black", opt_black},     {"range", opt_range},
    {"gamma", opt_gamma},     {"matrix", opt_matrix},   {"components", opt_components},
    {"profile", opt_profile}, {"palette", opt_palette}, {"id", opt_id},
};
constexpr kstd::OptionGrammar color_space_grammar(color_space_options, color_space_keywords);

// Does not return, and callers rely on that: the code after a failed test goes on as if the test
// had held.
void invalid_spec()
{
    throw exception_invalid_value(msg_invalid_color_space_spec());
}

// The values of an option string, read and count-checked before any space
// is made.
struct color_space_spec {
    int family = 0;
    std::vector<double> white, black, range, gamma, matrix;
    int components = -1;
    std::string profile;
    bool has_components = false;
    bool has_palette = false;
    std::vector<std::uint8_t> palette;
    int id = 0;
};

// An option with values must have exactly count of them.
std::vector<double> read_reals(const kstd::ParseInfo& info, int option, int count)
{
    std::vector<double> values;
    int n = info.option_count(option);
    // An absent option gives an empty vector, which callers test before they index the values.
    if (n == 0)
        return values;
    if (n != count)
        invalid_spec();
    for (int i = 0; i < n; ++i)
        values.push_back(info.option_double(option, i, 0));
    return values;
}

color_space_spec read_spec(const char* text)
{
    kstd::parse_info_ptr info = kstd::parse_option_string(text, color_space_grammar);
    color_space_spec s;
    // The search stops at the first keyword present, so "rgb cmyk" gives kw_rgb (7), not kw_cmyk
    // (9), whatever their order in the string.
    for (int kw = 1; kw <= kw_last && !s.family; ++kw)
        if (info->has_keyword(kw))
            s.family = kw;
    if (!s.family)
        invalid_spec();
    // Counts are checked whatever the family is: a white option with three values fails even
    // beside rgb, which does not use it.
    s.white = read_reals(*info, opt_white, 2);
    s.black = read_reals(*info, opt_black, 3);
    s.range = read_reals(*info, opt_range, 4);
    // The expected count depends on the family, so the family must be settled before this: one
    // gamma for calgray, three otherwise.
    s.gamma = read_reals(*info, opt_gamma, s.family == kw_calgray ? 1 : 3);
    s.matrix = read_reals(*info, opt_matrix, 9);
    s.has_components = info->has_option(opt_components);
    s.components = info->option_int(opt_components, 0, -1);
    s.profile = info->option_string(opt_profile, 0);
    s.has_palette = info->has_option(opt_palette);
    int n = info->option_count(opt_palette);
    for (int i = 0; i < n; ++i) {
        // Palette entries are bytes; a value outside them is no color.
        const int v = info->option_int(opt_palette, i, 0);
        if (v < 0 || v > 255)
            throw exception_invalid_value(msg_invalid_argument());
        s.palette.push_back(static_cast<std::uint8_t>(v));
    }
    s.id = info->option_int(opt_id, 0, 0);
    return s;
}

// Copies only the points that were given; the others stay unset in the space. The white option
// carries X and Z, since Y is fixed at 1.
void apply_points(ICIELabBase& cs, const color_space_spec& s)
{
    if (!s.white.empty())
        cs.white_point(s.white[0], s.white[1]);
    if (!s.black.empty())
        cs.black_point(s.black[0], s.black[1], s.black[2]);
}

boost::shared_ptr<kstd::IStreamInput> builtin_profile(const icc_profile_data& p)
{
    return kstd::make_memory_input(p.bytes, p.size);
}

}  // namespace

// The space built here is temporary: the registry keeps a clone, which shares the profile stream,
// and this object goes away on return.
color_space_handle IColorSpaceMan::register_icc(int components,
                                                boost::shared_ptr<kstd::IStreamInput> profile)
{
    boost::intrusive_ptr<IICCBased> cs = create_icc();
    cs->components(components);
    cs->profile_stream(std::move(profile));
    return register_color_space(*cs);
}

color_space_handle IColorSpaceMan::register_srgb()
{
    return register_icc(3, builtin_profile(srgb_profile));
}

color_space_handle IColorSpaceMan::register_icc_copy(int components, const std::uint8_t* bytes,
                                                     std::uint32_t size)
{
    // The stream reads from a copy, so the caller's buffer need not outlive the call. bytes must
    // point to at least size readable bytes.
    std::uint8_t* copy = new std::uint8_t[size];
    std::memcpy(copy, bytes, size);
    return register_icc(components,
                        boost::shared_ptr<kstd::IStreamInput>(
                            new kstd::MemoryStreamInput(copy, size, true)));
}

// Checks the space before anything is stored, so a space that fails leaves spaces_ as it was. The
// highest position is INT_MAX >> 9 = 4194303; the size test comes before the append and therefore
// uses >=. Registering the same space twice gives two entries and two handles.
color_space_handle ColorSpaceManImpl::register_color_space(const IColorSpace& space)
{
    space.check();
    // The position must fit the handle's bits above the family.
    if (spaces_.size() >= static_cast<std::size_t>(INT_MAX >> cs_kind_bits))
        throw exception_invalid_operation();
    // The clone cuts the tie to the caller's object, which may be changed or released afterwards.
    spaces_.push_back(space.clone());
    // After the append the size is the 1-based position of the new space. A CalRGB space (64)
    // registered second gets 64 | (2 << 9) = 1088.
    return space.kind() | static_cast<int>(spaces_.size() << cs_kind_bits);
}

color_space_load_result ColorSpaceManImpl::color_space_load(const char* text)
{
    color_space_spec s = read_spec(text);
    color_space_handle handle = 0;
    // read_spec has rejected strings without a family keyword, so one of these cases applies and
    // handle is set.
    switch (s.family) {
        case kw_calgray: {
            boost::intrusive_ptr<ICIECalGray> cs = create_calgray();
            apply_points(*cs, s);
            if (!s.gamma.empty())
                cs->gamma(s.gamma[0]);
            handle = register_color_space(*cs);
            break;
        }
        case kw_calrgb: {
            boost::intrusive_ptr<ICIECalRGB> cs = create_calrgb();
            apply_points(*cs, s);
            if (!s.gamma.empty())
                cs->gamma(s.gamma[0], s.gamma[1], s.gamma[2]);
            if (!s.matrix.empty())
                cs->matrix(s.matrix.data());
            handle = register_color_space(*cs);
            break;
        }
        case kw_cielab: {
            boost::intrusive_ptr<ICIELab> cs = create_cielab();
            apply_points(*cs, s);
            if (!s.range.empty())
                cs->range(s.range[0], s.range[1], s.range[2], s.range[3]);
            handle = register_color_space(*cs);
            break;
        }
        case kw_icc: {
            // Both options are required; whether the count itself is allowed is left to
            // components().
            if (!s.has_components || s.profile.empty())
                invalid_spec();
            boost::intrusive_ptr<IICCBased> cs = create_icc();
            cs->components(s.components);
            cs->profile_file(s.profile);
            handle = register_color_space(*cs);
            break;
        }
        case kw_srgb:
            handle = register_srgb();
            break;
        case kw_adobe_rgb:
            handle = register_icc(3, builtin_profile(adobe_rgb_profile));
            break;
        case kw_rgb:
            // Device spaces have fixed handles, so nothing is registered for them.
            handle = csk_device_rgb;
            break;
        case kw_gray:
            handle = csk_device_gray;
            break;
        case kw_cmyk:
            handle = csk_device_cmyk;
            break;
        case kw_by_id:
            // A missing id option also reads as 0. The handle is not looked up here;
            // color_space_by_handle and num_components test it when it is used.
            if (s.id == 0)
                invalid_spec();
            handle = s.id;
            break;
    }
    // Without a palette the second member is 0. With one, the indexed space comes first and the
    // space it is built over second.
    if (!s.has_palette)
        return color_space_load_result{handle, 0};
    return color_space_load_result{define_indexed(handle, s.palette.data(), s.palette.size()),
                                   handle};
}

void ColorSpaceManImpl::check_palette_size(color_space_handle base, std::size_t count) const
{
    // PDF limits hival to 255: at most 256 colors of the base's components.
    int m = num_components(base);
    // For DeviceRGB the limit is 256 * 3 = 768 bytes. A count of -1 means the components are
    // unknown, and the size is then not limited here; testing m > 0 first also keeps -1 from
    // becoming a huge unsigned factor.
    if (m > 0 && count > 256u * static_cast<unsigned>(m))
        throw exception_invalid_value(msg_invalid_argument());
}

color_space_handle ColorSpaceManImpl::define_indexed(color_space_handle base,
                                                     const std::uint8_t* bytes, std::size_t count)
{
    boost::intrusive_ptr<IPalette> cs = create_palette();
    // set_palette refuses an empty table and an unsuitable base. The upper size limit is tested
    // separately because it needs the registry to find the component count of the base.
    cs->set_palette(base, bytes, count);
    check_palette_size(base, count);
    return register_color_space(*cs);
}

boost::intrusive_ptr<ICIELab> ColorSpaceManImpl::create_cielab()
{
    return new RefCountImpl<CIELabImpl, RefCountBase>();
}

boost::intrusive_ptr<ICIECalGray> ColorSpaceManImpl::create_calgray()
{
    return new RefCountImpl<CIECalGrayImpl, RefCountBase>();
}

boost::intrusive_ptr<ICIECalRGB> ColorSpaceManImpl::create_calrgb()
{
    return new RefCountImpl<CIECalRGBImpl, RefCountBase>();
}

boost::intrusive_ptr<IICCBased> ColorSpaceManImpl::create_icc()
{
    return new RefCountImpl<ICCBasedImpl, RefCountBase>(*this);
}

boost::intrusive_ptr<IPalette> ColorSpaceManImpl::create_palette()
{
    return new RefCountImpl<PaletteImpl, RefCountBase>();
}

// Takes the handle apart again: 1088 >> 9 is position 2, which is index 1 in spaces_. Fixed
// handles have position 0 and are refused, which also keeps pos - 1 from wrapping. The returned
// reference is not counted; a caller that keeps the space must hold its own pointer.
IColorSpace& ColorSpaceManImpl::color_space_by_handle(color_space_handle h) const
{
    std::uint32_t pos = cs_position(h);
    if (h <= 0 || pos == 0 || pos > spaces_.size())
        throw exception_invalid_value(msg_invalid_handle());
    IColorSpace& cs = *spaces_[pos - 1];
    // A handle made up by the caller (by-id) may pair a position with
    // another family; its colors would be written for the wrong space.
    if (cs.kind() != cs_kind(h))
        throw exception_invalid_value(msg_invalid_handle());
    return cs;
}

// Makes the same tests as color_space_by_handle but answers -1 instead of throwing, so it can be
// asked about any integer. The plain Pattern handle 8 also gives -1, because its position is 0.
int ColorSpaceManImpl::num_components(color_space_handle h) const
{
    switch (h) {
        case csk_device_rgb:
            return 3;
        case csk_device_cmyk:
            return 4;
        case csk_device_gray:
            return 1;
        default:
            break;
    }
    std::uint32_t pos = cs_position(h);
    if (h <= 0 || pos == 0 || pos > spaces_.size())
        return -1;
    const IColorSpace& cs = *spaces_[pos - 1];
    if (cs.kind() != cs_kind(h))
        return -1;
    // This can still be -1, for an ICC space whose count was not set.
    return cs.num_components();
}

}  // namespace resources
}  // namespace kest
