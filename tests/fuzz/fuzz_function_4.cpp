// libFuzzer entry for type 4 (PostScript calculator) function definitions:
// the option string and the program it carries. Not part of the default
// build (make fuzz). Every input must either give a function, which is then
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
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        boost::intrusive_ptr<NullOut> out(new NullOut);
        kest::profile_ptr profile = kest::create_profile();
        profile->set("doc.compressed", "0");
        kest::document_ptr doc = kest::create_stream(out.get(), profile.get());
        kest::pdf::DocWriterImpl& d = dynamic_cast<kest::pdf::DocWriterImpl&>(*doc);
        d.resource_management().function_reference(kest::pdf::load_function_4(d, text.c_str()));
    } catch (const kest::exception&) {
    }
    return 0;
}
