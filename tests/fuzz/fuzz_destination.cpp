// libFuzzer entry for destination strings, through every call that takes
// one, and for the catalog options read from the profile. Not part of the
// default build (make fuzz). The first byte picks the use, the rest is the
// text. Every input must either finalize into a document or raise a
// kest::exception.
#include <folvane/folvane.h>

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
    const char* const options[] = {"doc.initial_destination", "doc.viewer_preferences",
                                   "doc.page_layout", "doc.page_mode"};
    try {
        kest::profile_ptr profile = kest::create_profile();
        profile->set("doc.topdown", data[0] & 0x80 ? "1" : "0");
        const int use = (data[0] & 0x7F) % 8;
        if (use >= 4)
            profile->set(options[use - 4], text.c_str());
        boost::intrusive_ptr<NullOut> out(new NullOut);
        kest::document_ptr doc = kest::create_stream(out.get(), profile.get());
        doc->page_start(612, 792);
        try {
            switch (use) {
                case 0:
                    doc->destination_define(text.c_str());
                    break;
                case 1:
                    doc->destination_define_reserved(doc->destination_reserve(), text.c_str());
                    break;
                case 2:
                    doc->outline().item(text.c_str(), text.c_str());
                    break;
                case 3:
                    doc->page().annotation_goto(0, 0, 10, 10, text.c_str());
                    doc->page().annotation_uri(0, 20, 10, 10, text.c_str());
                    break;
                default:
                    break;
            }
        } catch (const kest::exception&) {
        }
        doc->page_end();
        doc->page_start(612, 500);
        doc->page_end();
        doc->finalize_doc();
    } catch (const kest::exception&) {
    }
    return 0;
}
