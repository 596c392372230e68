// Stream objects: the dictionary and data of page content with and without
// compression, streams that stay unwritten when empty, pass-through and
// generic streams, and the stage that batches small writes for zlib.
#include "canvas_fixture.h"

#include "foundation/messages.h"
#include "pdf/objects/content_stream.h"
#include "pdf/objects/generic_content_stream.h"

#include <algorithm>

using namespace canvasfixture;

namespace {

// Draws enough to cross the batching stage and zlib's output pieces many
// times, with numbers that compress poorly.
void draw_many(kest::ICanvas& c, int shapes)
{
    for (int i = 0; i < shapes; ++i) {
        c.line_width(0.5 + (i % 7) * 0.25);
        c.move_to(i * 0.37, i * 1.13);
        c.bezier_to(i * 0.1, 3.3, 17.17, i * 0.77, 100 - i * 0.01, 5);
        c.path_paint("s");
    }
}

// Builds a document with a single page and returns that page's operators; pdf_out, when given,
// receives the whole file they came from. The results of both modes are compared as text, so a
// compressed page has to come back inflated.
std::string pages_content(bool compressed, int shapes, std::string* pdf_out = nullptr)
{
    doc_options o;
    o.compressed = compressed;
    MemoryDoc d(o);
    draw_many(d.start(), shapes);
    d.doc->page_end();
    std::string pdf = d.finish();
    if (pdf_out)
        *pdf_out = pdf;
    return page_content(pdf);
}

}  // namespace

// The length follows from the text: "10 20 m " and "30 40 l " take 8 bytes each and "S " takes 2,
// which makes 18. The blank after the last operator counts, the line break in front of endstream
// does not.
TEST(ContentStream, UncompressedStreamHoldsTheOperatorTextAndItsLength)
{
    MemoryDoc d;
    kest::ICanvas& c = d.start();
    c.move_to(10, 20);
    c.line_to(30, 40);
    c.path_paint("s");
    d.doc->page_end();
    std::string pdf = d.finish();
    auto objs = testsupport::pdf_objects(pdf);
    int contents = ref_entry(page_dicts(pdf).at(0), "Contents");
    EXPECT_EQ("<</Length 18>>stream\n10 20 m 30 40 l S \nendstream", objs.at(contents));
    EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("plain.pdf", pdf)));
}

TEST(ContentStream, CompressedStreamInflatesToTheSameOperators)
{
    for (int shapes : {1, 50, 5000}) {
        std::string pdf;
        std::string plain = pages_content(false, shapes);
        std::string inflated = pages_content(true, shapes, &pdf);
        EXPECT_EQ(plain, inflated) << shapes;
        auto objs = testsupport::pdf_objects(pdf);
        int contents = ref_entry(page_dicts(pdf).at(0), "Contents");
        stream_object s = split_stream(objs.at(contents));
        // Length is a direct number here and must count the compressed bytes, not the operator
        // text. The dictionary is compared whole, so the order of its keys is checked too.
        EXPECT_EQ("<</Length " + std::to_string(s.data.size()) + "/Filter/FlateDecode>>", s.dict)
            << shapes;
        // These bounds keep the largest run meaningful: its text must exceed five fills of the
        // stage, so that joins between pieces occur, and the stored data must stay under a third
        // of it. A single shape offers too little repetition for such a ratio.
        if (shapes == 5000) {
            EXPECT_GT(plain.size(), 5u * kest::pdf::ChunkStage::k_capacity);
            EXPECT_LT(s.data.size(), plain.size() / 3);
        }
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("flate.pdf", pdf))) << shapes;
    }
}

// Covers two ways to an empty stream: a page canvas requested but not drawn on, and a stream
// created directly and told to write itself. Both modes matter, because zlib gives a header and a
// checksum even for no input, so emptiness must depend on what was put in.
TEST(ContentStream, StreamsWithoutDataAreNeverWritten)
{
    for (bool compressed : {false, true}) {
        doc_options o;
        o.compressed = compressed;
        MemoryDoc d(o);
        d.start();  // requested, never drawn on
        d.doc->page_end();
        auto stream = d.impl().create_content_stream();
        EXPECT_TRUE(stream->is_empty());
        // On an empty stream output does nothing: is_empty stays true and written stays false. So
        // written tells whether an object was really put out, not whether output was called.
        stream->output();
        EXPECT_TRUE(stream->is_empty());
        EXPECT_FALSE(stream->written());
        std::string pdf = d.finish();
        // Page, root, catalog, information: nothing else.
        auto objs = testsupport::pdf_objects(pdf);
        EXPECT_EQ(4u, objs.size()) << compressed;
        // There is no Contents entry; a reference there would point to an object that the file
        // does not hold.
        EXPECT_EQ("<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]/Resources<<>>>>", objs.at(1));
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("empty.pdf", pdf)));
    }
}

// The filter list given to the constructor stands alone. Compression is on for the document, yet
// FlateDecode must not be added: the bytes are stored exactly as handed in, and Length equals
// their 26.
TEST(ContentStream, PassThroughStreamCarriesOnlyItsOwnFilter)
{
    doc_options o;
    o.compressed = true;
    MemoryDoc d(o);
    d.start();
    d.doc->page_end();
    kest::pdf::ContentStream jpeg(d.impl(), kest::pdf::filter_list{kest::pdf::filter_dct});
    const std::string bytes("\xff\xd8\xff\xe0 not really a JPEG \xff\xd9", 26);
    jpeg.data_sink().write(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    EXPECT_FALSE(jpeg.is_empty());
    jpeg.output();
    EXPECT_TRUE(jpeg.written());
    EXPECT_FALSE(jpeg.is_empty());
    int number = jpeg.object_number();
    auto objs = testsupport::pdf_objects(d.finish());
    EXPECT_EQ("<</Length 26/Filter/DCTDecode>>stream\n" + bytes + "\nendstream", objs.at(number));
}

// The producer is called while the object is being written, so the size of its data is not known
// when the dictionary goes out. Length is therefore a reference to a second object, which takes
// the number after the stream's.
TEST(ContentStream, ProducedStreamWritesItsDataWhenWrittenWithAnIndirectLength)
{
    for (bool compressed : {false, true}) {
        doc_options o;
        o.compressed = compressed;
        MemoryDoc d(o);
        d.start();
        d.doc->page_end();
        kest::pdf::ContentStream s(d.impl(), d.impl().default_filters());
        const std::string row = "0123456789abcdef";
        int calls = 0;
        s.produce_when_written([&](kest::kstd::ISeqStreamOutput& out) {
            ++calls;
            for (int i = 0; i < 5000; ++i)
                out.write(row.data(), static_cast<std::uint32_t>(row.size()));
        });
        // A stream with a producer counts as not empty before a byte exists. If it were empty,
        // output would skip it like a stream without data, and the producer would not run.
        EXPECT_FALSE(s.is_empty());
        EXPECT_EQ(0, calls);
        s.output();
        EXPECT_EQ(1, calls);
        EXPECT_TRUE(s.written());
        EXPECT_FALSE(s.is_empty());
        const int number = s.object_number();
        std::string pdf = d.finish();
        auto objs = testsupport::pdf_objects(pdf);
        stream_object so = split_stream(objs.at(number));
        const std::string length_ref = std::to_string(number + 1) + " 0 R";
        EXPECT_EQ(compressed ? "<</Length " + length_ref + "/Filter/FlateDecode>>"
                             : "<</Length " + length_ref + ">>",
                  so.dict);
        // The length object holds a space and the number of bytes as stored. Without a filter that
        // is 5000 rows of 16 bytes, so " 80000"; with FlateDecode it is the compressed size.
        EXPECT_EQ(" " + std::to_string(so.data.size()), objs.at(number + 1));
        std::string expected;
        for (int i = 0; i < 5000; ++i)
            expected += row;
        EXPECT_EQ(expected, compressed ? inflate(so.data) : so.data);
        EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("produced.pdf", pdf)));
    }
}

// A stream takes its data from its sink or from a producer, not from both. Each order of mixing
// them is refused at a different step: registering the producer after data fails at once, data
// after the producer fails in output.
TEST(ContentStream, OnlyAStreamWithoutDataCanBeProduced)
{
    MemoryDoc d;
    d.start();
    d.doc->page_end();
    kest::pdf::ContentStream before(d.impl(), kest::pdf::filter_list{});
    before.data_sink().write("q ", 2);
    EXPECT_THROW(before.produce_when_written([](kest::kstd::ISeqStreamOutput&) {}),
                 kest::exception_invalid_operation);
    // Data written after the producer was set would land in front of its
    // data: the stream refuses to be written, and writes nothing.
    kest::pdf::ContentStream after(d.impl(), kest::pdf::filter_list{});
    after.produce_when_written([](kest::kstd::ISeqStreamOutput& out) { out.write("Q ", 2); });
    after.data_sink().write("q ", 2);
    // The position is compared before and after the exception. A refusal that came once the
    // object's header or dictionary had gone out would leave half an object in the file.
    const std::uint32_t written = d.impl().obj_fmt().basic().tell();
    EXPECT_THROW(after.output(), kest::exception_invalid_operation);
    EXPECT_EQ(written, d.impl().obj_fmt().basic().tell());
    EXPECT_FALSE(after.written());
    EXPECT_EQ("", testsupport::qpdf_problems(save_pdf("refused.pdf", d.finish())));
}

TEST(ContentStream, GenericStreamIsNumberedAndWrittenAsItsStream)
{
    for (bool compressed : {false, true}) {
        doc_options o;
        o.compressed = compressed;
        MemoryDoc d(o);
        d.start();
        d.doc->page_end();
        kest::pdf::GenericContentStream g(d.impl(), [](kest::pdf::ObjFmt& fmt) {
            fmt.basic().name("N");
            fmt.basic().space();
            fmt.basic().integer(3);
        });
        std::string data(70000, 'x');
        for (std::size_t i = 0; i < data.size(); i += 7)
            data[i] = static_cast<char>('a' + i % 26);
        // One write larger than the batching stage, then small ones.
        g.data_sink().write(data.data(), 40000);
        // The rest is 30000 bytes, ten writes of 3000, and ends exactly at data.size(). Other
        // sizes would need a shorter last write, as the loop does not cut one to fit.
        for (std::size_t at = 40000; at < data.size(); at += 3000)
            g.data_sink().write(data.data() + at, 3000);
        // The position counts the bytes handed in, before compression, so it is the same in both
        // modes.
        EXPECT_EQ(data.size(), g.data_sink().tell());
        g.output();
        int number = g.object_number();
        EXPECT_EQ(g.content_stream().object_number(), number);
        std::string pdf = d.finish();
        stream_object s = split_stream(testsupport::pdf_objects(pdf).at(number));
        std::string length = "<</Length " + std::to_string(s.data.size());
        if (compressed) {
            EXPECT_EQ(length + "/Filter/FlateDecode/N 3>>", s.dict);
            EXPECT_EQ(data, inflate(s.data));
        } else {
            EXPECT_EQ(length + "/N 3>>", s.dict);
            EXPECT_EQ(data, s.data);
        }
    }
}

TEST(ContentStream, WritingAfterTheStreamWasWrittenIsRefused)
{
    doc_options o;
    o.compressed = true;
    MemoryDoc d(o);
    auto stream = d.impl().create_content_stream();
    // Something has to be in the stream first: output on an empty one writes nothing, and the
    // stream would not reach the written state in which both the formatter and the sink must
    // refuse.
    stream->stream_formatter().raw("q ");
    stream->output();
    EXPECT_EQ("01-10001 Invalid operation.\n",
              failure_of([&] { stream->stream_formatter().raw("Q "); }));
    EXPECT_EQ("01-10001 Invalid operation.\n",
              failure_of([&] { stream->data_sink().write("x", 1); }));
}

// A target that fails once: the stage keeps the failure, so the bytes
// buffered after it never pass for written, whether they would fit in the
// buffer (the fast path), come through the token writer's reserve, or
// are flushed.
TEST(ContentStream, BatchingStageKeepsItsTargetsFailure)
{
    struct FailOnce : kest::kstd::ISeqStreamOutput {
        void write(const void* p, std::uint32_t n) override
        {
            // The count goes up before the throw, so the refused write is counted too, and later
            // writes would succeed again. A stage that forgot the failure would reach the target
            // once more and show up as a third write.
            if (++writes == 2)
                throw kest::exception_io_error(kest::msg_cannot_write_file());
            bytes.append(static_cast<const char*>(p), n);
        }
        std::uint32_t tell() const override { return static_cast<std::uint32_t>(bytes.size()); }
        void flush() override {}
        std::string bytes;
        int writes = 0;
    } target;
    const std::string failed = "02-101f6 Cannot write to file.\n";
    kest::pdf::ChunkStage stage;
    stage.set_target(&target);
    kest::pdf::ObjFmtBasic tokens(stage);
    const std::string block(kest::pdf::ChunkStage::k_capacity, 'a');
    stage.write(block.data(), static_cast<std::uint32_t>(block.size()));  // passes on
    stage.write("b", 1);
    EXPECT_EQ(failed, failure_of([&] { stage.flush(); }));  // the failing write
    // A single byte needs no call to the target, so it is the kept failure that has to refuse it.
    EXPECT_EQ(failed, failure_of([&] { stage.write("c", 1); }));
    EXPECT_EQ(failed, failure_of([&] { tokens.real(2.5); }));
    EXPECT_EQ(failed, failure_of([&] { tokens.literal_string("d", 1); }));
    EXPECT_EQ(failed, failure_of([&] { stage.flush(); }));
    EXPECT_EQ(failed, failure_of([&] { stage.close(); }));
    EXPECT_EQ(2, target.writes);
    EXPECT_EQ(block, target.bytes);
}

TEST(ContentStream, BatchingStagePassesBytesOnInOrder)
{
    struct Collect : kest::kstd::ISeqStreamOutput {
        void write(const void* p, std::uint32_t n) override
        {
            bytes.append(static_cast<const char*>(p), n);
            ++writes;
        }
        std::uint32_t tell() const override { return static_cast<std::uint32_t>(bytes.size()); }
        void flush() override {}
        std::string bytes;
        int writes = 0;
    } target;
    kest::pdf::ChunkStage stage;
    stage.set_target(&target);
    std::string expected;
    // The tokens "0 " to "19999 " add up to 108890 bytes. Their lengths vary from 2 to 6, so they
    // do not line up with the stage's blocks, and their numbers reveal lost or swapped pieces.
    for (int i = 0; i < 20000; ++i) {
        std::string token = std::to_string(i) + " ";
        stage.write(token.data(), static_cast<std::uint32_t>(token.size()));
        expected += token;
    }
    std::string big(50000, 'z');
    // Larger than the stage, this write must still follow the tokens waiting in the buffer.
    // Passing it on without emptying the buffer first would change the order.
    stage.write(big.data(), static_cast<std::uint32_t>(big.size()));
    expected += big;
    stage.write("end", 3);
    expected += "end";
    // The stage's position includes what is still buffered, while the target has not yet received
    // everything; close hands over the rest.
    EXPECT_EQ(expected.size(), stage.tell());
    EXPECT_LT(target.bytes.size(), expected.size());
    stage.close();
    EXPECT_EQ(expected, target.bytes);
    // Small writes reach the target in blocks of the stage's capacity.
    EXPECT_LT(target.writes, 20);
    EXPECT_EQ("01-10001 Invalid operation.\n", failure_of([&] { stage.write("x", 1); }));
}

TEST(ContentStream, LongLiteralStringsAreEscapedAcrossTheStagesPieces)
{
    // Strings formatted straight into the stage's buffer are escaped piece
    // by piece; escapes on both sides of a piece boundary, strings longer
    // than the stage itself, and the stage's buffer nearly full before a
    // string must give the same bytes as the plain writer, and mark the
    // lowest and the highest byte shown.
    std::string text;
    for (int i = 0; i < 40000; ++i)
        text += static_cast<char>('a' + i % 26);
    // Odd places get an opening bracket, even ones a backslash. 4095 with 4096 and 8191 with 8192
    // put two escapes side by side across a multiple of 4096; 0 and 39999 are the first and last
    // byte of the text.
    for (std::size_t at : {0u, 4095u, 4096u, 8191u, 8192u, 16383u, 39999u})
        text[at] = at % 2 ? '(' : '\\';
    text[100] = '\r';
    text[101] = '\xe9';
    // All 256 byte values stand at 1000 to 1255, so the lengths from 4096 up must mark 0 and 255,
    // while the shorter lengths end before this range.
    for (int b = 0; b < 256; ++b)
        text[1000 + static_cast<std::size_t>(b)] = static_cast<char>(b);
    // The escapes of the PDF Reference (3.2.3), byte by byte.
    auto reference = [](const std::string& t, std::size_t n) {
        // This model takes one byte at a time and has no buffer, so it cannot share an error in
        // the handling of blocks. Bytes without a case, zero and those above 127 included, are
        // copied unchanged.
        std::string r = "(";
        for (std::size_t i = 0; i < n; ++i) {
            const char* esc = nullptr;
            switch (t[i]) {
                case '\b':
                    esc = "\\b";
                    break;
                case '\t':
                    esc = "\\t";
                    break;
                case '\n':
                    esc = "\\n";
                    break;
                case '\f':
                    esc = "\\f";
                    break;
                case '\r':
                    esc = "\\r";
                    break;
                case '(':
                    esc = "\\(";
                    break;
                case ')':
                    esc = "\\)";
                    break;
                case '\\':
                    esc = "\\\\";
                    break;
                default:
                    break;
            }
            if (esc)
                r += esc;
            else
                r += t[i];
        }
        return r + ")";
    };
    for (std::size_t lead : {0u, 1u, 16000u}) {
        for (std::size_t n : {std::size_t(0), std::size_t(1), std::size_t(13), std::size_t(16),
                              std::size_t(17), std::size_t(31), std::size_t(103), std::size_t(4096),
                              std::size_t(4097), text.size()}) {
            testsupport::StringSink plain_out;
            kest::pdf::ObjFmtBasic plain(plain_out);
            testsupport::StringSink staged_out;
            kest::pdf::ChunkStage stage;
            stage.set_target(&staged_out);
            kest::pdf::ObjFmtBasic staged(stage);
            const std::string filler(lead, 'x');
            plain.raw(filler.data(), filler.size());
            staged.raw(filler.data(), filler.size());
            std::uint8_t marks[256] = {};
            plain.literal_string(text.data(), n);
            staged.literal_string(text.data(), n, marks);
            stage.close();
            EXPECT_EQ(filler + reference(text, n), plain_out.bytes) << "length " << n;
            EXPECT_EQ(plain_out.bytes, staged_out.bytes) << "lead " << lead << ", length " << n;
            // The marks span exactly the codes written: the lowest and the
            // highest are marked, nothing outside them.
            int lo = 256, hi = -1, first = 256, last = -1;
            // For an empty string both pairs keep their start values, 256 and -1, and agree as
            // long as nothing is marked. For length 13 the text is a backslash and the letters b
            // to m, which gives 92 and 109.
            for (std::size_t i = 0; i < n; ++i) {
                const int c = static_cast<unsigned char>(text[i]);
                lo = std::min(lo, c);
                hi = std::max(hi, c);
            }
            // Just the outermost marks are compared; codes between them may be marked or not.
            for (int c = 0; c < 256; ++c) {
                if (marks[c]) {
                    first = std::min(first, c);
                    last = std::max(last, c);
                }
            }
            EXPECT_EQ(lo, first) << "length " << n;
            EXPECT_EQ(hi, last) << "length " << n;
        }
    }
    testsupport::StringSink out;
    kest::pdf::ObjFmtBasic(out).literal_string("\\(x)\n", 5);
    EXPECT_EQ("(\\\\\\(x\\)\\n)", out.bytes);
}

TEST(ContentStream, EachEscapeIsFoundAtEveryPlaceOfABlock)
{
    // The escaper tests several bytes at a time: a single byte to escape
    // (or a near miss, which must stay as it is) at any place of a block,
    // and in the short tail after the last block, is written right.
    const struct {
        char byte;
        const char* written;
    } cases[] = {{'\b', "\\b"},    {'\r', "\\r"},    {'(', "\\("}, {')', "\\)"},
                 {'\\', "\\\\"},   {'\x0e', "\x0e"}, {'*', "*"},   {'\x8d', "\x8d"},
                 {'\xa9', "\xa9"}, {'\xdc', "\xdc"}, {'\0', ""}};
    for (const auto& c : cases) {
        // 37 is no multiple of 4, 8 or 16, so blocks of such a size leave a tail; with 16 there
        // would be two blocks and 5 bytes. The loop moves the odd byte through every place.
        for (std::size_t at = 0; at < 37; ++at) {
            std::string text(37, 'k');
            text[at] = c.byte;
            testsupport::StringSink staged_out;
            kest::pdf::ChunkStage stage;
            stage.set_target(&staged_out);
            kest::pdf::ObjFmtBasic staged(stage);
            std::uint8_t marks[256] = {};
            staged.literal_string(text.data(), text.size(), marks);
            stage.close();
            const std::string written = c.byte ? c.written : std::string(1, '\0');
            const std::string expected =
                "(" + std::string(at, 'k') + written + std::string(36 - at, 'k') + ")";
            EXPECT_EQ(expected, staged_out.bytes) << "byte " << int(c.byte) << " at " << at;
            // One byte differs from the rest: it is the lowest or the
            // highest, wherever it stands, and both ends are marked.
            EXPECT_EQ(1, marks[static_cast<unsigned char>(c.byte)]) << "at " << at;
            // The letter k is 107, so it is the highest mark when the other byte is a bracket at
            // 40 and the lowest when that is 0x8d at 141.
            EXPECT_EQ(1, marks[static_cast<unsigned char>('k')]) << "at " << at;
        }
    }
}
