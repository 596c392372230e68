// Profiles: the text format, typed reads, key checking, copies and files.
#include "foundation/config_impl.h"
#include "foundation/option_registry.h"
#include "foundation/profile_internal.h"
#include "support/test_support.h"

#include <folvane/exception.h>
#include <folvane/profile.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using namespace kest;

namespace {

using testsupport::failure;

// Puts profiles through parsing, direct setting, typed reading, cloning and saving, and compares
// what comes back. Values go in through the public calls and are read through internal(), since
// the typed reads, the key-checking switch and clone belong to the internal interface. This helper
// copies a value into a std::string, so that it can be compared by content and kept after the
// profile changes. Expected errors are compared whole where the text is fixed, while io errors are
// matched only by their "02-" prefix and the line that names the file.
std::string get(const profile_ptr& p, const char* key)
{
    return internal(*p).get(key);
}

// The final newline is part of the message, so it belongs to the expected text as well.
const char k_unknown_doc_versio[] = "05-50006 Unknown profile option 'doc.versio'.\n";
const char k_syntax_error[] = "05-50007 Profile syntax error.\n";

}  // namespace

TEST(ProfileText, GoodInputs)
{
    // A row checks one key. A text that sets two keys therefore appears twice, so that a fault in
    // one line cannot hide behind the other. In the first text the commented line must not turn
    // version 4 into 6, and only the first "=" of the last line separates key from value.
    struct {
        const char* text;
        const char* key;
        const char* expected;
    } cases[] = {
        // Spaces around "=", CR LF, a comment line, an empty line, indentation,
        // and "=" inside the value.
        {"doc.version = 4 \r\n#doc.version=6\n\n  info.title=a=b", "doc.version", "4"},
        {"doc.version = 4 \r\n#doc.version=6\n\n  info.title=a=b", "info.title", "a=b"},
        // A lone CR ends a line too.
        {"doc.version=3\rinfo.title=t", "doc.version", "3"},
        {"doc.version=3\rinfo.title=t", "info.title", "t"},
        // A later line replaces an earlier one.
        {"doc.version=3\ndoc.version=6\n", "doc.version", "6"},
        // Every kind of white space is trimmed from key and value.
        {"\t\v info.author \f=\t me too \v\f\r", "info.author", "me too"},
        // "#" has no meaning after the start of a line.
        {"info.title = x # y", "info.title", "x # y"},
        {"  # indented comment\ninfo.title=c", "info.title", "c"},
        // An empty value is a value.
        {"fonts.default =", "fonts.default", ""},
        // Lines that set nothing leave the defaults.
        {"", "doc.version", "5"},
        {"\n\r\n   \n# only a comment", "fonts.default", "standard;name=Helvetica;size=12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        profile_ptr p;
        // Stops the test on an error, because p would still be null and the read below would go
        // through it.
        ASSERT_EQ("", failure([&] { p = create_profile_from_string(c.text); }));
        EXPECT_EQ(c.expected, get(p, c.key));
    }
}

TEST(ProfileText, BadInputs)
{
    // A line without "=" is a syntax error. With one, whatever stands before it is taken as a key,
    // so "= 5" fails as an unknown option with an empty name. Keys are case-sensitive, and blanks
    // inside them are kept.
    struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"doc.version", k_syntax_error},
        {"doc.version=4\nno equals sign here", k_syntax_error},
        {"# fine\n\ndoc.version 4", k_syntax_error},
        {"doc.versio = 3", k_unknown_doc_versio},
        {"Doc.version=3", "05-50006 Unknown profile option 'Doc.version'.\n"},
        {"= 5", "05-50006 Unknown profile option ''.\n"},
        {"doc . version = 3", "05-50006 Unknown profile option 'doc . version'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.expected, failure([&] { create_profile_from_string(c.text); }));
    }
}

TEST(ProfileText, NullTextGivesAnEmptyProfile)
{
    // A null text counts as an empty one: the result is a usable profile with all defaults, not a
    // null pointer.
    profile_ptr p = create_profile_from_string(nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ("5", get(p, "doc.version"));
}

TEST(Profile, DefaultsFollowTheRegistry)
{
    profile_ptr p = create_profile();
    // The 35 options of the format and the additions after them.
    ASSERT_EQ(48u, kstd::option_registry_size);
    // The entry just past the counted ones ends the table with a null key, so code may walk it
    // without knowing its size. A new option has to go before that entry and raises the count
    // checked above.
    EXPECT_EQ(nullptr, kstd::option_registry[kstd::option_registry_size].key);
    for (std::size_t i = 0; i < kstd::option_registry_size; ++i)
        EXPECT_STREQ(kstd::option_registry[i].default_value,
                     internal(*p).get(kstd::option_registry[i].key));
    EXPECT_EQ("5", get(p, "doc.version"));
    EXPECT_EQ("-1", get(p, "images.intent"));
    // -1 is an ordinary value here, so get_int has no number left over to signal a failure and
    // reports one by an exception.
    EXPECT_EQ(-1, internal(*p).get_int("images.intent"));
    EXPECT_EQ(72, internal(*p).get_int("images.default_dpi"));
    EXPECT_EQ("default", get(p, "doc.compression"));
}

TEST(Profile, SetKeepsTheValueAsGiven)
{
    profile_ptr p = create_profile();
    // Direct setting does not trim, unlike the text format. The blank survives, and get_int then
    // refuses it although a 5 follows.
    p->set("doc.version", " 5");
    EXPECT_EQ(" 5", get(p, "doc.version"));
    EXPECT_EQ("05-50005 Profile option 'doc.version' requires an integer value.\n",
              failure([&] { internal(*p).get_int("doc.version"); }));

    // A null value is stored as an empty string, so reading it back gives text and not a null
    // pointer.
    p->set("info.title", nullptr);
    EXPECT_EQ("", get(p, "info.title"));
    p->set("info.title", "x");
    p->set("info.title", "y");
    EXPECT_EQ("y", get(p, "info.title"));
}

TEST(Profile, NullOrEmptyKeyDoesNothing)
{
    profile_ptr p = create_profile();
    // An empty key is ignored here even though key checking is on, while the same key in a profile
    // text ("= 5") is an error.
    EXPECT_EQ("", failure([&] {
                  p->set(nullptr, "1");
                  p->set("", "1");
                  p->set(nullptr, nullptr);
              }));
    // Nothing was stored: the profile saves as a fresh one does.
    std::string saved = testsupport::scratch_path("null-key.profile");
    std::string fresh = testsupport::scratch_path("null-key-fresh.profile");
    p->save_to_file(saved.c_str());
    create_profile()->save_to_file(fresh.c_str());
    EXPECT_EQ(testsupport::read_file(fresh), testsupport::read_file(saved));
}

TEST(Profile, GetIntAcceptsOnlyWholeDecimalIntegers)
{
    // Accepted are one optional sign and then decimal digits only, within the 32-bit range.
    // Leading zeros do not make a number octal: "007" is 7. Blanks, a bare sign, a fraction, an
    // exponent or a hex prefix make the whole value invalid, and no valid beginning is salvaged,
    // so "12a" is not 12.
    struct {
        const char* value;
        bool ok;
        // Read only when ok is true.
        std::int32_t expected;
    } cases[] = {
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"+7", true, 7},
        {"007", true, 7},
        {"-0", true, 0},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {" 5", false, 0},
        {"5 ", false, 0},
        {"", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"--1", false, 0},
        {"12a", false, 0},
    };
    profile_ptr p = create_profile();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The set takes any text, and the error appears only at the typed read. All rows share one
        // profile, each value replacing the one before.
        p->set("images.default_dpi", c.value);
        std::int32_t got = 0;
        std::string err = failure([&] { got = internal(*p).get_int("images.default_dpi"); });
        if (c.ok) {
            EXPECT_EQ("", err);
            EXPECT_EQ(c.expected, got);
        } else {
            EXPECT_EQ("05-50005 Profile option 'images.default_dpi' requires an integer value.\n",
                      err);
        }
    }
}

TEST(Profile, UnknownKeysFailWhileCheckingIsOn)
{
    profile_ptr p = create_profile();
    p->set("doc.version", "4");
    // With checking on, a misspelled key is refused by set and by both reads, with the same
    // message each time.
    EXPECT_EQ(k_unknown_doc_versio, failure([&] { p->set("doc.versio", "3"); }));
    EXPECT_EQ(k_unknown_doc_versio, failure([&] { internal(*p).get("doc.versio"); }));
    EXPECT_EQ(k_unknown_doc_versio, failure([&] { internal(*p).get_int("doc.versio"); }));
    // The failed set changed nothing.
    EXPECT_EQ("4", get(p, "doc.version"));
}

TEST(Profile, KeyCheckingOff)
{
    profile_ptr p = create_profile();
    // Without checking, any key can be stored and read, also as an integer. A key that was neither
    // set nor registered has no default to fall back on, and reading it is an internal error.
    internal(*p).check_keys(false);
    EXPECT_EQ("", failure([&] { p->set("my.option", "42"); }));
    EXPECT_EQ("42", get(p, "my.option"));
    EXPECT_EQ(42, internal(*p).get_int("my.option"));
    // Neither set nor registered: nothing to return.
    EXPECT_EQ("03-10007 Internal error. Folvane has encountered an unexpected situation.\n",
              failure([&] { internal(*p).get("never.set"); }));
    // A null key is ignored by set, but a read has to return something, so it fails.
    EXPECT_EQ("03-10007 Internal error. Folvane has encountered an unexpected situation.\n",
              failure([&] { internal(*p).get(nullptr); }));
    // Checking applies at the moment of the call. The value stored before is out of reach again
    // once checking is back on.
    internal(*p).check_keys(true);
    EXPECT_EQ("05-50006 Unknown profile option 'my.option'.\n",
              failure([&] { internal(*p).get("my.option"); }));
}

TEST(Profile, CloneIsIndependentAndChecksKeys)
{
    profile_ptr p = create_profile();
    p->set("info.title", "original");
    // Switched off before the copy is made, so that the checks further down can show that the
    // clone does not inherit the setting.
    internal(*p).check_keys(false);
    p->set("my.option", "1");

    profile_internal_ptr c = internal(*p).clone();
    ASSERT_NE(c.get(), &internal(*p));
    EXPECT_STREQ("original", c->get("info.title"));

    // One key had a value when the copy was made and the other only its default. Neither change
    // may show in the copy.
    p->set("info.title", "changed later");
    p->set("info.author", "someone");
    EXPECT_STREQ("original", c->get("info.title"));
    EXPECT_STREQ("", c->get("info.author"));

    c->set("info.subject", "copy only");
    EXPECT_EQ("", get(p, "info.subject"));

    // The copy checks keys even though the original did not; the unregistered
    // value came along but cannot be read while checking is on.
    EXPECT_EQ("05-50006 Unknown profile option 'my.option'.\n",
              failure([&] { c->get("my.option"); }));
    EXPECT_EQ("05-50006 Unknown profile option 'other'.\n", failure([&] { c->set("other", "1"); }));
    // With checking off the value turns up, which proves that it was copied and only hidden by the
    // key check.
    c->check_keys(false);
    EXPECT_STREQ("1", c->get("my.option"));
}

TEST(ProfileFile, FreshProfileSavesEveryOptionInRegistryOrder)
{
    std::string path = testsupport::scratch_path("fresh.profile");
    create_profile()->save_to_file(path.c_str());
    std::string text = testsupport::read_file(path);

    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Must hold before the lines are picked by index below.
    ASSERT_EQ(kstd::option_registry_size, lines.size());
    // std::getline yields the same lines whether or not the last one ends in a newline, so this is
    // checked on the raw text.
    EXPECT_EQ('\n', text.back());
    EXPECT_EQ("doc.version=5", lines.front());
    // The loop at the end compares with the registry and would follow it through a reordering. The
    // positions written out here pin the order itself: the first 35 options at 0 to 34, the
    // additions from 35 on.
    EXPECT_EQ("fonts.default=standard;name=Helvetica;size=12", lines[20]);
    EXPECT_EQ("stdsh.permissions=", lines[34]);
    EXPECT_EQ("doc.compression=default", lines[35]);
    EXPECT_EQ("images.max_interlaced_mb=256", lines[36]);
    EXPECT_EQ("fonts.embed_standard=0", lines[37]);
    EXPECT_EQ("doc.output_intent=", lines[40]);
    EXPECT_EQ("doc.pdfua=0", lines[43]);
    EXPECT_EQ("text.shaping=auto", lines[44]);
    EXPECT_EQ("doc.decimals=5", lines[46]);
    EXPECT_EQ("doc.threads=1", lines.back());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(std::string(kstd::option_registry[i].key) + "=" +
                      kstd::option_registry[i].default_value,
                  lines[i]);
}

TEST(ProfileFile, SavedProfileLoadsBack)
{
    profile_ptr p = create_profile();
    p->set("doc.version", "4");
    // "=" and "#" inside a value must survive the way through the file, because the parser gives
    // them a meaning only as the first "=" and at the start of a line.
    p->set("info.title", "A title = with equals # and hash");
    p->set("info.author", "  padded  ");
    // The default is not empty, so an empty value must be written as such. Leaving it out would
    // bring the default back on loading.
    p->set("fonts.fallback", "");
    internal(*p).check_keys(false);
    // Saving goes by the registry, so a key it does not list is dropped without an error.
    p->set("unregistered.key", "not saved");

    std::string path = testsupport::scratch_path("roundtrip.profile");
    p->save_to_file(path.c_str());
    EXPECT_EQ(std::string::npos, testsupport::read_file(path).find("unregistered"));

    profile_ptr q = create_profile_from_file(path.c_str());
    for (std::size_t i = 0; i < kstd::option_registry_size; ++i) {
        const char* key = kstd::option_registry[i].key;
        SCOPED_TRACE(key);
        if (std::strcmp(key, "info.author") == 0)
            EXPECT_EQ("padded", get(q, key));  // the text format trims values
        else
            EXPECT_EQ(get(p, key), get(q, key));
    }
}

TEST(ProfileFile, LoadingFailures)
{
    std::string missing = testsupport::scratch_path("does-not-exist.profile");
    std::string err = failure([&] { create_profile_from_file(missing.c_str()); });
    // Only the start of the message and the line with the path are checked.
    EXPECT_EQ(0u, err.find("02-")) << err;
    EXPECT_NE(std::string::npos, err.find("io obj: " + missing + "\n")) << err;

    std::string bad = testsupport::scratch_path("bad.profile");
    // The valid first line does not help: one unknown key makes the whole load fail, with the same
    // message as for a text in memory.
    testsupport::write_file(bad, "doc.version=4\r\ndoc.versio=3\r\n");
    EXPECT_EQ(k_unknown_doc_versio, failure([&] { create_profile_from_file(bad.c_str()); }));

    testsupport::write_file(bad, "# nothing but\n\n# comments\n");
    EXPECT_EQ("5", get(create_profile_from_file(bad.c_str()), "doc.version"));

    // A device, a pipe (which would wait for a writer) and a directory are
    // no profile files, nor is a file past 16 MiB: an io error, not a read
    // without end or std::bad_alloc.
    const std::string fifo = testsupport::scratch_path("profile.fifo");
    // mkfifo fails if the name exists, so a pipe left by an interrupted run has to go first.
    std::remove(fifo.c_str());
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    const std::string big = testsupport::scratch_path("big.profile");
    // One byte more than 16 * 1048576 = 16777216. The content is a single long comment line, which
    // would parse without error, so only the size can be the reason for the refusal.
    testsupport::write_file(big, std::string((16 << 20) + 1, '#'));
    for (const std::string& path : {std::string("/dev/zero"), fifo, testsupport::scratch_dir(), big}) {
        const std::string e = failure([&] { create_profile_from_file(path.c_str()); });
        EXPECT_EQ(0u, e.find("02-")) << path << ": " << e;
    }
    std::remove(fifo.c_str());
    std::remove(big.c_str());
}

TEST(ProfileFile, SavingToAnImpossiblePathFails)
{
    // The parent directories do not exist. Saving reports that as an io error with the path and
    // does not create them.
    std::string path = testsupport::scratch_path("no/such/dir/x.profile");
    std::string err = failure([&] { create_profile()->save_to_file(path.c_str()); });
    EXPECT_EQ(0u, err.find("02-")) << err;
    EXPECT_NE(std::string::npos, err.find("io obj: " + path + "\n")) << err;
}

// A profile that holds a password of the security handler is saved where
// only its owner can read it; one without keeps the usual permissions.
TEST(ProfileFile, PasswordsAreSavedForTheOwnerAlone)
{
    // Fixes the mask so that the expected modes do not depend on who runs the test: a new file
    // asked for with 0666 gets 0666 & ~022 = 0644. The mask belongs to the whole process, so the
    // old one is put back at the end.
    const mode_t previous = ::umask(022);
    struct Case {
        const char* key;     // a password to set, or null
        bool existing;       // the file is there, readable by all, before
        mode_t permissions;  // what the saved file has
    };
    const Case cases[] = {
        {nullptr, false, 0644},
        {nullptr, true, 0664},  // left as the caller had it
        {"stdsh.pwd_user", false, 0600},
        {"stdsh.pwd_owner", false, 0600},
        {"stdsh.pwd_owner", true, 0600},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : "no password") +
                     (c.existing ? ", existing file" : ", new file"));
        std::string path =
            testsupport::scratch_path("secret-" + std::to_string(n++) + ".profile");
        // A file from an earlier run would bring its old permissions along and turn a "new file"
        // case into an "existing file" one.
        std::remove(path.c_str());
        if (c.existing) {
            testsupport::write_file(path, "old\n");
            // chmod is not subject to the mask, so the file really has 0664. That differs from the
            // 0644 of a new file, which lets the test tell a file left alone from one created
            // again.
            ASSERT_EQ(0, ::chmod(path.c_str(), 0664));
        }
        profile_ptr p = create_profile();
        if (c.key)
            p->set(c.key, "s3cret");
        p->save_to_file(path.c_str());
        struct stat st;
        ASSERT_EQ(0, ::stat(path.c_str(), &st));
        // st_mode also holds the file type, and the mask keeps the permission bits only.
        EXPECT_EQ(c.permissions, st.st_mode & 0777);
        // The file still gives the password back.
        if (c.key) {
            EXPECT_EQ("s3cret", get(create_profile_from_file(path.c_str()), c.key));
        }
    }
    ::umask(previous);
}
