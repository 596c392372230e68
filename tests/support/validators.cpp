/*
 * Runs PDF/A validators over batches of files and turns each printed report into a map from file
 * name to problems. The validation functions quote the names into one command line, run it and
 * hand the output to split_report, which matches verdict lines back to the names it was given.
 * Those lines decide, not the validator's exit status, so a run that prints no verdict leaves its
 * output as the entry of every file.
 */
#include "support/validators.h"

#include "support/test_support.h"

#include <sstream>

namespace testsupport {

namespace {

const char k_preflight_classpath[] =
    "/usr/share/java/preflight.jar:/usr/share/java/pdfbox2.jar:/usr/share/java/fontbox2.jar:"
    "/usr/share/java/xmpbox.jar:/usr/share/java/commons-logging.jar:"
    "/usr/share/java/javax.activation.jar:/usr/share/java/jaxb-api.jar";

// Each name brings its own leading space, so callers append the result directly after the last
// option.
std::string file_list(const std::vector<std::string>& files)
{
    std::string list;
    for (const std::string& f : files)
        list += " " + quote(f);
    return list;
}

// Splits a report of "VERDICT <file> ..." lines, each followed by indented
// detail lines, into the details of each file that did not pass.
std::map<std::string, std::string> split_report(const std::vector<std::string>& files,
                                                const std::string& out, const char* pass,
                                                const char* fail, bool claimed = false)
{
    std::map<std::string, std::string> result;
    // Every file starts as unjudged; a verdict line replaces this entry, so a file the report
    // skips keeps the whole output as its reason.
    for (const std::string& f : files)
        result[f] = "no verdict:\n" + out;
    std::istringstream in(out);
    std::string current;
    for (std::string line; std::getline(in, line);) {
        const std::string p = std::string(pass) + " ", x = std::string(fail) + " ";
        std::string rest;
        bool passed = false;
        if (line.compare(0, p.size(), p) == 0) {
            rest = line.substr(p.size());
            passed = true;
        } else if (line.compare(0, x.size(), x) == 0) {
            rest = line.substr(x.size());
        } else {
            if (!current.empty() && !line.empty() && line[0] == ' ')
                result[current] += line.substr(line.find_first_not_of(' ')) + "\n";
            continue;
        }
        current.clear();
        for (const std::string& f : files) {
            // The name must end the line or be followed by a space: "a.pdf" matches "a.pdf 2b" but
            // not "a.pdfx".
            if (rest.compare(0, f.size(), f) == 0 &&
                (rest.size() == f.size() || rest[f.size()] == ' ')) {
                current = f;
                result[f] = passed ? "" : "failed:\n";
                // With claimed, the words after the name come first: "PASS a.pdf 2b" gives "2b",
                // and "FAIL a.pdf 2b" gives "2b failed:" and then the detail lines.
                if (claimed)
                    result[f] = (rest.size() > f.size() ? rest.substr(f.size() + 1) : "") +
                                (passed ? "" : " failed:\n");
            }
        }
        // Detail lines under a passing verdict are dropped, which keeps them out of the entry of a
        // passed file.
        if (passed)
            current.clear();
    }
    return result;
}

}  // namespace

std::string verapdf_dir()
{
    return std::string(FOLVANE_SOURCE_DIR) + "/tools/verapdf/cli";
}

std::map<std::string, std::string> verapdf(const std::string& flavour,
                                           const std::vector<std::string>& files)
{
    const run_result r =
        run(quote(verapdf_dir() + "/verapdf") + " --format text -v --flavour " + quote(flavour) +
            file_list(files) + " 2>&1");
    return split_report(files, r.out, "PASS", "FAIL");
}

std::map<std::string, std::string> verapdf_claimed(const std::vector<std::string>& files)
{
    const run_result r = run(quote(verapdf_dir() + "/verapdf") + " --format text -v" +
                             file_list(files) + " 2>&1");
    return split_report(files, r.out, "PASS", "FAIL", true);
}

std::map<std::string, std::string> preflight_1b(const std::vector<std::string>& files)
{
    // The runner is compiled once per test process into its scratch folder.
    const std::string classes = scratch_path("preflight-classes");
    const std::string source = std::string(FOLVANE_SOURCE_DIR) + "/tests/tools/PreflightBatch.java";
    const run_result c = run("mkdir -p " + quote(classes) + " && javac -cp " +
                             k_preflight_classpath + " -d " + quote(classes) + " " +
                             quote(source) + " 2>&1");
    if (c.status != 0) {
        // A failed compile stands as the result of every file, so no caller sees an empty entry,
        // which would mean valid.
        std::map<std::string, std::string> result;
        for (const std::string& f : files)
            result[f] = "javac failed:\n" + c.out;
        return result;
    }
    const run_result r = run("java -cp " + std::string(k_preflight_classpath) + ":" +
                             quote(classes) + " PreflightBatch" + file_list(files) + " 2>/dev/null");
    return split_report(files, r.out, "VALID", "INVALID");
}

}  // namespace testsupport
