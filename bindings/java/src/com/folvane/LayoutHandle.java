package com.folvane;

import java.lang.ref.Cleaner;
import java.util.function.LongConsumer;

/**
 * The native side of a layout that a document owns: released once, by
 * {@link #close()} or by the collector once its layout is unreachable, and
 * reached only while the document is open, as one of the document's calls
 * in flight.
 */
final class LayoutHandle {
  private static final Cleaner CLEANER = Cleaner.create();

  // What the cleaner runs: it must not refer to the layout itself.
  private static final class Native implements Runnable {
    private long ptr;
    private final LongConsumer delete;

    Native(long ptr, LongConsumer delete) {
      this.ptr = ptr;
      this.delete = delete;
    }

    @Override
    public synchronized void run() {
      if (ptr != 0)
        delete.accept(ptr);
      ptr = 0;
    }
  }

  private final Document owner;
  private final Native handle;
  private final Cleaner.Cleanable cleanable;
  private final String what;

  /** For layout, whose native pointer delete releases; what names it in messages. */
  LayoutHandle(Object layout, Document owner, long ptr, LongConsumer delete, String what) {
    this.owner = owner;
    this.handle = new Native(ptr, delete);
    this.cleanable = CLEANER.register(layout, handle);
    this.what = what;
  }

  Document owner() { return owner; }

  /**
   * Enters a call on the owner and returns the native pointer; pair it with
   * {@link #leave()}. Raises IllegalStateException once the document or the
   * layout is closed.
   */
  long enter() {
    owner.swigEnterCall("The document that owns this " + what + " has been closed.");
    if (handle.ptr == 0) {
      owner.swigLeaveCall();
      throw new IllegalStateException("The " + what + " has been closed.");
    }
    return handle.ptr;
  }

  void leave() { owner.swigLeaveCall(); }

  void close() { cleanable.clean(); }
}
