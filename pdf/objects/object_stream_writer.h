// ObjectStreamWriter: packs the objects that are not streams into object
// streams (PDF Reference 3.4.6) and writes each stream as soon as it is
// full, so that what waits is one stream's bodies. A stream is full at 100
// objects or 32 KiB of bodies, the Deflate window: a body further on could
// no longer be compressed against the first ones, and a reader inflates no
// more than that to reach one object. (256 objects a stream would pack
// small objects such as outline items a tenth smaller, at the cost of a
// reader parsing more of them to reach one.)
// The object stream is an ordinary stream of the document: compressed with
// its filters and, in an encrypted document, encrypted as a whole (the
// objects inside are not encrypted again). Streams themselves, and the
// encryption dictionary, stay outside.
#ifndef FOLVANE_PDF_OBJECTS_OBJECT_STREAM_WRITER_H
#define FOLVANE_PDF_OBJECTS_OBJECT_STREAM_WRITER_H

#include "foundation/stream_interfaces.h"
#include "pdf/objects/obj_fmt.h"

#include <string>
#include <vector>

namespace kest {
namespace pdf {

class IDocServices;
class XRefTable;

class ObjectStreamWriter : public IObjectPacker {
public:
    enum : std::uint32_t { k_capacity = 100, k_body_bytes = 32768 };

    // outside: an object that must stay outside (the encryption
    // dictionary), or null.
    ObjectStreamWriter(IDocServices& doc, XRefTable& xref, IIndirectObject* outside);

    bool takes(IIndirectObject& obj) override;
    kstd::ISeqStreamOutput& begin(IIndirectObject& obj) override;
    void end(IIndirectObject& obj) override;
    void abandon() noexcept override;

    // Writes the object stream of the objects packed so far, if any.
    void flush();
    void set_outside(IIndirectObject* outside) { outside_ = outside; }

private:
    IDocServices& doc_;
    XRefTable& xref_;
    IIndirectObject* outside_;
    // The bodies, one after the other, each ended by a newline.
    class Bodies : public kstd::ISeqStreamOutput {
    public:
        void write(const void* data, std::uint32_t n) override
        {
            bytes.append(static_cast<const char*>(data), n);
        }
        std::uint32_t tell() const override { return static_cast<std::uint32_t>(bytes.size()); }
        void flush() override {}
        std::string bytes;
    };
    Bodies bodies_;
    // (object number, offset of its body in bodies_)
    std::vector<std::pair<int, std::uint32_t>> objects_;
    std::uint32_t begun_at_ = 0;
    bool flushing_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
