// The module functions: error codes, the version, profiles and documents.
%{
namespace kest {
namespace java {

// Documents on a file or on a Java StreamOut, with a profile or the
// defaults. The core takes its own copy of the profile.
inline document_ptr create_file(const char* path, profile_ptr profile)
{
    return kest::create_file(path, profile.get());
}
inline document_ptr create_file(const char* path) { return kest::create_file(path, nullptr); }
inline document_ptr create_stream(JavaStreamOut* stream, profile_ptr profile)
{
    return kest::create_stream(stream, profile.get());
}
inline document_ptr create_stream(JavaStreamOut* stream) { return kest::create_stream(stream); }

// A reference more or one less on a counted object, given by its own
// address (the __deref__ of a holder). Address 0 does nothing.
inline void intrusive_ptr_add_ref(IRefCounted* object)
{
    if (object)
        object->AddRef();
}
inline void intrusive_ptr_release(IRefCounted* object)
{
    if (object)
        object->Release();
}

}  // namespace java
}  // namespace kest
%}

// The numbers the calls take, as constants compiled into the Java classes
// (no native call to read them); the assertions keep them the C++ ones.
%{
static_assert(kest::cs_rgb == 1 && kest::cs_cmyk == 2 && kest::cs_gray == 4, "color spaces");
static_assert(kest::line_cap_square == 2 && kest::line_join_bevel == 2, "caps and joins");
static_assert(kest::outline_italic == 1 && kest::outline_bold == 2, "outline styles");
static_assert(kest::image_format_jpeg == 3, "image formats");
%}
%javaconst(1);
%constant int cs_rgb = 1;
%constant int cs_cmyk = 2;
%constant int cs_gray = 4;
%constant int line_cap_butt = 0;
%constant int line_cap_round = 1;
%constant int line_cap_square = 2;
%constant int line_join_miter = 0;
%constant int line_join_round = 1;
%constant int line_join_bevel = 2;
%constant int outline_plain = 0;
%constant int outline_italic = 1;
%constant int outline_bold = 2;
%constant int image_format_detect = 0;
%constant int image_format_raw = 1;
%constant int image_format_png = 2;
%constant int image_format_jpeg = 3;

%javaconst(0);
%constant int err_no_error = kest::err_no_error;
%constant int err_invalid_operation = kest::err_invalid_operation;
%constant int err_io_error = kest::err_io_error;
%constant int err_internal_error = kest::err_internal_error;
%constant int err_invalid_input = kest::err_invalid_input;
%constant int err_invalid_value = kest::err_invalid_value;
%constant int err_operation_failed = kest::err_operation_failed;

%pragma(java) modulecode=%{
  // Module functions have no object to check.
  private static void swigEnter() {}

  private static void swigLeave() {}
%}

FOLVANE_COUNTED_PARAMETER(kest::IProfile, "Attempt to dereference null boost::intrusive_ptr<kest::IProfile >")

// A StreamOut address of 0 (a deleted stream) cannot take a document.
%typemap(in, noblock=1) kest::java::JavaStreamOut* STREAM {
    $1 = *(kest::java::JavaStreamOut**)&$input;
    if (!$1) {
        kest::java::raise_clearing(jenv, "java/lang/NullPointerException",
                                   "Attempt to use a deleted StreamOut");
        return $null;
    }
}
%apply kest::java::JavaStreamOut* STREAM { kest::java::JavaStreamOut* stream };

// Counted objects by their own address, without a proxy.
%typemap(jni) kest::IRefCounted* "jlong"
%typemap(jtype) kest::IRefCounted* "long"
%typemap(jstype) kest::IRefCounted* "long"
%typemap(javain) kest::IRefCounted* "$javainput"
%typemap(in) kest::IRefCounted* { $1 = *(kest::IRefCounted**)&$input; }

namespace kest {
unsigned version();
boost::intrusive_ptr<kest::IProfile> create_profile();
boost::intrusive_ptr<kest::IProfile> create_profile_from_string(const char* text);
boost::intrusive_ptr<kest::IProfile> create_profile_from_file(const char* path);
namespace java {
boost::intrusive_ptr<kest::IDocument> create_file(const char* path,
                                                  boost::intrusive_ptr<kest::IProfile> profile);
boost::intrusive_ptr<kest::IDocument> create_file(const char* path);
boost::intrusive_ptr<kest::IDocument> create_stream(kest::java::JavaStreamOut* stream,
                                                    boost::intrusive_ptr<kest::IProfile> profile);
boost::intrusive_ptr<kest::IDocument> create_stream(kest::java::JavaStreamOut* stream);
void intrusive_ptr_add_ref(kest::IRefCounted* object);
void intrusive_ptr_release(kest::IRefCounted* object);
}  // namespace java
}  // namespace kest
