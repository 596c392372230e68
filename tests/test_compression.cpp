// The compression modes (doc.compression): the Flate stage with its three
// backends, byte streams of every size and shape of writing, and whole
// documents whose streams must inflate to exactly what the library meant to
// write, read by qpdf, poppler and mupdf.
#include "canvas_fixture.h"

#include "foundation/flate_stream_output.h"
#include "foundation/isal_stream_output.h"
#include "foundation/messages.h"
#include "foundation/zlib_stream_output.h"

#include <algorithm>

using namespace canvasfixture;
using kest::kstd::compression_mode;
using kest::kstd::DeflatePool;
using kest::kstd::FlateStreamOutput;

namespace {

const compression_mode k_modes[] = {kest::kstd::compression_default, kest::kstd::compression_fast,
                                    kest::kstd::compression_zlib};
const char* const k_mode_names[] = {"default", "fast", "zlib"};

// Bytes that compress somewhat, like content: numbers and operators, with
// enough variety that no backend finds one long repeat.
std::string sample(std::size_t n, unsigned seed = 1)
{
    std::string s;
    s.reserve(n + 32);
    unsigned x = seed;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        s += std::to_string((x >> 8) % 10000);
        s += (x & 3) == 0 ? " m " : (x & 3) == 1 ? " l " : " ";
    }
    s.resize(n);
    return s;
}

// Writes data through a stage in pieces of the given size (0: in one).
std::string compress(compression_mode mode, const std::string& data, std::size_t piece,
                     const std::shared_ptr<DeflatePool>& pool = nullptr)
{
    testsupport::StringSink target;
    FlateStreamOutput z(target, mode, pool);
    if (piece == 0)
        piece = std::max<std::size_t>(data.size(), 1);
    for (std::size_t at = 0; at < data.size(); at += piece)
        z.write(data.data() + at, static_cast<std::uint32_t>(std::min(piece, data.size() - at)));
    EXPECT_EQ(data.size(), z.tell());
    z.close();
    z.close();  // does nothing
    return target.bytes;
}

// Keeps nothing and fails every write with an I/O error.
class FailingSink : public kest::kstd::ISeqStreamOutput {
public:
    void write(const void*, std::uint32_t) override
    {
        throw kest::exception_io_error(kest::msg_cannot_write_file());
    }
    std::uint32_t tell() const override { return 0; }
    void flush() override {}
};

}  // namespace

TEST(FlateStreamOutput, EveryModeInflatesToTheBytesWritten)
{
    const std::size_t bound = FlateStreamOutput::k_whole_buffer_bound;
    // Around the staging bound, and far past it, in one write, in the
    // content stream's 16 KiB blocks, and in odd pieces.
    for (std::size_t size : {std::size_t(1), std::size_t(100), std::size_t(70000), bound, bound + 1,
                             3 * bound + 12345}) {
        const std::string data = sample(size, static_cast<unsigned>(size));
        for (std::size_t piece : {std::size_t(0), std::size_t(16384), std::size_t(4093)}) {
            for (int m = 0; m < 3; ++m) {
                SCOPED_TRACE(std::string(k_mode_names[m]) + " " + std::to_string(size) + " in " +
                             std::to_string(piece));
                const std::string z = compress(k_modes[m], data, piece);
                ASSERT_FALSE(z.empty());
                EXPECT_EQ(data, inflate(z));
                if (size > 1000) {
                    EXPECT_LT(z.size(), data.size() / 2);
                }
            }
        }
    }
}

TEST(FlateStreamOutput, ZlibModeWritesExactlyZlibsBytes)
{
    for (std::size_t size : {std::size_t(10), std::size_t(200000)}) {
        const std::string data = sample(size);
        testsupport::StringSink plain;
        {
            kest::kstd::ZLibStreamOutput z(plain, Z_DEFAULT_COMPRESSION);
            for (std::size_t at = 0; at < data.size(); at += 16384)
                z.write(data.data() + at,
                        static_cast<std::uint32_t>(std::min<std::size_t>(16384, size - at)));
            z.close();
        }
        EXPECT_EQ(plain.bytes, compress(kest::kstd::compression_zlib, data, 16384)) << size;
    }
}

TEST(FlateStreamOutput, StagesUpToTheBoundThenStreams)
{
    const std::uint32_t bound = FlateStreamOutput::k_whole_buffer_bound;
    const std::string data = sample(bound + 10);
    testsupport::StringSink target;
    FlateStreamOutput z(target, kest::kstd::compression_default);
    z.write(data.data(), bound);
    // Nothing is compressed while the stream fits the bound.
    EXPECT_TRUE(z.staged());
    EXPECT_EQ(0u, target.tell());
    z.write(data.data() + bound, 10);
    EXPECT_FALSE(z.staged());
    EXPECT_GT(target.tell(), 0u);
    EXPECT_EQ(bound + 10, z.tell());
    z.close();
    EXPECT_EQ(data, inflate(target.bytes));

    // The fast mode streams from the first byte.
    testsupport::StringSink fast_target;
    FlateStreamOutput fast(fast_target, kest::kstd::compression_fast);
    EXPECT_FALSE(fast.staged());
}

TEST(FlateStreamOutput, EmptyStreamsWriteNothingAndClosedOnesRefuse)
{
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(k_mode_names[m]);
        testsupport::StringSink target;
        {
            FlateStreamOutput z(target, k_modes[m]);
            z.write("x", 0);  // not input
            z.flush();        // before any input: no zlib header
            EXPECT_EQ(0u, z.tell());
            z.close();
            EXPECT_NE("", failure_of([&] { z.write("x", 1); }));
            EXPECT_NE("", failure_of([&] { z.flush(); }));
        }
        EXPECT_EQ("", target.bytes);
        // Destroyed without close: finished all the same.
        testsupport::StringSink unclosed;
        {
            FlateStreamOutput z(unclosed, k_modes[m]);
            z.write("abc", 3);
        }
        EXPECT_EQ("abc", inflate(unclosed.bytes));
    }
}

TEST(FlateStreamOutput, FlushMakesEverythingSoFarDecodable)
{
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(k_mode_names[m]);
        const std::string first = sample(50000, 7);
        const std::string second = sample(30000, 8);
        testsupport::StringSink target;
        FlateStreamOutput z(target, k_modes[m]);
        z.write(first.data(), static_cast<std::uint32_t>(first.size()));
        z.flush();
        // What the target holds after the flush decodes to the first part.
        z_stream zs{};
        ASSERT_EQ(Z_OK, inflateInit(&zs));
        std::string out(first.size() + 100, '\0');
        zs.next_in = reinterpret_cast<Bytef*>(&target.bytes[0]);
        zs.avail_in = static_cast<uInt>(target.bytes.size());
        zs.next_out = reinterpret_cast<Bytef*>(&out[0]);
        zs.avail_out = static_cast<uInt>(out.size());
        ::inflate(&zs, Z_SYNC_FLUSH);
        out.resize(zs.total_out);
        inflateEnd(&zs);
        EXPECT_EQ(first, out);
        z.write(second.data(), static_cast<std::uint32_t>(second.size()));
        z.close();
        EXPECT_EQ(first + second, inflate(target.bytes));
    }
}

TEST(FlateStreamOutput, PooledBackendsCompressAsFreshOnes)
{
    auto pool = std::make_shared<DeflatePool>(kest::kstd::compression_default);
    for (int m = 0; m < 3; ++m) {
        for (std::size_t size : {std::size_t(5000), std::size_t(300000), std::size_t(2000000)}) {
            const std::string data = sample(size, 3);
            const std::string fresh = compress(k_modes[m], data, 16384);
            // Twice through the pool: the second run reuses what the first
            // handed back.
            EXPECT_EQ(fresh, compress(k_modes[m], data, 16384, pool)) << k_mode_names[m] << size;
            EXPECT_EQ(fresh, compress(k_modes[m], data, 16384, pool)) << k_mode_names[m] << size;
        }
    }
    // Several streams open at once share the pool.
    std::vector<std::unique_ptr<testsupport::StringSink>> targets;
    std::vector<std::unique_ptr<FlateStreamOutput>> open;
    for (int i = 0; i < 12; ++i) {
        targets.emplace_back(new testsupport::StringSink);
        open.emplace_back(new FlateStreamOutput(*targets.back(), k_modes[i % 3], pool));
        open.back()->write(std::to_string(i).c_str(), 1 + (i >= 10));
    }
    open.clear();
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(std::to_string(i), inflate(targets[static_cast<std::size_t>(i)]->bytes));
}

TEST(FlateStreamOutput, TargetFailuresReachTheCaller)
{
    const std::string data = sample(100000);
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(k_mode_names[m]);
        FailingSink target;
        std::string err = failure_of([&] {
            FlateStreamOutput z(target, k_modes[m]);
            z.write(data.data(), static_cast<std::uint32_t>(data.size()));
            z.close();
        });
        EXPECT_EQ(0u, err.find("02-101f6 Cannot write to file.")) << err;
    }
    EXPECT_EQ(0u, failure_of([] {
                      testsupport::StringSink t;
                      kest::kstd::IsalStreamOutput z(t, 4, {});
                  }).find("02-10226 Initialization of zlib's deflate failed."));
}

TEST(CompressionOption, UnknownValueFailsAtCreation)
{
    kest::profile_ptr p = kest::create_profile();
    p->set("doc.compression", "gzip");
    boost::intrusive_ptr<testsupport::MemoryStreamOut> out(new testsupport::MemoryStreamOut);
    std::string err = failure_of([&] { kest::create_stream(out.get(), p.get()); });
    EXPECT_NE(std::string::npos,
              err.find("Unknown value 'gzip' for profile option 'doc.compression'."))
        << err;
}

namespace {

const char k_dejavu[] = "file=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf;size=14;enc=utf-8";

// A document of every kind of stream the library writes today: page
// content large enough to pass the staging bound, text in a standard and an
// embedded font (font program, ToUnicode map), an ICC profile.
std::string mixed_document(bool compressed, const char* mode)
{
    doc_options o;
    o.compressed = compressed;
    o.compression = mode;
    MemoryDoc d(o);
    kest::ICanvas& c = d.start(595, 842);
    c.text_font(d.doc->font_load("standard;name=Helvetica;size=20"));
    c.text(40, 780, "Compressed streams");
    c.text_font(d.doc->font_load(k_dejavu));
    c.text(40, 740, "Zwölf Boxkämpfer, Ξεσκεπάζω, Съешь же ещё");
    int icc = d.doc->color_space_load("srgb");
    c.color_space("f", icc);
    c.color("f", 0.9, 0.2, 0.1);
    c.rectangle(40, 600, 200, 100);
    c.path_paint("f");
    d.doc->page_end();
    // A page of some 1.4 MB of content, past the staging bound: paths
    // ended unpainted, which readers parse but need not render.
    kest::ICanvas& big = d.start(595, 842);
    for (int i = 0; i < 40000; ++i) {
        big.move_to((i * 37) % 595 + 0.123 * (i % 7), (i * 53) % 842 + 0.37 * (i % 11));
        big.line_to((i * 91) % 595, (i * 17) % 842);
        big.path_paint("");
    }
    d.doc->page_end();
    return d.finish();
}

}  // namespace

TEST(CompressionModes, DocumentStreamsInflateToThePlainDocumentsStreams)
{
    const std::string plain = mixed_document(false, "zlib");
    const auto plain_objs = testsupport::pdf_objects(plain);
    ASSERT_GT(page_content(plain, 1).size(), FlateStreamOutput::k_whole_buffer_bound);
    const std::string plain_text = testsupport::pdf_text(save_pdf("plain.pdf", plain));
    const testsupport::raster plain_pixels =
        testsupport::render_page(save_pdf("plain.pdf", plain), 1, 50);
    std::size_t sizes[3] = {};
    for (int m = 0; m < 3; ++m) {
        SCOPED_TRACE(k_mode_names[m]);
        const std::string pdf = mixed_document(true, k_mode_names[m]);
        const auto objs = testsupport::pdf_objects(pdf);
        ASSERT_EQ(plain_objs.size(), objs.size());
        int streams = 0;
        for (const auto& o : objs) {
            if (o.second.find(">>stream\n") == std::string::npos)
                continue;
            ++streams;
            stream_object s = split_stream(o.second);
            ASSERT_NE(std::string::npos, s.dict.find("/Filter/FlateDecode")) << o.first;
            EXPECT_NE(std::string::npos,
                      s.dict.find("/Length " + std::to_string(s.data.size()) + "/"));
            EXPECT_EQ(split_stream(plain_objs.at(o.first)).data, inflate(s.data)) << o.first;
        }
        // Two pages, font program, CIDToGIDMap, ToUnicode map, ICC profile.
        EXPECT_EQ(6, streams);
        const std::string path = save_pdf(std::string(k_mode_names[m]) + ".pdf", pdf);
        EXPECT_EQ("", testsupport::qpdf_problems(path));
        EXPECT_EQ(plain_text, testsupport::pdf_text(path));
        EXPECT_NE(std::string::npos, plain_text.find("Zwölf Boxkämpfer, Ξεσκεπάζω, Съешь же ещё"));
        EXPECT_EQ(plain_pixels.rgb, testsupport::render_page(path, 1, 50).rgb);
        auto mupdf =
            testsupport::run("mutool draw -q -o /dev/null " + testsupport::quote(path) + " 2>&1");
        EXPECT_EQ(0, mupdf.status);
        EXPECT_EQ(std::string::npos, mupdf.out.find("error")) << mupdf.out;
        sizes[m] = pdf.size();
    }
    // The default mode writes less than zlib.
    EXPECT_LT(sizes[0], sizes[2]);
}
