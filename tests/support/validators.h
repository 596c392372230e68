// The PDF/A (and PDF/UA) validators, run by the tests on files they wrote:
// veraPDF, the reference validator, and PDFBox Preflight for PDF/A-1b.
// Both start a JVM, so each takes a batch of files in one run.
#ifndef FOLVANE_TEST_VALIDATORS_H
#define FOLVANE_TEST_VALIDATORS_H

#include <map>
#include <string>
#include <vector>

namespace testsupport {

// The folder of veraPDF that tools/install-deps.sh --tests fills
// (tools/verapdf/cli: its jars and the script "verapdf" that runs them).
std::string verapdf_dir();

// veraPDF on every file against flavour ("1b", "2b", "2u", "3b", "3u",
// "ua1", ...). The result has an entry for every file: empty when it
// passed, else the rules that failed (one "FAIL <rule>" line each) or what
// veraPDF printed when it gave no verdict for the file.
std::map<std::string, std::string> verapdf(const std::string& flavour,
                                           const std::vector<std::string>& files);

// veraPDF on every file, each against the flavour its own metadata claims,
// in one run: for every file, the flavour veraPDF validated against (as it
// prints it: "1b", "2u", ...) when the file passed, else that followed by
// the rules that failed.
std::map<std::string, std::string> verapdf_claimed(const std::vector<std::string>& files);

// PDFBox Preflight's PDF/A-1b verdict on each file, in one JVM: empty when
// valid, else its errors, one per line.
std::map<std::string, std::string> preflight_1b(const std::vector<std::string>& files);

}  // namespace testsupport

#endif
