// Profile: the options of a document, a counted holder.
FOLVANE_DEREF(kest::IProfile)

%typemap(javainterfaces) boost::intrusive_ptr<kest::IProfile> "AutoCloseable"
%typemap(javacode) boost::intrusive_ptr<kest::IProfile> %{
  /** Releases the native profile; a document made with it keeps its own copy. */
  @Override
  public void close() { delete(); }

  private void swigCheck() {
    if (swigCPtr == 0)
      throw new IllegalStateException("The profile has been closed.");
  }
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
