// Shared by the canvas tests: documents written to memory, the content of
// their pages (inflated when compressed), and a sink that records warnings.
#ifndef FOLVANE_TESTS_CANVAS_FIXTURE_H
#define FOLVANE_TESTS_CANVAS_FIXTURE_H

#include <folvane/folvane.h>

#include "foundation/warnings.h"
#include "pdf/canvas/canvas_impl.h"
#include "pdf/document/doc_writer_impl.h"
#include "pdf/document/page_canvas.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace canvasfixture {

struct doc_options {
    bool compressed = false;
    bool topdown = false;
    int version = 5;
    // doc.compression; the tests that look at bytes expect zlib's.
    const char* compression = "zlib";
};

// A document on a memory stream, reproducible.
struct MemoryDoc {
    explicit MemoryDoc(doc_options o = doc_options()) : out(new testsupport::MemoryStreamOut)
    {
        kest::profile_ptr p = kest::create_profile();
        p->set("doc.static_file_id", "1");
        p->set("info.creation_date", "0");
        p->set("doc.compressed", o.compressed ? "1" : "0");
        p->set("doc.compression", o.compression);
        p->set("doc.topdown", o.topdown ? "1" : "0");
        p->set("doc.version", std::to_string(o.version).c_str());
        doc = kest::create_stream(out.get(), p.get());
    }
    kest::pdf::DocWriterImpl& impl() { return dynamic_cast<kest::pdf::DocWriterImpl&>(*doc); }
    kest::ICanvas& start(double w = 200, double h = 200)
    {
        doc->page_start(w, h);
        return doc->page().canvas();
    }
    kest::pdf::CanvasImpl& start_impl(double w = 200, double h = 200)
    {
        return kest::pdf::canvas_impl(start(w, h));
    }
    std::string finish()
    {
        doc->finalize_doc();
        return out->bytes;
    }

    boost::intrusive_ptr<testsupport::MemoryStreamOut> out;
    kest::document_ptr doc;
};

inline std::string inflate(const std::string& data)
{
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK)
        throw std::runtime_error("inflateInit");
    std::string out;
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    char buf[65536];
    int ret;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        ret = ::inflate(&zs, Z_NO_FLUSH);
        if (ret != Z_OK && ret != Z_STREAM_END) {
            inflateEnd(&zs);
            throw std::runtime_error("inflate failed");
        }
        out.append(buf, sizeof buf - zs.avail_out);
    } while (ret != Z_STREAM_END);
    bool trailing = zs.avail_in != 0;
    inflateEnd(&zs);
    if (trailing)
        throw std::runtime_error("bytes after the zlib stream");
    return out;
}

// A stream object's dictionary and raw data.
struct stream_object {
    std::string dict;
    std::string data;
};

inline stream_object split_stream(const std::string& body)
{
    std::size_t s = body.find(">>stream\n");
    if (s == std::string::npos)
        throw std::runtime_error("not a stream: " + body.substr(0, 80));
    std::size_t e = body.rfind("\nendstream");
    if (e == std::string::npos || e < s + 9)
        throw std::runtime_error("no endstream");
    return stream_object{body.substr(0, s + 2), body.substr(s + 9, e - s - 9)};
}

inline int ref_entry(const std::string& dict, const std::string& key)
{
    std::smatch m;
    std::regex re("/" + key + " (\\d+) 0 R");
    if (!std::regex_search(dict, m, re))
        return -1;
    return std::stoi(m[1].str());
}

// The page dictionaries, in page order (pages are written in order).
inline std::vector<std::string> page_dicts(const std::string& pdf)
{
    std::vector<std::string> pages;
    for (const auto& o : testsupport::pdf_objects(pdf))
        if (o.second.find("/Type/Page/") != std::string::npos)
            pages.push_back(o.second);
    return pages;
}

// The operators of a page (0-based), inflated when compressed; empty when
// the page has no content.
inline std::string page_content(const std::string& pdf, std::size_t page = 0)
{
    auto objs = testsupport::pdf_objects(pdf);
    std::vector<std::string> pages = page_dicts(pdf);
    int contents = ref_entry(pages.at(page), "Contents");
    if (contents < 0)
        return std::string();
    stream_object s = split_stream(objs.at(contents));
    if (s.dict.find("/FlateDecode") != std::string::npos)
        return inflate(s.data);
    return s.data;
}

// Draws on one page of a fresh uncompressed document and returns the page's
// content.
inline std::string content_of(const std::function<void(kest::ICanvas&)>& draw,
                              doc_options o = doc_options())
{
    MemoryDoc d(o);
    draw(d.start());
    d.doc->page_end();
    return page_content(d.finish());
}

inline std::size_t count_of(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Records the warnings reported while it is installed.
class WarningLog : public kest::kstd::IMessageSink {
public:
    WarningLog() : previous_(kest::kstd::set_message_sink(this)) {}
    ~WarningLog() override { kest::kstd::set_message_sink(previous_); }
    void message(int id, int, const char* text) override
    {
        ids.push_back(id);
        texts.push_back(text);
    }
    std::vector<int> ids;
    std::vector<std::string> texts;

private:
    kest::kstd::IMessageSink* previous_;
};

// The library's one-line description of the exception f throws, or "" when
// it throws none.
inline std::string failure_of(const std::function<void()>& f)
{
    try {
        f();
    } catch (const kest::exception& e) {
        return kest::describe_exception(e);
    }
    return std::string();
}

inline std::string save_pdf(const std::string& name, const std::string& bytes)
{
    std::string path = testsupport::scratch_path(name);
    testsupport::write_file(path, bytes);
    return path;
}

}  // namespace canvasfixture

#endif
