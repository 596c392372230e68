// libFuzzer entry for the JPEG marker walk: a JPEG read from memory, its
// markers walked from SOI to EOI, its JFIF, Exif and ICC_PROFILE segments
// read, and the file written. Built by make fuzz (build-fuzz/fuzz_jpeg);
// seeds: tests/data/images/jpeg.
// Every input must either load or raise a kest::exception, and end.
#include "resources/color/color_space_man_impl.h"
#include "resources/images/image_man_impl.h"

#include <folvane/exception.h>

#include "foundation/profile_internal.h"
#include "fuzz_support.h"

#include <cstddef>
#include <cstdint>

using namespace kest::resources;

using fuzzsupport::context;
using fuzzsupport::NullSink;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ColorSpaceManImpl colors;
    ImageManImpl images(colors);
    try {
        kest::IImageDef& def = images.image_definition();
        def.format(kest::image_format_jpeg);
        def.data(data, static_cast<unsigned>(size));
        IImageData& image = images.image_load(&def, context());
        NullSink sink;
        image.output_data(sink, 8);
    } catch (const kest::exception&) {
    }
    return 0;
}
