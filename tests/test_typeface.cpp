// FreeType faces: metrics, licence bits, outline types, font data, and what
// damaged or foreign files give. Expected values were read from the font
// files with fontTools.
#include "foundation/md5.h"
#include "resources/fonts/font_file_record.h"
#include "resources/fonts/ft_stream_adapter.h"
#include "resources/fonts/typeface_impl.h"

#include <folvane/exception.h>

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kest;
using namespace kest::resources;

namespace {

const std::string k_dejavu = "/usr/share/fonts/truetype/dejavu/";
const std::string k_sans = k_dejavu + "DejaVuSans.ttf";
const std::string k_nimbus_otf = "/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf";
const std::string k_nimbus_t1 = "/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1";
const std::string k_ttc = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

std::string data(const std::string& name)
{
    return std::string(FOLVANE_TESTDATA_DIR) + "/fonts/" + name;
}

std::unique_ptr<TypefaceImpl> open(const std::string& path)
{
    return std::unique_ptr<TypefaceImpl>(
        new TypefaceImpl(make_ft_library(), FontFileRecord::from_path(path)));
}

std::unique_ptr<TypefaceImpl> open_bytes(const std::string& bytes)
{
    return std::unique_ptr<TypefaceImpl>(new TypefaceImpl(
        make_ft_library(), FontFileRecord::from_memory(bytes.data(), bytes.size())));
}

std::string read_all(kstd::IStreamInput& in)
{
    std::string out;
    char buf[1000];
    bool more = true;
    while (more) {
        std::uint32_t got = 0;
        more = in.read(buf, sizeof buf, &got);
        out.append(buf, got);
    }
    return out;
}

std::uint32_t be32(const std::string& s, std::size_t at)
{
    return (std::uint32_t(std::uint8_t(s[at])) << 24) |
           (std::uint32_t(std::uint8_t(s[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(s[at + 2])) << 8) | std::uint8_t(s[at + 3]);
}

// The offset of a table's directory entry in an sfnt file (not a
// collection), or npos.
std::size_t table_entry(const std::string& font, const char tag[4])
{
    const unsigned count = (std::uint8_t(font[4]) << 8) | std::uint8_t(font[5]);
    for (unsigned i = 0; i < count; ++i) {
        const std::size_t at = 12 + 16 * i;
        if (font.compare(at, 4, tag, 4) == 0)
            return at;
    }
    return std::string::npos;
}

// A copy of DejaVu Sans with the OS/2 fsType replaced.
std::string sans_with_fstype(unsigned fs_type)
{
    std::string font = testsupport::read_file(k_sans);
    const std::size_t entry = table_entry(font, "OS/2");
    EXPECT_NE(entry, std::string::npos);
    const std::size_t fs = be32(font, entry + 8) + 8;
    font[fs] = char(fs_type >> 8);
    font[fs + 1] = char(fs_type & 0xFF);
    return font;
}

template <class F>
void expect_error(F f, int code, const std::string& message)
{
    try {
        f();
        ADD_FAILURE() << "no exception; expected " << message;
    } catch (const exception& e) {
        EXPECT_EQ(e.error_code(), code) << e.message();
        EXPECT_EQ(e.message(), message);
    }
}

}  // namespace

TEST(Typeface, TrueTypeMetricsAndNames)
{
    auto f = open(k_sans);
    const TypefaceMetrics& m = f->metrics();
    EXPECT_EQ(f->typeface_type(), typeface_truetype);
    EXPECT_EQ(m.units_per_em, 2048);
    EXPECT_EQ(m.bbox_xmin, -2090);
    EXPECT_EQ(m.bbox_ymin, -948);
    EXPECT_EQ(m.bbox_xmax, 3673);
    EXPECT_EQ(m.bbox_ymax, 2524);
    EXPECT_EQ(m.ascender, 1901);
    EXPECT_EQ(m.descender, -483);
    EXPECT_EQ(m.height, 1901 + 483);  // hhea line gap 0
    EXPECT_EQ(m.max_width, 3838);
    EXPECT_EQ(m.missing_width, 1229);  // advance of glyph 0
    EXPECT_EQ(m.avg_width, 1038);
    // OS/2 version 1 and no PCLT table: the heights of the glyphs H and x.
    EXPECT_EQ(m.cap_height, 1493);
    EXPECT_EQ(m.x_height, 1120);
    EXPECT_EQ(f->weight_class(), 400);
    EXPECT_EQ(f->width_class(), 5);
    EXPECT_EQ(f->italic_angle(), 0.0);
    EXPECT_FALSE(f->fixed_width());
    EXPECT_FALSE(f->is_bold());
    EXPECT_FALSE(f->is_italic());
    const panose_block panose = f->panose();
    const std::uint8_t expected_panose[10] = {2, 11, 6, 3, 3, 8, 4, 2, 2, 4};
    EXPECT_EQ(std::memcmp(panose.data(), expected_panose, 10), 0);
    EXPECT_STREQ(f->family_name(), "DejaVu Sans");
    EXPECT_STREQ(f->style_name(), "Book");
    EXPECT_STREQ(f->full_name(), "DejaVu Sans Book");
    EXPECT_STREQ(f->postscript_name(), "DejaVuSans");
    EXPECT_STREQ(f->encoding_scheme(), "");
    EXPECT_TRUE(f->can_embed());
    EXPECT_TRUE(f->can_subset());
    EXPECT_EQ(f->fs_type(), 0u);
    EXPECT_EQ(f->font_program_count(), 1);
}

TEST(Typeface, GlyphsAdvancesAndKerning)
{
    auto f = open(k_sans);
    EXPECT_EQ(f->char_to_gid('A'), 36);
    EXPECT_EQ(f->char_to_gid('V'), 57);
    EXPECT_EQ(f->char_to_gid(0x10FFFD), 0);
    EXPECT_EQ(f->char_advance('A'), 1401);
    EXPECT_EQ(f->char_advance(0x20AC), 1303);
    EXPECT_EQ(f->char_advance(0x10FFFD), 1229);  // unmapped: glyph 0
    EXPECT_EQ(f->gid_advance(36), 1401);
    EXPECT_EQ(f->gid_advance(60000), 0);  // beyond the glyph count: cannot load
    EXPECT_EQ(f->gid_kerning(36, 57), -131);
    EXPECT_EQ(f->char_kerning('A', 'V'), -131);
    EXPECT_EQ(f->char_kerning('T', 'y'), -319);
    EXPECT_EQ(f->char_kerning('A', 'B'), 0);

    // The Unicode map (the UCS-4 subtable of DejaVu Sans) holds 5918
    // characters, from the space to U+1F643.
    CodepointIterator it = f->codepoint_iterator();
    ASSERT_FALSE(it.done());
    EXPECT_EQ(it.codepoint(), 32u);
    EXPECT_EQ(it.gid(), 3);
    std::size_t count = 0;
    std::uint32_t last = 0;
    for (; !it.done(); it.next()) {
        EXPECT_GT(it.codepoint(), last);
        last = it.codepoint();
        ++count;
    }
    EXPECT_EQ(count, 5918u);
    EXPECT_EQ(last, 128579u);
}

TEST(Typeface, StyleFlags)
{
    struct row {
        const char* file;
        bool bold, italic, fixed;
        double angle;
        const char* full;
    };
    const row rows[] = {
        {"DejaVuSans-Bold.ttf", true, false, false, 0, "DejaVu Sans Bold"},
        {"DejaVuSans-Oblique.ttf", false, true, false, -11, "DejaVu Sans Oblique"},
        {"DejaVuSans-BoldOblique.ttf", true, true, false, -11, "DejaVu Sans Bold Oblique"},
        {"DejaVuSansMono.ttf", false, false, true, 0, "DejaVu Sans Mono Book"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.file);
        auto f = open(k_dejavu + r.file);
        EXPECT_EQ(f->is_bold(), r.bold);
        EXPECT_EQ(f->is_italic(), r.italic);
        EXPECT_EQ(f->fixed_width(), r.fixed);
        EXPECT_DOUBLE_EQ(f->italic_angle(), r.angle);
        EXPECT_STREQ(f->full_name(), r.full);
    }
}

TEST(Typeface, FsTypeRules)
{
    struct row {
        unsigned fs_type;
        bool embed, subset;
    };
    const row rows[] = {
        {0x0000, true, true},   // installable
        {0x0002, false, true},  // restricted
        {0x0004, true, true},   // preview and print
        {0x0006, true, true},   // restricted, but preview and print wins
        {0x000A, true, true},   // restricted, but editable wins
        {0x0100, true, false},  // no subsetting
        {0x0102, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.fs_type);
        auto f = open_bytes(sans_with_fstype(r.fs_type));
        EXPECT_EQ(f->fs_type(), r.fs_type);
        EXPECT_EQ(f->can_embed(), r.embed);
        EXPECT_EQ(f->can_subset(), r.subset);
    }
    // A real font that forbids embedding.
    auto restricted = open(data("Siyamrupali_1_070ship.fstype2.ttf"));
    EXPECT_EQ(restricted->fs_type(), 2u);
    EXPECT_FALSE(restricted->can_embed());
    EXPECT_STREQ(restricted->family_name(), "Siyam Rupali");
}

TEST(Typeface, OpenTypeCff)
{
    auto f = open(k_nimbus_otf);
    EXPECT_EQ(f->typeface_type(), typeface_cff);
    EXPECT_TRUE(f->can_subset());  // HarfBuzz subsets CFF outlines
    EXPECT_TRUE(f->can_embed());  // fsType 0x0004
    EXPECT_STREQ(f->family_name(), "Nimbus Sans");
    EXPECT_STREQ(f->full_name(), "Nimbus Sans");  // style "Regular" is not added
    EXPECT_STREQ(f->postscript_name(), "NimbusSans-Regular");
    // OS/2 version 3: the heights come from the table.
    EXPECT_EQ(f->metrics().cap_height, 718);
    EXPECT_EQ(f->metrics().x_height, 516);
    EXPECT_EQ(f->metrics().units_per_em, 1000);
    EXPECT_EQ(f->char_advance('A'), 667);

    std::unique_ptr<kstd::IStreamInput> cff = f->font_program(0, font_program_cff_table);
    const std::string bytes = read_all(*cff);
    ASSERT_EQ(bytes.size(), 54928u);
    // A CFF header: major version 1, minor 0, header size 4.
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x01\x00\x04", 3));
    // The whole file with flags 0.
    std::unique_ptr<kstd::IStreamInput> whole = f->font_program(0, 0);
    EXPECT_EQ(read_all(*whole), testsupport::read_file(k_nimbus_otf));
}

TEST(Typeface, FontProgramAndFingerprint)
{
    const std::string file = testsupport::read_file(k_sans);
    auto f = open(k_sans);
    std::unique_ptr<kstd::IStreamInput> in = f->font_program(0, 0);
    EXPECT_EQ(read_all(*in), file);
    expect_error([&] { f->font_program(1, 0); }, err_internal_error,
                 "Internal error. Folvane has encountered an unexpected situation.");
    // A TrueType face has no CFF table: FreeType reports the missing table.
    try {
        f->font_program(0, font_program_cff_table);
        ADD_FAILURE();
    } catch (const exception& e) {
        EXPECT_EQ(e.error_code(), err_operation_failed);
        EXPECT_EQ(e.message().rfind("FreeType call failed with code ", 0), 0u) << e.message();
    }

    // The fingerprint: MD5 of the size (32-bit little-endian) and the first
    // 1020 bytes, in a block of 1024.
    std::uint8_t block[1024] = {};
    const std::uint32_t size = static_cast<std::uint32_t>(file.size());
    for (int i = 0; i < 4; ++i)
        block[i] = static_cast<std::uint8_t>(size >> (8 * i));
    std::memcpy(block + 4, file.data(), 1020);
    typeface_fingerprint expected;
    kstd::MD5::digest(block, sizeof block, expected.data());
    EXPECT_EQ(f->fingerprint(), expected);
    EXPECT_EQ(open(k_sans)->fingerprint(), expected);

    // The same data from memory is the same face; data that differs only
    // after byte 1020 too, while a change inside the first 1020 bytes or of
    // the size is another face.
    auto mem = open_bytes(file);
    EXPECT_EQ(mem->fingerprint(), expected);
    std::unique_ptr<kstd::IStreamInput> mem_in = mem->font_program(0, 0);
    EXPECT_EQ(read_all(*mem_in), file);
    std::string late = file;
    late[file.size() - 10] ^= 0x55;
    EXPECT_EQ(open_bytes(late)->fingerprint(), expected);
    std::string early = file;
    early[12 + 4] ^= 0x55;  // the checksum of the first table directory entry
    EXPECT_NE(open_bytes(early)->fingerprint(), expected);
    EXPECT_NE(open_bytes(file + std::string(4, '\0'))->fingerprint(), expected);
}

TEST(Typeface, CollectionOpensFirstFace)
{
    auto f = open(k_ttc);
    EXPECT_STREQ(f->family_name(), "WenQuanYi Micro Hei");
    EXPECT_EQ(f->typeface_type(), typeface_truetype);
    EXPECT_EQ(f->fs_type(), 0x8u);  // editable
    EXPECT_TRUE(f->can_embed());
    EXPECT_NE(f->char_to_gid(0x4E00), 0);
}

TEST(Typeface, FilesThatAreNotTrueTypeOrCff)
{
    // Type 1, a BDF file and an sfnt with bitmaps only.
    for (const std::string& path :
         {k_nimbus_t1, data("pillow-fuzz_font-5203009437302784.ttf"), data("CBDTTestFont.ttf")}) {
        SCOPED_TRACE(path);
        expect_error([&] { open(path); }, err_invalid_input, "Unknown font format.");
    }
    // The bare CFF fragment is either refused by FreeType or found not to be
    // an sfnt; both are catalogued failures.
    try {
        open(data("pillow-oom-4da0210e.ttf"));
        ADD_FAILURE();
    } catch (const exception& e) {
        EXPECT_TRUE(e.message() == "Unknown font format." ||
                    e.message().rfind("FreeType call failed with code ", 0) == 0)
            << e.message();
    }
}

TEST(Typeface, MissingFile)
{
    for (const std::string& path : {std::string("/nonexistent/dir/font.ttf"), k_dejavu,
                                    testsupport::scratch_path("absent.ttf")}) {
        SCOPED_TRACE(path);
        try {
            FontFileRecord::from_path(path);
            ADD_FAILURE();
        } catch (const exception& e) {
            EXPECT_EQ(e.error_code(), err_io_error);
            EXPECT_EQ(e.message(), "Font file not found.");
            const std::string* name = boost::get_error_info<errinfo_io_object>(e);
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(*name, path);
        }
    }
}

TEST(Typeface, MissingTables)
{
    const std::string file = testsupport::read_file(k_sans);
    struct row {
        const char* tag;
        const char* message;
    };
    const row rows[] = {
        {"OS/2", "TrueType table os2 not found."},
        {"post", "TrueType table post not found."},
        {"name", "Font does not define a family name."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.tag);
        std::string font = file;
        const std::size_t entry = table_entry(font, r.tag);
        ASSERT_NE(entry, std::string::npos);
        font[entry] = 'X';  // the table is still there under another tag
        expect_error([&] { open_bytes(font); }, err_invalid_input, r.message);
    }
}

// Truncated and scribbled copies: a catalogued error or a usable face, never
// a crash or a read outside the data (the sanitizer build checks that).
TEST(Typeface, DamagedFiles)
{
    const std::string file = testsupport::read_file(k_sans);
    std::vector<std::string> damaged;
    for (std::size_t n : {0u, 1u, 3u, 4u, 11u, 12u, 100u, 1000u, 1024u, 1025u, 48808u, 400000u})
        damaged.push_back(file.substr(0, n));
    damaged.push_back(file.substr(0, file.size() - 1));
    for (std::size_t at : {4u, 12u + 8u, 12u + 12u, 100u, 300u}) {
        std::string s = file;
        for (std::size_t i = at; i < at + 4; ++i)
            s[i] = char(0xFF);
        damaged.push_back(s);
    }
    damaged.push_back(testsupport::read_file(data("pillow-oom-e8e927ba.ttf")));
    int refused = 0;
    for (const std::string& bytes : damaged) {
        try {
            auto f = open_bytes(bytes);
            // Whatever opened must measure without failing.
            f->char_advance('A');
            f->char_kerning('A', 'V');
            for (CodepointIterator it = f->codepoint_iterator(); !it.done(); it.next()) {
            }
            std::unique_ptr<kstd::IStreamInput> in = f->font_program(0, 0);
            EXPECT_EQ(read_all(*in), bytes);
        } catch (const exception& e) {
            ++refused;
            const int code = e.error_code();
            EXPECT_TRUE(code == err_invalid_input || code == err_operation_failed) << e.message();
        }
    }
    EXPECT_GE(refused, 9);
    // Empty and missing data through the file path as well.
    const std::string empty = testsupport::scratch_path("empty.ttf");
    testsupport::write_file(empty, "");
    EXPECT_THROW(open(empty), exception_operation_failed);
}

namespace {

struct shrinking_source {
    std::string bytes;
    unsigned long available;  // what the read function still delivers
};

unsigned long shrinking_read(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count)
{
    auto* src = static_cast<shrinking_source*>(stream->descriptor.pointer);
    if (count == 0)
        return 0;
    if (offset >= src->available)
        return 0;
    const unsigned long n = std::min(count, src->available - offset);
    std::memcpy(buffer, src->bytes.data() + offset, n);
    return n;
}

}  // namespace

TEST(Typeface, StreamAdapter)
{
    shrinking_source src{"0123456789", 10};
    FT_StreamRec rec;
    std::memset(&rec, 0, sizeof rec);
    rec.size = 10;
    rec.descriptor.pointer = &src;
    rec.read = shrinking_read;

    FTStreamAdapterFromStream in(&rec);
    char buf[4];
    std::uint32_t got = 0;
    EXPECT_TRUE(in.read(buf, 4, &got));
    EXPECT_EQ(got, 4u);
    EXPECT_EQ(std::string(buf, 4), "0123");
    EXPECT_TRUE(in.read(buf, 4, &got));
    EXPECT_EQ(in.tell(), 8u);
    EXPECT_FALSE(in.read(buf, 4, &got));
    EXPECT_EQ(got, 2u);
    EXPECT_EQ(std::string(buf, 2), "89");
    EXPECT_FALSE(in.read(buf, 4, &got));
    EXPECT_EQ(got, 0u);

    in.seek(3, kstd::seek_begin);
    EXPECT_EQ(in.tell(), 3u);
    in.seek(-1, kstd::seek_current);
    EXPECT_EQ(in.tell(), 2u);
    in.seek(100, kstd::seek_begin);
    EXPECT_EQ(in.tell(), 9u);  // clamped to the last byte
    in.seek(-20, kstd::seek_current);
    EXPECT_EQ(in.tell(), 9u);  // wrapped before the start, clamped
    in.seek(-4, kstd::seek_end);
    EXPECT_EQ(in.tell(), 6u);
    EXPECT_THROW(in.seek(0, 7), exception_invalid_value);

    // A source that delivers less than its size ends the stream instead of
    // making a reader spin.
    src.available = 5;
    in.seek(0, kstd::seek_begin);
    EXPECT_EQ(read_all(in), "01234");
}
