// A document of the kinds of content most documents hold, for the tests that
// write many of them (failing outputs, threads): text in a standard font and
// in a font file, vector art, device and CIE-based colors, a shading.
#ifndef FOLVANE_TEST_SAMPLE_DOCUMENT_H
#define FOLVANE_TEST_SAMPLE_DOCUMENT_H

#include <folvane/document.h>
#include <folvane/profile.h>

#include <string>

namespace testsupport {

// DejaVu Sans as the system installs it.
extern const char k_dejavu_sans[];

// doc.static_file_id on and info.creation_date off: equal input, equal bytes.
kest::profile_ptr reproducible_profile();

// The resources of the sample, loaded once per document.
struct sample_resources {
    kest::IFont* helvetica = nullptr;
    kest::IFont* dejavu = nullptr;
    int lab = 0;
    int gradient = 0;
};
sample_resources load_sample_resources(kest::IDocument& doc);

// Draws page number index (any integer; it varies the content) on the open
// page's canvas.
void draw_sample_page(kest::IDocument& doc, const sample_resources& res, int index);

// A whole document of pages sample pages: load, draw each page between
// page_start and page_end, finalize.
void write_sample_document(kest::IDocument& doc, int pages);

// The same document written to memory through create_stream.
std::string sample_document_bytes(kest::IProfile* profile, int pages);

// The bytes with the six letters of every subset tag ("ABCDEF+") replaced by
// "XXXXXX": the tags are the one part of a reproducible document that may
// differ from run to run while they come from a random number generator.
std::string mask_subset_tags(std::string pdf);

}  // namespace testsupport

#endif
