// Reference counting for the objects a caller holds: documents, profiles and
// the caller's own output stream. Hold them through boost::intrusive_ptr.
#ifndef FOLVANE_REFCOUNTED_H
#define FOLVANE_REFCOUNTED_H

#include <folvane/api.h>

#include <atomic>
#include <boost/intrusive_ptr.hpp>

namespace kest {

// A counted object. AddRef takes a reference; Release gives one back and
// destroys the object when it was the last. Neither throws.
class FOLVANE_API IRefCounted {
public:
    // Takes a reference.
    virtual void AddRef() = 0;
    // Gives a reference back; the last one destroys the object.
    virtual void Release() = 0;

protected:
    virtual ~IRefCounted() = default;
};

// Marker for objects owned by a document: the caller never releases them and
// they die with the document that handed them out.
class INotRefCounted {
protected:
    ~INotRefCounted() = default;
};

// A plain counter, for objects used by one thread at a time.
class RefCountBase {
public:
    // The count after adding, or taking away, one.
    long increment() { return ++count_; }
    long decrement() { return --count_; }

private:
    long count_ = 0;
};

// An atomic counter, for objects whose handles may move between threads.
class RefCountMT {
public:
    // The count after adding, or taking away, one.
    long increment() { return count_.fetch_add(1, std::memory_order_relaxed) + 1; }
    long decrement() { return count_.fetch_sub(1, std::memory_order_acq_rel) - 1; }

private:
    std::atomic<long> count_{0};
};

// Mixin that implements IRefCounted for Base with the counter Counter. A new
// object starts with count 0: wrapping it in an intrusive_ptr takes the first
// reference.
template <class Base, class Counter = RefCountMT>
class RefCountImpl : public Base {
public:
    using Base::Base;

    // Counts a reference; Release deletes the object at zero.
    void AddRef() override { counter_.increment(); }
    void Release() override
    {
        if (counter_.decrement() == 0)
            delete this;
    }

private:
    Counter counter_;
};

// What boost::intrusive_ptr calls to count references.
inline void intrusive_ptr_add_ref(IRefCounted* p) { p->AddRef(); }
inline void intrusive_ptr_release(IRefCounted* p) { p->Release(); }

}  // namespace kest

#endif
