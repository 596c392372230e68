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
    kstd::ISeqStreamOutput& output() { return out_; }

    // Writes "n g obj" (numbering the object if needed) and returns the byte
    // offset at which it starts.
    std::uint32_t begin_object(IIndirectObject& obj);
    // Writes "\nendobj\n\n".
    void end_object(IIndirectObject& obj);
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
    bool eol_after_obj_ = false;
};

}  // namespace pdf
}  // namespace kest

#endif
