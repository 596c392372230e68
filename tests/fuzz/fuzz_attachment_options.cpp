// libFuzzer entry for what an attachment call parses from its caller: the
// option strings of attach_file and attach_facturx, the PDF dates they
// carry, and the XML escaping of text for the XMP packet. Not part of the
// default build; see fuzz_profile_text.cpp for the command. Every input
// must either parse or raise a kest::exception.
#include "pdf/document/embedded_files.h"
#include "pdf/document/facturx.h"
#include "pdf/document/xmp_packet.h"

#include <folvane/exception.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        kest::pdf::parse_attachment_options(text.c_str());
    } catch (const kest::exception&) {
    }
    try {
        kest::pdf::parse_facturx_options(text.c_str());
    } catch (const kest::exception&) {
    }
    try {
        kest::pdf::xmp_date(text);
    } catch (const kest::exception&) {
    }
    try {
        kest::pdf::XmpPacket packet;
        packet.lang_alt("dc", kest::pdf::k_ns_dc, "title", text);
        packet.str();
    } catch (const kest::exception&) {
    }
    return 0;
}
