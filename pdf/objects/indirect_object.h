// The family of indirect objects. Every numbered PDF object of the library
// derives from IndirectObjectImpl: it is numbered on first reference (so an
// object may refer to one written later), written once, and recorded in the
// cross-reference table when written.
#ifndef FOLVANE_PDF_OBJECTS_INDIRECT_OBJECT_H
#define FOLVANE_PDF_OBJECTS_INDIRECT_OBJECT_H

#include "pdf/objects/doc_services.h"
#include "pdf/objects/obj_fmt.h"

#include <boost/function.hpp>
#include <boost/shared_ptr.hpp>

namespace kest {
namespace pdf {

class IIndirectObject;
class ShadingPattern;
class TilingPattern;
class TreeNodeImpl;
class PageObject;

// Walks objects by kind; each operation returns true to continue.
class IVisitor {
public:
    virtual bool visit_shading_pattern(ShadingPattern& obj) = 0;
    virtual bool visit_tiling_pattern(TilingPattern& obj) = 0;
    virtual bool visit_page_tree_node(TreeNodeImpl& obj) = 0;
    virtual bool visit_page(PageObject& obj) = 0;
    virtual bool visit_other(IIndirectObject& obj) = 0;

protected:
    ~IVisitor() = default;
};

class IIndirectObject {
public:
    virtual bool accept(IVisitor& v) = 0;
    virtual void output() = 0;
    virtual int object_number() = 0;
    virtual int generation_number() = 0;
    virtual ~IIndirectObject() = default;
};

class IndirectObjectImpl : public IIndirectObject {
public:
    explicit IndirectObjectImpl(IDocServices& doc) : doc_(doc) {}
    IndirectObjectImpl(const IndirectObjectImpl&) = delete;
    IndirectObjectImpl& operator=(const IndirectObjectImpl&) = delete;

    bool accept(IVisitor& v) override { return v.visit_other(*this); }
    // Prepares (on_before_output may skip), frames, writes the body and
    // records the offset. Objects are written once by construction of their
    // callers; nothing guards a second call.
    void output() override;
    int object_number() override;
    int generation_number() override { return 0; }

    object_ref ref() { return object_ref(object_number(), 0); }
    // Gives the object a number reserved earlier (by a reference written
    // before the object existed); only an object not numbered yet takes one.
    void assign_number(int number);

protected:
    virtual void on_output(ObjFmt& fmt) = 0;
    virtual bool on_before_output() { return true; }

    IDocServices& doc() { return doc_; }

private:
    IDocServices& doc_;
    int number_ = -1;
};

// Stands for another object (usually a stream it owns): numbered and written
// as that object.
class IndirectObjectFwd : public IIndirectObject {
public:
    explicit IndirectObjectFwd(IIndirectObject* target = nullptr) : target_(target) {}

    bool accept(IVisitor& v) override { return v.visit_other(*this); }
    void output() override
    {
        on_prepare();
        target_->output();
    }
    int object_number() override { return target_->object_number(); }
    int generation_number() override { return target_->generation_number(); }

protected:
    virtual void on_prepare() {}
    void set_target(IIndirectObject* target) { target_ = target; }

private:
    IIndirectObject* target_;
};

// An object whose body (and optionally its preparation) is a function.
class IndirectObjectCallback : public IndirectObjectImpl {
public:
    typedef boost::function<void(ObjFmt&)> writer;
    typedef boost::function<bool()> preparer;

    IndirectObjectCallback(IDocServices& doc, writer w, preparer p = preparer())
        : IndirectObjectImpl(doc), writer_(w), preparer_(p)
    {
    }

protected:
    void on_output(ObjFmt& fmt) override { writer_(fmt); }
    bool on_before_output() override { return preparer_ ? preparer_() : true; }

private:
    writer writer_;
    preparer preparer_;
};

// A writer of a direct object (a dictionary, an array, ...).
class IDirectObject {
public:
    virtual void write(ObjFmt& fmt) = 0;
    virtual ~IDirectObject() = default;
};

// An indirect object holding a direct one; may be reserved empty (numbered
// for forward references) and defined later.
class IndirectObjectFromDirect : public IndirectObjectImpl {
public:
    explicit IndirectObjectFromDirect(IDocServices& doc,
                                      boost::shared_ptr<IDirectObject> obj = {})
        : IndirectObjectImpl(doc), obj_(obj)
    {
    }
    void define(boost::shared_ptr<IDirectObject> obj) { obj_ = obj; }
    bool defined() const { return static_cast<bool>(obj_); }

protected:
    void on_output(ObjFmt& fmt) override { obj_->write(fmt); }

private:
    boost::shared_ptr<IDirectObject> obj_;
};

}  // namespace pdf
}  // namespace kest

#endif
