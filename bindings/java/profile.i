// Profile: the options of a document, a counted holder.
FOLVANE_DEREF(kest::IProfile)

%typemap(javaclassmodifiers) boost::intrusive_ptr<kest::IProfile> %{
/**
 * The named options that steer a document (PDF version, compression,
 * fonts, document information, ...), from {@code folvane.create_profile},
 * {@code create_profile_from_string} ("key = value" lines) or
 * {@code create_profile_from_file}. A document takes its own copy when it
 * is created: later changes do not reach it. {@link #close()} releases the
 * native profile; afterwards every method raises
 * {@link IllegalStateException}.
 */
public class%}

%javamethodmodifiers kest::IProfile::set "
  /**
   * Sets an option; the value replaces any earlier one and is kept as given.
   * A null or empty key does nothing; a null value sets the empty text.
   *
   * @throws FolvaneException \"Unknown profile option '...'.\" for a key
   *     outside the registry
   */
  public";

%javamethodmodifiers kest::IProfile::save_to_file "
  /**
   * Writes every option, one \"key=value\" line each, to a new file.
   *
   * @throws FolvaneException with code 2 when the file cannot be written
   */
  public";

%typemap(javainterfaces) boost::intrusive_ptr<kest::IProfile> "AutoCloseable"
%typemap(javacode) boost::intrusive_ptr<kest::IProfile> %{
  /** Releases the native profile; a document made with it keeps its own copy. */
  @Override
  public void close() { delete(); }

  private void swigCheck() {
    if (swigCPtr == 0)
      throw new IllegalStateException("The profile has been closed.");
  }

  private void swigEnter() { swigCheck(); }

  private void swigLeave() {}
%}

namespace kest {
%rename("$ignore", fullname=1) IProfile;
class IProfile {
public:
    void set(const char* option, const char* value);
    void save_to_file(const char* path);
};
}  // namespace kest

%template(Profile) boost::intrusive_ptr<kest::IProfile>;
