// libFuzzer entry for the PNG reader: a PNG read from memory, its header
// interpreted, its data decoded at load and again for the samples and the
// soft mask, as writing the image does. Built by make fuzz
// (build-fuzz/fuzz_png); seeds: tests/data/images/png.
// Every input must either load and write its samples or raise a
// kest::exception.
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
    if (size > (1u << 20))
        return 0;
    ColorSpaceManImpl colors;
    ImageManImpl images(colors);
    try {
        kest::IImageDef& def = images.image_definition();
        def.format(kest::image_format_png);
        def.data(data, static_cast<unsigned>(size));
        IImageData& image = images.image_load(&def, context());
        NullSink sink;
        image.output_data(sink, 8);
        if (image.image_mask())
            images.image_mask(static_cast<unsigned>(image.image_mask())).output_data(sink, 16);
    } catch (const kest::exception&) {
    }
    return 0;
}
