// The StreamOut that Java programs subclass. The generated director
// (SwigDirector_StreamOut) derives from it and turns write and close into
// calls of the Java object's methods; this class adds the reference count
// and the error check that the director cannot generate.
//
// The native object lives until delete_StreamOut (the Java object's
// delete or its finalizer). The count only decides how the Java object is
// held: weakly while no document uses the stream, so that it can be
// collected, strongly from the first reference a document takes until the
// last one is released, so that it cannot be collected while bytes may
// still reach it.
#ifndef FOLVANE_BINDINGS_JAVA_STREAM_OUT_H
#define FOLVANE_BINDINGS_JAVA_STREAM_OUT_H

#include <folvane/stream_out.h>

#include <atomic>

namespace kest {
namespace java {

class JavaStreamOut : public apiinternal::StreamOut {
public:
    JavaStreamOut() = default;
    ~JavaStreamOut() override = default;

    void AddRef() override;
    // Never destroys the object.
    void Release() override;
    // Raises err_io_error "Call to StreamOut failed." when the last
    // upcall left a Java exception pending.
    void check_error() override;

    int reference_count() const { return count_.load(std::memory_order_relaxed); }

private:
    // Switches the held Java object to a strong (hold true) or a weak
    // reference. Defined with the generated director, which holds it.
    void hold_java_object(bool hold);

    std::atomic<int> count_{0};
};

}  // namespace java
}  // namespace kest

#endif
