#include "foundation/tls_store.h"

#include <atomic>
#include <pthread.h>
#include <stdexcept>

namespace kest {
namespace kstd {

namespace {

struct thread_slot_list {
    thread_slot_list* next;
    int key;
    void* value;
    boost::shared_ptr<ITlsCleanup> cleanup;
};

// All three are constant-initialised, so the slot can be used from any
// static constructor, whatever the order of initialisation.
pthread_once_t g_slot_once = PTHREAD_ONCE_INIT;
pthread_key_t g_slot;
enum slot_state { slot_unallocated, slot_allocated, slot_failed, slot_released };
std::atomic<int> g_slot_state{slot_unallocated};

void destroy_list(void* head)
{
    thread_slot_list* node = static_cast<thread_slot_list*>(head);
    while (node) {
        thread_slot_list* next = node->next;
        if (node->cleanup) {
            try {
                node->cleanup->cleanup(node->value);
            } catch (...) {
                // A thread's end is no place to report anything.
            }
        }
        delete node;
        node = next;
    }
}

void allocate_slot()
{
    // The key's destructor destroys a thread's list when the thread ends.
    g_slot_state = pthread_key_create(&g_slot, &destroy_list) == 0 ? slot_allocated : slot_failed;
}

bool slot(pthread_key_t& key)
{
    pthread_once(&g_slot_once, &allocate_slot);
    if (g_slot_state.load() != slot_allocated)
        return false;
    key = g_slot;
    return true;
}

// Module start-up and shut-down.
//
// The slot is allocated while the module's static data is initialised. When
// the system has none left the module still loads: tls_get then finds
// nothing, tls_set throws, and the C error interface reports an internal
// error instead of a record (see c_api.cpp).
//
// KEST_NO_MODAL_DIALOGS is not consulted on Linux. On the platforms that
// have them it switches off the system's and the C runtime's modal error
// dialogs (fault boxes, abort() message boxes); here a fault ends the
// process with a signal and abort() prints nothing, so there is nothing to
// switch off and the variable has no effect.
//
// At shut-down (process exit, or unloading the shared library) the list of
// the thread that runs the static destructors is destroyed and the slot
// released. Lists of threads still running then are not reclaimed.
struct slot_lifetime {
    slot_lifetime() { pthread_once(&g_slot_once, &allocate_slot); }
    ~slot_lifetime()
    {
        pthread_key_t key;
        if (!slot(key))
            return;
        void* head = pthread_getspecific(key);
        pthread_setspecific(key, nullptr);
        g_slot_state = slot_released;
        destroy_list(head);
        pthread_key_delete(key);
    }
};
slot_lifetime g_slot_lifetime;

}  // namespace

void* tls_get(int key)
{
    pthread_key_t k;
    if (!slot(k))
        return nullptr;
    for (thread_slot_list* node = static_cast<thread_slot_list*>(pthread_getspecific(k)); node;
         node = node->next) {
        if (node->key == key)
            return node->value;
    }
    return nullptr;
}

void tls_set(int key, void* value, boost::shared_ptr<ITlsCleanup> cleanup)
{
    pthread_key_t k;
    if (!slot(k))
        throw std::runtime_error("cannot set tls value");
    thread_slot_list* head = static_cast<thread_slot_list*>(pthread_getspecific(k));
    for (thread_slot_list* node = head; node; node = node->next) {
        if (node->key != key)
            continue;
        // The node takes the new value before the old one is destroyed, so a
        // clean-up that throws leaves no dangling value behind; storing the
        // value already held must not destroy it.
        void* old_value = node->value;
        node->value = value;
        node->cleanup.swap(cleanup);
        if (old_value != value && cleanup)
            cleanup->cleanup(old_value);
        return;
    }
    thread_slot_list* node = new thread_slot_list{head, key, value, cleanup};
    if (pthread_setspecific(k, node) != 0) {
        delete node;
        throw std::runtime_error("cannot set tls value");
    }
}

}  // namespace kstd
}  // namespace kest
