// Font option strings and the type manager: parsing and validation, the
// typeface sources (standard fonts, files, installed fonts found through
// fontconfig), the style check, caching and the fallback font.
#include "canvas_fixture.h"
#include "foundation/config_impl.h"
#include "foundation/encoding_table.h"
#include "foundation/exec_context.h"
#include "foundation/warnings.h"
#include "resources/fonts/font_spec.h"
#include "resources/fonts/system_font_lookup.h"
#include "resources/fonts/type_man_impl.h"

#include <folvane/exception.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace kest;
using namespace kest::resources;

// fontconfig leaks a few hundred bytes once, while it parses its
// configuration files; the leak checker of the sanitizer build is told so.
extern "C" const char* __lsan_default_suppressions()
{
    // LeakSanitizer finds this hook by its unmangled name, hence the C linkage. The pattern covers
    // leaks with a frame in that library and leaves reports from other code in force.
    return "leak:libfontconfig.so\n";
}

namespace {

// The tests reach this face both by this path and by the family name DejaVu Sans, so the font must
// be installed where fontconfig finds it.
const std::string k_sans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A document's execution context over a profile with some options set.
std::unique_ptr<ExecContextImpl> context(
    const std::vector<std::pair<const char*, const char*>>& options = {})
{
    profile_internal_ptr profile = kstd::create_config();
    // The options have to be set before the context is made, because the context keeps its own
    // copy of the profile and would not see later changes.
    for (const auto& o : options)
        profile->set(o.first, o.second);
    return std::unique_ptr<ExecContextImpl>(new ExecContextImpl(profile));
}

// The messages of an exception and its causes, outermost first.
std::vector<std::string> chain(const exception& e)
{
    std::vector<std::string> out;
    // The walk starts at the exception itself and ends where cause() gives null, so an exception
    // without a cause yields one message.
    for (const exception* c = &e; c; c = c->cause())
        out.push_back(c->message());
    return out;
}

// Runs f, checks the error code of the exception it throws and returns the message chain for the
// caller to compare. A wrong code is recorded but the chain is still returned, so both mismatches
// show. When nothing is thrown the test is marked failed and the result is empty. Exceptions of
// other types pass through.
template <class F>
std::vector<std::string> failure(F f, int code)
{
    try {
        f();
    } catch (const exception& e) {
        EXPECT_EQ(e.error_code(), code) << e.message();
        return chain(e);
    }
    ADD_FAILURE() << "no exception";
    return {};
}

}  // namespace

TEST(FontSpec, ParsesEveryField)
{
    struct row {
        const char* text;
        const char* family;
        const char* file;
        const char* enc;
        double size;
        bool bold, italic, standard;
    };
    // Spaces around keys, values and separators are dropped, and a trailing semicolon is allowed.
    // The first family wins, both for a repeated name and for a comma list. A negative size or an
    // empty text is no parse error; validate_font_spec is the step that refuses them.
    const row rows[] = {
        {"standard;name=Helvetica;size=12", "Helvetica", "", "", 12, false, false, true},
        {"  standard ; name = Helvetica ;  size = 12 ; ", "Helvetica", "", "", 12, false, false,
         true},
        {"name=A;name=B;size=10", "A", "", "", 10, false, false, false},
        {"name=A,B;size=10", "A", "", "", 10, false, false, false},
        {"file=/x/a.ttf;size=7.5;enc=windows-1250;bold;italic", "", "/x/a.ttf", "windows-1250", 7.5,
         true, true, false},
        {"size=-8;name=Arial", "Arial", "", "", -8, false, false, false},
        {"", "", "", "", 0, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        font_spec_ptr spec = create_font_spec();
        // Every field is assigned: leftovers of an earlier parse go away.
        parse_font_spec("name=old;file=old;enc=old;size=99;bold;italic;standard", *spec);
        parse_font_spec(r.text, *spec);
        EXPECT_STREQ(spec->facename(), r.family);
        EXPECT_STREQ(spec->filename(), r.file);
        EXPECT_STREQ(spec->encoding(), r.enc);
        // An exact comparison works because 7.5 and the whole numbers have exact binary forms.
        EXPECT_EQ(spec->size(), r.size);
        EXPECT_EQ(spec->bold(), r.bold);
        EXPECT_EQ(spec->italic(), r.italic);
        EXPECT_EQ(spec->adobe14(), r.standard);
    }
}

TEST(FontSpec, ParseErrorsCarryTheParserFailure)
{
    struct row {
        const char* text;
        const char* cause;
    };
    // Keywords are case-sensitive, so "Standard" is unknown. An unknown key is named without its
    // value: 'weight', not 'weight=700'.
    const row rows[] = {
        {"name=Arial;size=ten", "Unrecognized value 'ten'."},
        {"name=Arial;weight=700;size=10", "Unrecognized token 'weight'."},
        {"name=Arial;heavy;size=10", "Unrecognized token 'heavy'."},
        {"Standard;name=Arial;size=10", "Unrecognized token 'Standard'."},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        font_spec_ptr spec = create_font_spec();
        const auto messages = failure([&] { parse_font_spec(r.text, *spec); }, err_invalid_value);
        // Stops the test here if the chain is short, since both entries are indexed next.
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0], "Error while parsing font spec string.");
        EXPECT_EQ(messages[1], r.cause);
    }
}

TEST(FontSpec, Validation)
{
    struct row {
        const char* text;
        const char* error;  // null: valid
    };
    // A missing size and one too close to zero give the same error: 0.000000001 counts as none
    // while 0.001 is accepted. A negative size has an error of its own. The standard flag does not
    // replace the family name, and a file and a name exclude each other.
    const row rows[] = {
        {"name=Arial", "Font size is not specified."},
        {"name=Arial;size=0", "Font size is not specified."},
        {"name=Arial;size=0.000000001", "Font size is not specified."},
        {"name=Arial;size=-8", "Invalid argument."},
        {"name=Arial;size=0.001", nullptr},
        {"size=10", "Neither family name nor font file specified."},
        {"standard;size=10", "Neither family name nor font file specified."},
        {"file=a.ttf;name=Arial;size=10",
         "Either only font family or only font file must be specified (not both)."},
        {"file=a.ttf;size=10", nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.text);
        font_spec_ptr spec = create_font_spec();
        parse_font_spec(r.text, *spec);
        if (r.error) {
            const auto messages = failure([&] { validate_font_spec(*spec); }, err_invalid_value);
            // Comparing the whole chain also shows that a validation error has no cause beneath
            // it.
            EXPECT_EQ(messages, std::vector<std::string>{r.error});
        } else {
            EXPECT_NO_THROW(validate_font_spec(*spec));
        }
    }
}

TEST(FontSpec, DisplayNameAndCopy)
{
    font_spec_ptr spec = create_font_spec();
    // "Regular" appears only when neither flag is set. Otherwise the set flags are named, bold
    // before italic.
    spec->facename("Arial");
    EXPECT_EQ(display_name(*spec), "Arial Regular");
    spec->bold(true);
    EXPECT_EQ(display_name(*spec), "Arial Bold");
    spec->italic(true);
    EXPECT_EQ(display_name(*spec), "Arial Bold Italic");
    spec->bold(false);
    EXPECT_EQ(display_name(*spec), "Arial Italic");
    // A null name is stored as the empty string, so readers of the field need no null check.
    spec->facename(nullptr);
    EXPECT_STREQ(spec->facename(), "");

    // Italic was still set from the steps above. The parse clears it, and the copy must show it
    // cleared.
    parse_font_spec("file=f.ttf;enc=latin2;size=3;bold;standard", *spec);
    font_spec_ptr copy = copy_font_spec(*spec);
    EXPECT_STREQ(copy->filename(), "f.ttf");
    // The encoding stays as it was typed; the alias is not replaced by a canonical name at this
    // stage.
    EXPECT_STREQ(copy->encoding(), "latin2");
    EXPECT_EQ(copy->size(), 3);
    EXPECT_TRUE(copy->bold());
    EXPECT_FALSE(copy->italic());
    EXPECT_TRUE(copy->adobe14());
}

TEST(TypeMan, StandardFonts)
{
    TypeManImpl tm;
    auto ctx = context();
    IFontEx* helv = tm.font_load("standard;name=Helvetica;size=12", *ctx);
    // The same pointer comes back although the text differs, so fonts are cached by the parsed
    // values and not by the option string.
    EXPECT_EQ(tm.font_load(" standard ; name = Helvetica ; size = 12 ;", *ctx), helv);
    // Without an enc option a standard text font uses the Adobe standard encoding, whereas a font
    // file defaults to windows-1252.
    EXPECT_EQ(helv->encoding_id(), kstd::enc_adobe_standard);
    EXPECT_STREQ(helv->encoding_name(), "ibm-1276_P100-1995");
    EXPECT_STREQ(helv->typeface().postscript_name(), "Helvetica");
    EXPECT_FALSE(helv->is_multi_encoding());

    // Bold and italic flags do not pick a standard face: the name does.
    IFontEx* bold_flag = tm.font_load("standard;name=Helvetica;bold;size=12", *ctx);
    EXPECT_EQ(bold_flag, helv);
    EXPECT_FALSE(bold_flag->is_bold());
    EXPECT_TRUE(tm.font_load("standard;name=Helvetica-Bold;size=12", *ctx)->is_bold());

    // Symbol keeps its own encoding; another size is another font on the
    // same typeface.
    IFontEx* symbol = tm.font_load("standard;name=Symbol;size=10", *ctx);
    EXPECT_EQ(symbol->encoding_id(), kstd::enc_builtin);
    EXPECT_STREQ(symbol->encoding_name(), "");
    IFontEx* symbol14 = tm.font_load("standard;name=Symbol;size=14", *ctx);
    EXPECT_NE(symbol14, symbol);
    EXPECT_EQ(&symbol14->typeface(), &symbol->typeface());

    // A requested encoding replaces the built-in one.
    IFontEx* latin2 = tm.font_load("standard;name=Helvetica;size=12;enc=latin2", *ctx);
    EXPECT_EQ(latin2->encoding_id(), kstd::enc_iso_8859_2);
    EXPECT_EQ(&latin2->typeface(), &helv->typeface());

    // Seven loads so far have made three typefaces, since neither a new size nor a new encoding
    // creates another.
    EXPECT_EQ(tm.typeface_count(), 3u);  // Helvetica, Helvetica-Bold, Symbol

    // UTF-8 gives the multi-encoding font, cached by size and family.
    IFontEx* multi = tm.font_load("standard;name=Helvetica;size=12;enc=utf-8", *ctx);
    EXPECT_TRUE(multi->is_multi_encoding());
    // "UTF8" and "utf-8" name the same encoding and so lead to the same cached font.
    EXPECT_EQ(tm.font_load("standard;name=Helvetica;size=12;enc=UTF8", *ctx), multi);
    EXPECT_NE(tm.font_load("standard;name=Helvetica;size=13;enc=utf-8", *ctx), multi);

    // Standard names compare with their case, unlike the family names of installed fonts. The
    // message gives the bare name without a style word.
    const auto unknown = failure([&] { tm.font_load("standard;name=helvetica;size=12", *ctx); },
                                 err_operation_failed);
    EXPECT_EQ(unknown, std::vector<std::string>{"Cannot find typeface 'helvetica'."});
    const auto bad_enc =
        failure([&] { tm.font_load("standard;name=Helvetica;size=12;enc=koi8-r", *ctx); },
                err_invalid_value);
    EXPECT_EQ(bad_enc, std::vector<std::string>{"Unrecognized encoding 'koi8-r'."});
}

TEST(TypeMan, FontFiles)
{
    TypeManImpl tm;
    auto ctx = context();
    const std::string spec = "file=" + k_sans + ";size=10";
    IFontEx* font = tm.font_load(spec.c_str(), *ctx);
    EXPECT_EQ(font->encoding_id(), kstd::enc_windows_1252);  // no enc: windows-1252
    EXPECT_EQ(tm.font_load(spec.c_str(), *ctx), font);
    IFontEx* bigger = tm.font_load(("file=" + k_sans + ";size=11").c_str(), *ctx);
    EXPECT_NE(bigger, font);
    // The size belongs to the font and the data to the typeface, so two sizes of one file share a
    // typeface.
    EXPECT_EQ(&bigger->typeface(), &font->typeface());
    EXPECT_EQ(tm.typeface_count(), 1u);
    EXPECT_EQ(tm.font_count(), 2u);

    // Another document has its own objects.
    TypeManImpl other;
    // The context is the same as before, so the separate objects come from the second manager
    // alone.
    IFontEx* theirs = other.font_load(spec.c_str(), *ctx);
    EXPECT_NE(theirs, font);
    EXPECT_NE(&theirs->typeface(), &font->typeface());
    // The fingerprint identifies the face across managers, where comparing addresses would not.
    EXPECT_EQ(theirs->typeface().fingerprint(), font->typeface().fingerprint());

    const auto missing =
        failure([&] { tm.font_load("file=/nonexistent/a.ttf;size=10", *ctx); }, err_io_error);
    EXPECT_EQ(missing, std::vector<std::string>{"Font file not found."});
    // The error differs from that of a missing file: this one is found, but its format is not
    // recognized. The check needs the file to be installed at this path.
    const auto type1 = failure(
        [&] {
            tm.font_load("file=/usr/share/fonts/type1/urw-base35/NimbusSans-Regular.t1;size=10",
                         *ctx);
        },
        err_invalid_input);
    EXPECT_EQ(type1, std::vector<std::string>{"Unknown font format."});
    // Neither failed load left a typeface behind in the manager.
    EXPECT_EQ(tm.typeface_count(), 1u);
}

TEST(TypeMan, InstalledFontsByFamily)
{
    TypeManImpl tm;
    auto ctx = context();
    IFontEx* bold = tm.font_load("name=DejaVu Sans;bold;size=10;enc=windows-1252", *ctx);
    EXPECT_STREQ(bold->family_name(), "DejaVu Sans");
    // The flag and the PostScript name show that fontconfig's match is the real bold face of the
    // family and not the regular one.
    EXPECT_TRUE(bold->is_bold());
    EXPECT_FALSE(bold->is_italic());
    EXPECT_STREQ(bold->typeface().postscript_name(), "DejaVuSans-Bold");
    EXPECT_EQ(bold->encoding_id(), kstd::enc_windows_1252);
    // The family name compares ignoring case; the same face is deduplicated.
    EXPECT_EQ(tm.font_load("name=dejavu sans;bold;size=10;enc=windows-1252", *ctx), bold);
    EXPECT_EQ(tm.typeface_count(), 1u);

    // An oblique face satisfies a request for italic and reports itself as italic.
    IFontEx* oblique = tm.font_load("name=DejaVu Sans;italic;size=10;enc=windows-1250", *ctx);
    EXPECT_TRUE(oblique->is_italic());
    EXPECT_STREQ(oblique->typeface().postscript_name(), "DejaVuSans-Oblique");

    // The face's data is the whole matched file: it is the same typeface as
    // the file itself.
    IFontEx* regular = tm.font_load("name=DejaVu Sans;size=10;enc=windows-1252", *ctx);
    EXPECT_EQ(&tm.font_load(("file=" + k_sans + ";size=10").c_str(), *ctx)->typeface(),
              &regular->typeface());

    struct row {
        const char* spec;
        int code;
        std::vector<std::string> messages;  // the failure, then its causes
    };
    // The first four rows fail in the lookup with err_operation_failed, and where a face was found
    // but lacks characters, the cause names the language it was tested for. The last three fail
    // with err_invalid_value although DejaVu Sans is installed: a lookup by family needs an
    // encoding, and only some encodings are supported for it.
    const row rows[] = {
        // fontconfig offers its default face for any family; another family
        // is not found.
        {"name=DejaVu Snas;size=10;enc=windows-1252", err_operation_failed,
         {"Cannot find typeface 'DejaVu Snas Regular'."}},
        {"name=DejaVu Snas;bold;italic;size=10;enc=windows-1252", err_operation_failed,
         {"Cannot find typeface 'DejaVu Snas Bold Italic'."}},
        // WenQuanYi Micro Hei has no Hebrew: not a face for windows-1255.
        {"name=WenQuanYi Micro Hei;size=10;enc=windows-1255",
         err_operation_failed,
         {"Cannot find typeface 'WenQuanYi Micro Hei Regular'.",
          "The face 'WenQuanYi Micro Hei' lacks characters that a font over windows-1255 must "
          "cover (those of the language 'he')."}},
        // Droid Sans Fallback holds CJK and no Latin: not a face for UTF-8.
        {"name=Droid Sans Fallback;size=10;enc=utf-8",
         err_operation_failed,
         {"Cannot find typeface 'Droid Sans Fallback Regular'.",
          "The face 'Droid Sans Fallback' lacks characters that a font over UTF-8 must cover "
          "(those of the language 'en')."}},
        {"name=DejaVu Sans;size=10",
         err_invalid_value,
         {"Windows font mapping requires an encoding.",
          "The font 'DejaVu Sans' is looked up by family name and needs an encoding: add "
          "enc=utf-8, enc=windows-1252 or another code page to its specification."}},
        {"name=DejaVu Sans;size=10;enc=latin1", err_invalid_value,
         {"Encoding not supported by Windows font mapping."}},
        {"name=DejaVu Sans;size=10;enc=Adobe-Standard-Encoding", err_invalid_value,
         {"Encoding not supported by Windows font mapping."}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.spec);
        // The full chain is compared, so an additional or a lost cause fails the row as well.
        EXPECT_EQ(failure([&] { tm.font_load(r.spec, *ctx); }, r.code), r.messages);
    }
    // A collection face found by family: its fingerprint differs from the
    // collection's first face.
    IFontEx* mono = tm.font_load("name=WenQuanYi Micro Hei Mono;size=10;enc=windows-1252", *ctx);
    IFontEx* hei = tm.font_load("name=WenQuanYi Micro Hei;size=10;enc=windows-1252", *ctx);
    EXPECT_NE(&mono->typeface(), &hei->typeface());
    EXPECT_STREQ(mono->family_name(), "WenQuanYi Micro Hei Mono");
    EXPECT_STREQ(hei->family_name(), "WenQuanYi Micro Hei");
}

TEST(TypeMan, StyleCheck)
{
    struct row {
        std::string spec;
        const char* missing;  // with fonts.synthesized 0, or null when the face fits
    };
    const std::string file = "file=" + k_sans + ";size=10";
    // The check compares the requested style with that of the face that was found. DejaVu Sans has
    // a bold italic face, so that row passes. A file is held to the same rule: the regular file
    // with ";bold" is refused, and the message gives the face's family and the wanted style
    // instead of the path.
    const row rows[] = {
        {"name=WenQuanYi Micro Hei;italic;size=10;enc=windows-1252", "WenQuanYi Micro Hei Italic"},
        {"name=WenQuanYi Micro Hei;bold;italic;size=10;enc=windows-1252",
         "WenQuanYi Micro Hei Bold Italic"},
        {"name=DejaVu Sans;bold;italic;size=10;enc=windows-1252", nullptr},
        {"name=DejaVu Sans;size=10;enc=windows-1252", nullptr},
        {file + ";bold", "DejaVu Sans Bold"},
        {file, nullptr},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.spec);
        // A new manager for each row keeps a font cached by an earlier row from answering the
        // request.
        TypeManImpl strict;
        auto off = context({{"fonts.synthesized", "0"}});
        if (r.missing) {
            EXPECT_EQ(
                failure([&] { strict.font_load(r.spec.c_str(), *off); }, err_operation_failed),
                std::vector<std::string>{std::string("Cannot find typeface '") + r.missing + "'."});
            // Synthesized styles accepted: the face as it is.
            TypeManImpl lenient;
            auto on = context();
            IFontEx* f = lenient.font_load(r.spec.c_str(), *on);
            // The font reports the style of the face itself, so a request for italic that was met
            // by an upright face still reads as not italic.
            EXPECT_FALSE(f->is_italic());
        } else {
            EXPECT_NO_THROW(strict.font_load(r.spec.c_str(), *off));
        }
    }
}

TEST(TypeMan, Fallback)
{
    // Declared ahead of the first load, because the assertions below read the ids and texts of the
    // fallback warnings from it.
    canvasfixture::WarningLog sink;
    TypeManImpl tm;
    auto ctx = context({{"fonts.fallback", "standard;name=Courier;size=10"}});

    IFontEx* f = tm.font_load("file=/nonexistent/font.ttf;size=20", *ctx);
    EXPECT_STREQ(f->typeface().postscript_name(), "Courier");
    // The fallback string replaces the whole request: the size is its own 10, not the 20 that was
    // asked for.
    EXPECT_EQ(f->size(), 10);
    ASSERT_EQ(sink.ids, std::vector<int>{10217});
    // The warning names what was requested: the path for a file, and the family with its style for
    // a lookup by name.
    EXPECT_EQ(sink.texts[0], "Fallback font is used instead of '/nonexistent/font.ttf'.");

    IFontEx* g = tm.font_load("name=No Such Family;bold;size=20;enc=windows-1252", *ctx);
    // The fallback is loaded through the same cache, so two different failed requests end in one
    // font object.
    EXPECT_EQ(g, f);
    ASSERT_EQ(sink.texts.size(), 2u);
    EXPECT_EQ(sink.texts[1], "Fallback font is used instead of 'No Such Family Bold'.");

    // Standard fonts and validation errors never fall back.
    EXPECT_EQ(
        failure([&] { tm.font_load("standard;name=Nope;size=10", *ctx); }, err_operation_failed),
        std::vector<std::string>{"Cannot find typeface 'Nope'."});
    EXPECT_EQ(failure([&] { tm.font_load("name=Arial", *ctx); }, err_invalid_value),
              std::vector<std::string>{"Font size is not specified."});
    // Still two, so the failures just above raised no warning either.
    EXPECT_EQ(sink.texts.size(), 2u);

    // Without a fallback the failure itself is raised.
    auto plain = context();
    // The manager and the request are those of the first load, which got Courier. That it fails
    // now shows that the fallback comes from the context passed in and that the substitute was not
    // cached under the failed request.
    EXPECT_EQ(
        failure([&] { tm.font_load("file=/nonexistent/font.ttf;size=20", *plain); }, err_io_error),
        std::vector<std::string>{"Font file not found."});
}

TEST(TypeMan, FallbackThatFails)
{
    canvasfixture::WarningLog sink;
    struct row {
        const char* fallback;
        std::vector<std::string> chain;
    };
    // The chain runs from the newest failure to the oldest: the general message, then the
    // fallback's own failure with its causes, and the original failure innermost. In the second
    // row the fallback already fails to parse, which adds one more link.
    const row rows[] = {
        {"name=Nope Family;size=10;enc=windows-1252",
         {"Default typeface not found.", "Cannot find typeface 'Nope Family Regular'.",
          "Font file not found."}},
        {"name=Courier;weight=3",
         {"Default typeface not found.", "Error while parsing font spec string.",
          "Unrecognized token 'weight'.", "Font file not found."}},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.fallback);
        TypeManImpl tm;
        auto ctx = context({{"fonts.fallback", r.fallback}});
        // The exception is caught here instead of through failure(), which returns only the
        // messages, because the file name attached to it is needed too.
        try {
            tm.font_load("file=/nonexistent/font.ttf;size=20", *ctx);
            ADD_FAILURE();
        } catch (const exception& e) {
            // The code is that of the outer failure, not the err_io_error that a missing file
            // gives without a fallback.
            EXPECT_EQ(e.error_code(), err_operation_failed);
            EXPECT_EQ(chain(e), r.chain);
            // The first failure keeps its file name.
            const exception* last = &e;
            while (last->cause())
                last = last->cause();
            const std::string* name = boost::get_error_info<errinfo_io_object>(*last);
            // get_error_info gives null when the information is not attached, so this has to stop
            // the test before the dereference.
            ASSERT_NE(name, nullptr);
            EXPECT_EQ(*name, "/nonexistent/font.ttf");
        }
    }
}

TEST(TypeMan, FallbackWithoutValidation)
{
    // The fallback string is loaded as it is: a fallback without a size
    // gives a font of size 0 rather than a validation error.
    TypeManImpl tm;
    auto ctx = context({{"fonts.fallback", "standard;name=Courier"}});
    IFontEx* f = tm.font_load("file=/nonexistent/font.ttf;size=20", *ctx);
    // A direct request without a size is refused with "Font size is not specified.", so only the
    // fallback path can give such a font.
    EXPECT_EQ(f->size(), 0);
    // Advances scale with the size, so at size 0 a text of any length measures 0.
    EXPECT_EQ(f->advance("abc"), 0);
}

TEST(SystemFontLookup, CharsetLanguages)
{
    // The codes are the languages whose characters a face must cover, as in the 'he' and 'en'
    // failures of the installed font test. Numbers without a language give null instead of a
    // default.
    EXPECT_STREQ(charset_language(0), "en");
    EXPECT_STREQ(charset_language(238), "pl");
    EXPECT_STREQ(charset_language(204), "ru");
    EXPECT_EQ(charset_language(-1), nullptr);
    EXPECT_EQ(charset_language(1), nullptr);
    // Every Windows character set of the encoding table has a language.
    for (std::size_t i = 0; i < kstd::EncodingTable::size(); ++i) {
        const kstd::CharEncodingRecord& r = kstd::EncodingTable::records()[i];
        // Encodings without a Windows character set have nothing to look up and are passed over.
        // For the others, a record added to the table without a matching language fails here and
        // is named by its converter.
        if (r.windows_charset != kstd::k_no_windows_charset) {
            EXPECT_NE(charset_language(r.windows_charset), nullptr) << r.converter_name;
        }
    }
}
