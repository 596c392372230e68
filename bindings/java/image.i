// Image: an image loaded into a document, owned by it.
FOLVANE_OWNED_CLASS(kest::IImage, Image, image)
FOLVANE_OWNED_RESULT(kest::IImage, Image, -1)

%typemap(javaclassmodifiers) kest::IImage %{
/**
 * An image loaded by {@link Document#image_load(ImageDef)} or
 * {@link Document#image_load_file(String)}, drawn with
 * {@link Canvas#image} and {@link Canvas#scaled_image}. The image is
 * written once, when a page first shows it. The document owns it; it is
 * valid until the document is closed, after which every method raises
 * {@link IllegalStateException}.
 */
public class%}

// Javadoc from the contracts of folvane/image.h.
%javamethodmodifiers kest::IImage::width "
  /**
   * The width in samples.
   */
  public";
%javamethodmodifiers kest::IImage::height "
  /**
   * The height in samples.
   */
  public";
%javamethodmodifiers kest::IImage::bits_per_component "
  /**
   * Bits per color component of the samples as written.
   */
  public";
%javamethodmodifiers kest::IImage::dpi_x "
  /**
   * Horizontal resolution: what the definition or file gave, else images.default_dpi.
   */
  public";
%javamethodmodifiers kest::IImage::dpi_y "
  /**
   * Vertical resolution: what the definition or file gave, else images.default_dpi.
   */
  public";

namespace kest {
%rename(Image) IImage;
class IImage {
public:
    unsigned width() const;
    unsigned height() const;
    unsigned bits_per_component() const;
    double dpi_x() const;
    double dpi_y() const;
};
}  // namespace kest
