#include <folvane/c_api.h>

#include "foundation/error_record.h"
#include "foundation/messages.h"

#include <folvane/refcounted.h>

namespace {

using kest::kstd::error_record;

// Each entry point converts failures once, here: nothing escapes into C.
// A thread whose record cannot be created sees an internal error with the
// catalogue's text, which is static and so always valid.
error_record* record_or_null() noexcept
{
    try {
        return &kest::kstd::thread_error_record();
    } catch (...) {
        return nullptr;
    }
}

const char* internal_error_text() noexcept
{
    const kest::catalogue_entry* e = kest::find_message(0x10007);
    return e ? e->text : "";
}

}  // namespace

extern "C" {

// The library's own counters never throw; a caller's stream object may
// implement them itself, so the guard stays.
void kest_addref(kest_refcounted* object)
{
    try {
        if (object)
            object->AddRef();
    } catch (...) {
    }
}

void kest_release(kest_refcounted* object)
{
    try {
        if (object)
            object->Release();
    } catch (...) {
    }
}

int kest_error_code(void)
{
    error_record* r = record_or_null();
    return r ? r->code : kest::err_internal_error;
}

const char* kest_error_msg(void)
{
    error_record* r = record_or_null();
    return r ? r->message.c_str() : internal_error_text();
}

const char* kest_last_error_msg(int* code)
{
    error_record* r = record_or_null();
    if (code)
        *code = r ? r->code : kest::err_internal_error;
    return r ? r->message.c_str() : internal_error_text();
}

void kest_error_reset(void)
{
    if (error_record* r = record_or_null()) {
        r->code = kest::err_no_error;
        r->message.clear();
    }
}

}  // extern "C"
