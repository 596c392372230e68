// ImageMask: a grayscale mask image, a counted holder.
FOLVANE_DEREF(kest::IImageMask)

%typemap(javaclassmodifiers) boost::intrusive_ptr<kest::IImageMask> %{
/**
 * A grayscale (1 to 16 bits) mask image of raw samples from
 * {@link #data} or a file, from {@link Document#define_image_mask()}.
 * {@link Document#register_image_mask(ImageMask)} checks it and gives the
 * mask id that {@link ImageDef#image_mask(long)} refers to; the document
 * keeps the mask alive after this object is closed. {@link #close()}
 * releases this reference; afterwards every method raises
 * {@link IllegalStateException}.
 */
public class%}

%apply (const std::uint8_t* ARRAY, unsigned COUNT) { (const std::uint8_t* bytes, unsigned length) };
%apply const std::uint8_t* ARRAY { const std::uint8_t* bytes };
%apply (const double* ARRAY, unsigned COUNT) { (const double* values, unsigned length) };
%apply const double* ARRAY { const double* values };

%javamethodmodifiers kest::IImageMask::file_name "
  /**
   * Reads the samples from this file; drops bytes given with data.
   */
  public";
%javamethodmodifiers kest::IImageMask::data "
  /**
   * Appends the first length bytes (copied) to the mask's samples and forgets a
   * file name.
   */
  public";
%javamethodmodifiers kest::IImageMask::bit_depth "
  /**
   * Bits per sample; a 1-bit mask is a stencil mask in PDF 1.3.
   */
  public";
%javamethodmodifiers kest::IImageMask::matte "
  /**
   * The soft mask's /Matte: the color the image was premultiplied with, the first
   * min(length, 4) values. The mask must then have the image's dimensions.
   */
  public";

%typemap(javainterfaces) boost::intrusive_ptr<kest::IImageMask> "AutoCloseable"
%typemap(javacode) boost::intrusive_ptr<kest::IImageMask> %{
  /** Releases this reference to the mask; a document that registered it keeps its own. */
  @Override
  public void close() { delete(); }

  private void swigCheck() {
    if (swigCPtr == 0)
      throw new IllegalStateException("The image mask has been closed.");
  }

  private void swigEnter() { swigCheck(); }

  private void swigLeave() {}

  static long swigCheckedCPtr(ImageMask object) {
    if (object == null)
      return 0;
    object.swigCheck();
    return object.swigCPtr;
  }
%}

// A new mask from its document: a holder of its own.
%typemap(javaout) boost::intrusive_ptr<kest::IImageMask> {
    swigEnter();
    try {
      return new ImageMask($jnicall, true);
    } finally {
      swigLeave();
    }
  }

// The mask parameter of register_image_mask: the holder must hold an
// object; the call keeps one more reference until it returns.
%typemap(jni) kest::IImageMask* MASK "jlong"
%typemap(jtype) kest::IImageMask* MASK "long"
%typemap(jstype) kest::IImageMask* MASK "ImageMask"
%typemap(javain, pgcppname="$javainput") kest::IImageMask* MASK "ImageMask.swigCheckedCPtr($javainput)"
%typemap(in, noblock=1) kest::IImageMask* MASK (boost::intrusive_ptr<kest::IImageMask> held) {
    {
        boost::intrusive_ptr<kest::IImageMask>* holder =
            *(boost::intrusive_ptr<kest::IImageMask>**)&$input;
        if (!holder) {
            kest::java::raise_clearing(jenv, "java/lang/NullPointerException",
                "Attempt to dereference null boost::intrusive_ptr<kest::IImageMask >");
            return $null;
        }
        held = *holder;
        $1 = held.get();
    }
}

namespace kest {
%rename("$ignore", fullname=1) IImageMask;
class IImageMask {
public:
    void file_name(const char* path);
    void data(const std::uint8_t* bytes, unsigned length);
    void dimensions(unsigned width, unsigned height);
    void bit_depth(unsigned bits);
    void decode(double low, double high);
    void interpolate(int flag);
    void matte(const double* values, unsigned length);
};
}  // namespace kest

%template(ImageMask) boost::intrusive_ptr<kest::IImageMask>;
