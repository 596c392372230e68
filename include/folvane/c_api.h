/* The C interface: reference counting of library objects and the calling
   thread's last-error record. Every function may be called from any thread
   and none lets a C++ exception escape. */
#ifndef FOLVANE_C_API_H
#define FOLVANE_C_API_H

#include <folvane/api.h>

/* Marks the exported C functions. */
#define KEST_C_API FOLVANE_API

#ifdef __cplusplus
namespace kest {
class IRefCounted;
}
/* A counted library object: a document, a profile, an image mask or a
   caller's output stream. */
typedef kest::IRefCounted kest_refcounted;
extern "C" {
#else
/* A counted library object: a document, a profile, an image mask or a
   caller's output stream. */
typedef struct kest_refcounted kest_refcounted;
#endif

/* Takes a reference to object. Null: nothing. */
KEST_C_API void kest_addref(kest_refcounted* object);
/* Gives back a reference; the last one destroys the object. Null: nothing. */
KEST_C_API void kest_release(kest_refcounted* object);

/* The calling thread's last-error record. The first call on a thread creates
   it with code 0 and an empty message; it lives until the thread ends.
   Returned texts stay valid until the record changes or the thread ends.
   No operation of this library stores into the record.

   When the record cannot be created (no memory, no thread-local storage)
   the functions report code 3 (internal error) with the text of the
   library's internal-error message, and kest_error_reset does nothing. */

/* The record's error code (0: no error). */
KEST_C_API int kest_error_code(void);
/* The record's message, NUL-terminated; empty when there is none. */
KEST_C_API const char* kest_error_msg(void);
/* The record's message; stores its code through code when code is not null. */
KEST_C_API const char* kest_last_error_msg(int* code);
/* Empties the message and sets the code to 0. */
KEST_C_API void kest_error_reset(void);

#ifdef __cplusplus
}
#endif

#endif
