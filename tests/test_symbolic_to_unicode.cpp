// Symbol and ZapfDingbats show codes of their own encodings; their ToUnicode
// maps let every reader extract the characters, not only those that carry
// the built-in encodings (mupdf extracts ZapfDingbats as ASCII without it).
#include "support/test_support.h"

#include <folvane/folvane.h>

#include <gtest/gtest.h>

using testsupport::quote;
using testsupport::run;

namespace {

TEST(SymbolicFonts, ReadersExtractWhatWasShown)
{
    const std::string pdf = testsupport::scratch_path("symbolic.pdf");
    {
        kest::profile_ptr profile = kest::create_profile();
        kest::document_ptr doc = kest::create_file(pdf.c_str(), profile.get());
        doc->page_start(400, 200);
        kest::ICanvas& c = doc->page().canvas();
        c.text_font(doc->font_load("standard;name=Symbol;size=14"));
        c.text(20, 150, "abgd \x5c\xa5\xb6\xc5\xd6");
        c.text_font(doc->font_load("standard;name=ZapfDingbats;size=14"));
        c.text(20, 100, "\x33\x34\x48\x4e\x6c\x6e\x75\xa4\xac");
        // Helvetica, a face with code points of its own, keeps no map.
        c.text_font(doc->font_load("standard;name=Helvetica;size=14;enc=windows-1252"));
        c.text(20, 50, "Plain");
        doc->page_end();
        doc->finalize_doc();
    }
    ASSERT_EQ(testsupport::qpdf_problems(pdf), "");
    const std::string symbol =
        "\xce\xb1\xce\xb2\xce\xb3\xce\xb4 \xe2\x88\xb4\xe2\x88\x9e\xe2\x88\x82"
        "\xe2\x8a\x95\xe2\x88\x9a";  // αβγδ ∴∞∂⊕√
    const std::string dingbats =
        "\xe2\x9c\x93\xe2\x9c\x94\xe2\x98\x85\xe2\x9c\xae\xe2\x97\x8f"
        "\xe2\x96\xa0\xe2\x97\x86\xe2\x9d\xa4\xe2\x91\xa0";  // ✓✔★✮●■◆❤①
    const std::string poppler = testsupport::pdf_text(pdf);
    const std::string mupdf = run("mutool draw -q -F txt " + quote(pdf)).out;
    for (const std::string& text : {poppler, mupdf}) {
        EXPECT_NE(text.find(symbol), std::string::npos) << text;
        EXPECT_NE(text.find(dingbats), std::string::npos) << text;
        EXPECT_NE(text.find("Plain"), std::string::npos) << text;
    }
    // One map each for the two symbolic fonts.
    int maps = 0;
    for (const auto& object : testsupport::pdf_objects(testsupport::read_file(pdf)))
        maps += object.second.find("/ToUnicode") != std::string::npos;
    EXPECT_EQ(maps, 2);
}

}  // namespace
