/*
 * Provides the profile settings for an encrypted document and the page that explains them. main
 * writes the settings into the profile before it creates the document from it. The page is drawn
 * in the plain copy as well, and its text repeats the settings as literals, so the two have to be
 * changed together.
 */
#include "showcase.h"

namespace showcase {

// The encrypted copy opens with the user password "folvane"; the owner
// password lifts the restrictions (no changes, no page assembly).
void encrypted_copy_settings(kest::IProfile& profile)
{
    profile.set("doc.version", "6");
    profile.set("doc.encryption", "aes-128");
    profile.set("stdsh.pwd_user", "folvane");
    profile.set("stdsh.pwd_owner", "folvane-owner");
    profile.set("stdsh.permissions", "no_modify; no_assemble");
}

void encryption_page(kest::IDocument& doc)
{
    doc.page_start(595.3, 841.9);
    kest::ICanvas& c = doc.page().canvas();
    c.text_font(doc.font_load("standard;name=Helvetica-Bold;size=18"));
    c.text(50, 780, "Encryption: passwords and permissions");
    c.text_font(doc.font_load("standard;name=Helvetica;size=12"));
    const char* const lines[] = {
        "make demo also writes showcase-encrypted.pdf: this document encrypted",
        "with AES-128 (PDF 1.6). Its user password is folvane; the owner",
        "password folvane-owner lifts its restrictions (no changes, no page assembly).",
        "",
        "Every string and stream is encrypted with a key of its own object: page",
        "content, fonts, ICC profiles, functions, the document information.",
        "RC4 with 40-bit keys (PDF 1.3) and 128-bit keys (PDF 1.4) is there too.",
    };
    double y = 740;
    // The empty string still uses up its step of 18, which makes the gap between the two blocks of
    // text.
    for (const char* line : lines) {
        c.text(50, y, line);
        y -= 18;
    }
    // A padlock.
    c.line_width(6);
    // The shackle is an open path whose ends stand on the body's top edge, 380 + 90 = 470, and
    // both shapes are centred on x = 300. With its control points at 545 the curve peaks at 500 +
    // 0.75 * 45 = 533.75.
    c.move_to(270, 470);
    c.line_to(270, 500);
    c.bezier_to(270, 545, 330, 545, 330, 500);
    c.line_to(330, 470);
    c.path_paint("s");
    c.rectangle(245, 380, 110, 90);
    c.path_paint("f");
    doc.page_end();
}

}  // namespace showcase
