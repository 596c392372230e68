/*
 * Gathers the bodies of non-stream objects in one buffer and writes them out together as an object
 * stream. For an object that takes accepts, begin notes where its body starts, and end records it,
 * or abandon drops it. A full batch is flushed by end itself; a last, partial one needs a call to
 * flush.
 */
#include "pdf/objects/object_stream_writer.h"

#include "foundation/messages.h"
#include "pdf/objects/content_stream.h"
#include "pdf/objects/xref_table.h"

#include <cstdio>

namespace kest {
namespace pdf {

ObjectStreamWriter::ObjectStreamWriter(IDocServices& doc, XRefTable& xref,
                                       IIndirectObject* outside)
    : doc_(doc), xref_(xref), outside_(outside)
{
}

bool ObjectStreamWriter::takes(IIndirectObject& obj)
{
    // The stream being written is framed in the file like every stream.
    if (flushing_ || &obj == outside_)
        return false;
    return dynamic_cast<ContentStream*>(&obj) == nullptr;
}

kstd::ISeqStreamOutput& ObjectStreamWriter::begin(IIndirectObject&)
{
    begun_at_ = bodies_.tell();
    return bodies_;
}

void ObjectStreamWriter::end(IIndirectObject& obj)
{
    // A newline ends each body: a number followed by the next object's
    // number would read as one.
    bodies_.bytes.push_back('\n');
    objects_.emplace_back(obj.object_number(), begun_at_);
    // Tested after the body is added, so a long body can pass k_body_bytes but is never split.
    if (objects_.size() == k_capacity || bodies_.tell() >= k_body_bytes)
        flush();
}

void ObjectStreamWriter::abandon() noexcept
{
    // Cuts off the partial body; objects_ needs no change, since only end adds entries.
    bodies_.bytes.resize(begun_at_);
}

void ObjectStreamWriter::flush()
{
    if (objects_.empty())
        return;
    // The header: pairs of object number and offset of the body after it.
    std::string header;
    char pair[32];
    for (const auto& o : objects_) {
        const int n = std::snprintf(pair, sizeof pair, "%d %u ", o.first, o.second);
        header.append(pair, static_cast<std::size_t>(n));
    }
    const std::uint32_t count = static_cast<std::uint32_t>(objects_.size());
    // Offsets count from the first body: objects 7 and 9, the first taking 21 bytes with its
    // newline, give "7 0 9 21 " and First 9.
    const std::uint32_t first = static_cast<std::uint32_t>(header.size());
    std::unique_ptr<ContentStream> stream = doc_.create_content_stream();
    stream->compress_densely();
    stream->set_dictionary_extension([count, first](ObjFmt& fmt) {
        ObjFmtBasic& b = fmt.basic();
        b.name("Type");
        b.name("ObjStm");
        b.name("N");
        b.space();
        b.unsigned_int(count);
        b.name("First");
        b.space();
        b.unsigned_int(first);
    });
    stream->data_sink().write(header.data(), first);
    stream->data_sink().write(bodies_.bytes.data(),
                              static_cast<std::uint32_t>(bodies_.bytes.size()));
    // Makes takes refuse objects during output, while the batch is still held.
    flushing_ = true;
    try {
        stream->output();
    } catch (...) {
        flushing_ = false;
        throw;
    }
    flushing_ = false;
    const int number = stream->object_number();
    // The index must match the header's order; a failed output registers nothing and keeps the
    // batch.
    for (std::size_t i = 0; i < objects_.size(); ++i)
        xref_.set_in_stream(objects_[i].first, number, static_cast<int>(i));
    objects_.clear();
    bodies_.bytes.clear();
}

}  // namespace pdf
}  // namespace kest
