// ObjFmt: the object writer. Frames indirect objects ("n g obj" ...
// "endobj") and writes references; tokens go through its ObjFmtBasic.
#ifndef FOLVANE_PDF_OBJECTS_OBJ_FMT_H
#define FOLVANE_PDF_OBJECTS_OBJ_FMT_H

#include "pdf/objects/obj_fmt_basic.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace kest {
namespace pdf {

class IIndirectObject;

// Told about every indirect object as it is written; the document forwards
// both calls to the encryption filter, which derives each object's key.
class IObjFmtReport {
public:
    virtual void object_start(IIndirectObject& obj) = 0;
    virtual void object_end(IIndirectObject& obj) = 0;

protected:
    ~IObjFmtReport() = default;
};

typedef std::pair<int, int> object_ref;  // (number, generation)

// Takes the objects that go into object streams: their bodies are written
// where begin says, without "n g obj" and "endobj" and without encryption
// (the object stream is encrypted as a whole).
class IObjectPacker {
public:
    virtual bool takes(IIndirectObject& obj) = 0;
    virtual kstd::ISeqStreamOutput& begin(IIndirectObject& obj) = 0;
    // The body is complete; the packer may write its object stream now.
    virtual void end(IIndirectObject& obj) = 0;
    // The body failed half-way: what it wrote is dropped.
    virtual void abandon() noexcept = 0;

protected:
    ~IObjectPacker() = default;
};

class ObjFmt {
public:
    explicit ObjFmt(kstd::ISeqStreamOutput& out, IObjFmtReport* listener = nullptr)
        : out_(out), basic_(out), listener_(listener)
    {
    }
    // Over a stage: tokens are formatted straight into its buffer.
    explicit ObjFmt(ChunkStage& stage, IObjFmtReport* listener = nullptr)
        : out_(stage), basic_(stage), listener_(listener)
    {
    }

    ObjFmtBasic& basic() { return basic_; }
    // On, "obj" is followed by an end-of-line (ISO 19005-1, 6.1.8): PDF/A
    // files. Off (the default) the object's first token follows at once.
    void set_eol_after_obj(bool on) { eol_after_obj_ = on; }
    bool eol_after_obj() const { return eol_after_obj_; }
    kstd::ISeqStreamOutput& output() { return out_; }

    // From now on objects the packer takes go into its object streams.
    void set_packer(IObjectPacker* packer) { packer_ = packer; }

    // Writes "n g obj" (numbering the object if needed) and returns the byte
    // offset at which it starts; for an object the packer takes, starts its
    // body in the object stream instead.
    std::uint32_t begin_object(IIndirectObject& obj);
    // Writes "\nendobj\n\n". Returns false when the object went into an
    // object stream (the packer records where).
    bool end_object(IIndirectObject& obj);
    // After an object's body failed: an object going into an object stream
    // leaves nothing there, and the tokens go to the file again.
    void abandon_object() noexcept;
    // "n g R", numbering the object if needed.
    void reference(IIndirectObject& obj);
    void reference(int number, int generation);
    void reference(const object_ref& r) { reference(r.first, r.second); }
    // "[" references separated by " " "]".
    void reference_array(const std::vector<object_ref>& refs);

private:
    kstd::ISeqStreamOutput& out_;
    ObjFmtBasic basic_;
    IObjFmtReport* listener_;
    IObjectPacker* packer_ = nullptr;
    bool packing_ = false;
    bool eol_after_obj_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
