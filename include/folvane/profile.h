// Profiles: the named options that steer a document (PDF version,
// compression, fonts, document information, ...). The set of keys is closed;
// a profile stores only the values set explicitly and reads defaults from the
// registry.
//
// doc.threads (1 to 64, default 1) compresses, and in an encrypted
// document encrypts, finished streams (page contents, font programs, image
// samples of up to 1 MiB) on that many threads while the caller draws on;
// the file is byte for byte the one of a single thread. An output failure
// may then surface at a later page_end or page_start, at the latest at
// finalize_doc (see IDocument::page_end). Another value fails document
// creation with err_invalid_value "Value of option doc.threads is out of
// range.".
#ifndef FOLVANE_PROFILE_H
#define FOLVANE_PROFILE_H

#include <folvane/api.h>
#include <folvane/refcounted.h>

#include <boost/intrusive_ptr.hpp>

namespace kest {

// A set of options for documents (see the top of this header and the list
// of profile options). Hold it through profile_ptr.
class FOLVANE_API IProfile : public IRefCounted {
public:
    // Sets an option; the value replaces any earlier one and is kept as given
    // (no trimming). A null or empty key does nothing; a null value sets the
    // empty text. Throws err_invalid_value "Unknown profile option '%1%'."
    // for a key outside the registry while key checking is on; the profile is
    // then unchanged.
    virtual void set(const char* key, const char* value) = 0;
    // Writes every registered option, in registry order, one "key=value\n"
    // line each, to a new file. Throws err_io_error when the file cannot be
    // created or written.
    virtual void save_to_file(const char* path) = 0;
};

// A counted reference to a profile; the last one destroys it.
typedef boost::intrusive_ptr<IProfile> profile_ptr;

// An empty profile: every option has its default.
FOLVANE_API profile_ptr create_profile();
// Parses profile text: lines of "key = value", "#" comment lines and blank
// lines. Throws err_invalid_value "Profile syntax error." for a line without
// "=" and "Unknown profile option '%1%'." for an unknown key. A null text
// gives an empty profile.
FOLVANE_API profile_ptr create_profile_from_string(const char* text);
// Reads a file of profile text. Throws err_io_error when it cannot be read,
// "Cannot read from file." also for anything but a regular file (a device,
// a pipe) and for a file past 16 MiB; the errors of
// create_profile_from_string; err_invalid_value "Null pointer." for a null
// path.
FOLVANE_API profile_ptr create_profile_from_file(const char* path);

}  // namespace kest

#endif
