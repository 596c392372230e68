#include "foundation/option_registry.h"

#include <cstring>

namespace kest {
namespace kstd {

// Flags are integers: 0 is off, anything else on.
const option_entry option_registry[] = {
    {"doc.version", "5"},
    // "standard": RC4 (40-bit below PDF 1.4, 128-bit from 1.4); "aes-128"
    // (an addition): AES-128, the AESV2 crypt filter, PDF 1.6. Any other
    // non-empty value fails document creation.
    {"doc.encryption", ""},
    {"doc.static_file_id", "0"},
    {"doc.compressed", "1"},
    {"doc.strict_mode", "1"},
    {"doc.trace_level", "1"},
    {"doc.trace_show_loc", "0"},
    {"doc.page_layout", ""},
    {"doc.page_mode", ""},
    {"doc.initial_destination", ""},
    {"doc.viewer_preferences", ""},
    {"doc.topdown", "0"},
    {"text.encoding", ""},
    {"text.kerning", "0"},
    {"patterns.tiling_type", "1"},
    {"fonts.embedded", "1"},
    {"fonts.fallback", ""},
    {"fonts.synthesized", "1"},
    {"fonts.subset", "1"},
    {"fonts.force_cid", "1"},
    {"fonts.default", "standard;name=Helvetica;size=12"},
    {"images.interpolated", "0"},
    {"images.intent", "-1"},
    {"images.default_dpi", "72"},
    {"images.softmask_16_to_8", "1"},
    {"info.title", ""},
    {"info.author", ""},
    {"info.subject", ""},
    {"info.keywords", ""},
    {"info.creator", ""},
    {"info.creation_date", "1"},
    {"info.static_producer", "0"},
    {"stdsh.pwd_owner", ""},
    {"stdsh.pwd_user", ""},
    {"stdsh.permissions", ""},
    // Additions, after the options above so that those keep their places.
    // The Flate compressor of compressed streams: "default", "fast" or
    // "zlib" (exactly zlib's bytes at its default level).
    {"doc.compression", "default"},
    // The most memory, in MiB, an interlaced PNG may take when it is
    // decoded (whole, in memory); 0: up to the 4 GiB of a stream.
    {"images.max_interlaced_mb", "256"},
    // Flag: the 14 standard fonts are embedded, as their URW equivalents.
    {"fonts.embed_standard", "0"},
    // PDF/A: "", "1b", "2a", "2b", "2u", "3a", "3b" or "3u"; any other value fails
    // document creation.
    {"doc.pdfa", ""},
    // Flag: the XMP metadata packet outside PDF/A too.
    {"doc.xmp_metadata", "0"},
    // The ICC profile file of the PDF/A output intent; empty: built-in sRGB.
    {"doc.output_intent", ""},
    // Tagged PDF: the structure tree, MarkInfo and marked content.
    {"doc.tagged", "0"},
    // The natural language of the document (an RFC 3066 tag, "en-GB").
    {"doc.lang", ""},
    // PDF/UA: 1 for PDF/UA-1 (implies doc.tagged), 0 for none.
    {"doc.pdfua", "0"},
    // Text shaping through HarfBuzz for TrueType and OpenType fonts:
    // "auto" (the scripts that need it), "all" or "off".
    {"text.shaping", "auto"},
    // Flag: objects that are not streams go into compressed object streams
    // and the file ends with a cross-reference stream (PDF 1.5 on).
    {"doc.object_streams", "0"},
    // The decimals of coordinates and lengths in content streams, 1 to 5.
    {"doc.decimals", "5"},
    // The threads that compress (and encrypt) finished streams, 1 to 64;
    // 1: every stream on the caller's thread, as it is written. Above 1,
    // a failure of the output or of a worker surfaces at a later page_end,
    // page_start or finalize_doc than the page_end that wrote the page.
    {"doc.threads", "1"},
    {nullptr, nullptr},
};

const std::size_t option_registry_size = sizeof(option_registry) / sizeof(option_registry[0]) - 1;

const option_entry* find_option(const option_entry* registry, const char* key)
{
    if (!key)
        return nullptr;
    for (const option_entry* e = registry; e->key; ++e) {
        if (std::strcmp(e->key, key) == 0)
            return e;
    }
    return nullptr;
}

}  // namespace kstd
}  // namespace kest
