// ImageDef: what an image is made of, owned by its document until
// image_load consumes it.
%typemap(javacode) kest::IImageDef %{
  private Document swigOwner;
  // Set by a successful Document.image_load: the native definition is
  // then gone (or has become the image).
  private boolean swigConsumed;

  ImageDef swigOwnedBy(Document owner, long generation) {
    swigOwner = owner;
    return this;
  }

  Document swigDocument() { return swigOwner; }

  void swigConsume() { swigConsumed = true; }

  private void swigCheck() {
    if (swigCPtr == 0 || swigOwner == null || swigOwner.isClosed())
      throw new IllegalStateException("The document that owns this image definition has been closed.");
    if (swigConsumed)
      throw new IllegalStateException("The image definition has been loaded.");
  }

  private void swigEnter() {
    if (swigCPtr == 0 || swigOwner == null)
      throw new IllegalStateException("The document that owns this image definition has been closed.");
    swigOwner.swigEnterCall("The document that owns this image definition has been closed.");
    if (swigConsumed) {
      swigOwner.swigLeaveCall();
      throw new IllegalStateException("The image definition has been loaded.");
    }
  }

  private void swigLeave() { swigOwner.swigLeaveCall(); }

  static long swigCheckedCPtr(ImageDef object) {
    if (object == null)
      return 0;
    object.swigCheck();
    return object.swigCPtr;
  }
%}
%typemap(javain) kest::IImageDef* "ImageDef.swigCheckedCPtr($javainput)"
FOLVANE_OWNED_RESULT(kest::IImageDef, ImageDef, -1)

%typemap(javaclassmodifiers) kest::IImageDef %{
/**
 * The description of an image: raw samples ({@link #data}, with
 * dimensions, color space and bits per component) or a PNG or JPEG file
 * or byte block, from {@link Document#image_definition()}. Nothing is
 * checked before {@link Document#image_load(ImageDef)}; a definition that
 * fails to load may be corrected and loaded again, and after a successful
 * load every method raises {@link IllegalStateException}, as it does once
 * the document is closed.
 *
 * <p>Arrays are copied for the call; a count larger than its array raises
 * {@link IllegalArgumentException}, a null array
 * {@link NullPointerException}. Color key values are reduced to 32 bits
 * and written back.
 */
public class%}

%apply (const std::uint8_t* ARRAY, unsigned COUNT) { (const std::uint8_t* bytes, unsigned length) };
%apply const std::uint8_t* ARRAY { const std::uint8_t* bytes };
%apply (const double* ARRAY, unsigned COUNT) { (const double* values, unsigned length) };
%apply const double* ARRAY { const double* values };
%apply (const unsigned* ARRAY, unsigned COUNT) { (const unsigned* values, unsigned length) };
%apply const unsigned* ARRAY { const unsigned* values };

// Javadoc from the contracts of folvane/image.h.
%javamethodmodifiers kest::IImageDef::file_name "
  /**
   * Reads the image from this file when it is loaded and again when it is
   * written; drops bytes given with data.
   */
  public";
%javamethodmodifiers kest::IImageDef::data "
  /**
   * Appends the first length bytes (copied) to the image's data and forgets a file
   * name. Raw samples are rows of width x components x bits, each row padded to a
   * whole byte, 16-bit samples big-endian.
   */
  public";
%javamethodmodifiers kest::IImageDef::dimensions "
  /**
   * Pixels; raw images only (PNG and JPEG give their own).
   */
  public";
%javamethodmodifiers kest::IImageDef::color_space "
  /**
   * A color space handle ({@link Document#color_space_load}, or 1 DeviceRGB,
   * 2 DeviceCMYK, 4 DeviceGray). Needed by raw images; replaces the one a file implies.
   */
  public";
%javamethodmodifiers kest::IImageDef::bits_per_component "
  /**
   * 1, 2, 4, 8 or 16; raw images only.
   * @throws FolvaneException \"Invalid argument.\" for another value
   */
  public";
%javamethodmodifiers kest::IImageDef::format "
  /**
   * 0 detects PNG or JPEG from the data, 1 raw samples, 2 PNG, 3 JPEG.
   */
  public";
%javamethodmodifiers kest::IImageDef::dpi "
  /**
   * The resolution, which sets the size drawn (width x 72 / x points); 0 takes
   * the file's, else the profile's images.default_dpi.
   */
  public";
%javamethodmodifiers kest::IImageDef::interpolate "
  /**
   * Nonzero on, 0 off; unset follows the profile's images.interpolated.
   */
  public";
%javamethodmodifiers kest::IImageDef::decode "
  /**
   * The PDF /Decode array: the first min(length, 8) values.
   */
  public";
%javamethodmodifiers kest::IImageDef::color_key_mask "
  /**
   * A color key mask: min(length, 8) ranges of sample values (low, high per
   * component) drawn transparent; PDF 1.3 and later.
   */
  public";
%javamethodmodifiers kest::IImageDef::gamma "
  /**
   * Gamma correction applied when the image is drawn (PDF 1.3 and later).
   * @throws FolvaneException \"Invalid argument.\" for a value below 1e-8
   */
  public";
%javamethodmodifiers kest::IImageDef::alternate_for_printing "
  /**
   * An image of the same document shown instead when printing (PDF 1.3).
   * @throws FolvaneException \"Null pointer.\" for null
   */
  public";
%javamethodmodifiers kest::IImageDef::image_mask "
  /**
   * A mask id from {@link Document#register_image_mask}: a stencil mask or a
   * soft mask (PDF 1.4 and later). Wins over a color key mask.
   */
  public";
%javamethodmodifiers kest::IImageDef::rendering_intent "
  /**
   * 0 AbsoluteColorimetric, 1 RelativeColorimetric, 2 Saturation, 3 Perceptual;
   * -1 follows the profile's images.intent.
   */
  public";

namespace kest {
%rename(ImageDef) IImageDef;
class IImageDef {
public:
    void file_name(const char* path);
    void data(const std::uint8_t* bytes, unsigned length);
    void dimensions(unsigned width, unsigned height);
    void color_space(unsigned color_space);
    void bits_per_component(unsigned bits);
    void format(int format);
    void dpi(double x, double y);
    void interpolate(int flag);
    void decode(const double* values, unsigned length);
    void color_key_mask(const unsigned* values, unsigned length);
    void gamma(double value);
    void alternate_for_printing(kest::IImage* image);
    void image_mask(unsigned mask_id);
    void rendering_intent(int intent);
};
}  // namespace kest
