// libFuzzer entry for the color space, function, shading and tiling pattern
// option strings. Not part of the default build; with clang, as
// fuzz_profile_text.cpp shows, linked against libfolvane_core.a and its
// dependencies. The first byte picks the kind of option string, the rest is
// its text. Every input must either give a handle, whose objects are then
// written, or raise a kest::exception.
#include <folvane/folvane.h>

#include "pdf/canvas/color_resources.h"
#include "pdf/canvas/resource_management.h"
#include "pdf/document/doc_writer_impl.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

class NullOut : public kest::RefCountImpl<kest::StreamOut> {
public:
    void write(const void*, std::uint32_t) override {}
    void close() override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        boost::intrusive_ptr<NullOut> out(new NullOut);
        kest::document_ptr doc = kest::create_stream(out.get());
        kest::pdf::DocWriterImpl& d = dynamic_cast<kest::pdf::DocWriterImpl&>(*doc);
        kest::pdf::ResourceManagement& rm = d.resource_management();
        const int fns[] = {1, 1};
        switch (data[0] % 5) {
            case 0: {
                int h = kest::pdf::load_color_space(d, text.c_str());
                if (h >= 9)
                    rm.color_space_refs().reference(h);
                break;
            }
            case 1:
                rm.function_reference(kest::pdf::load_function_2(d, text.c_str()));
                break;
            case 2:
                kest::pdf::load_function_2(d, "");
                rm.function_reference(kest::pdf::load_function_3(d, text.c_str(), fns, 2));
                break;
            case 3:
                kest::pdf::load_function_2(d, "");
                rm.pattern_reference(kest::pdf::load_shading_pattern(d, text.c_str(), 1, fns, 1),
                                     0);
                break;
            default: {
                kest::ICanvas& c = doc->canvas_create();
                c.rectangle(0, 0, 1, 1);
                c.path_paint("f");
                rm.pattern_reference(kest::pdf::load_tiling_pattern(d, text.c_str(), &c), 0);
                break;
            }
        }
    } catch (const kest::exception&) {
    }
    return 0;
}
