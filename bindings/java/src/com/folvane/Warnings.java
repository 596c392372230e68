package com.folvane;

/**
 * Where the library's warnings go. By default each is logged at
 * {@code WARNING} level to the {@link System.Logger} named
 * {@value #LOGGER_NAME}, as "folvane warning ID: text"; a program may
 * install a {@link WarningHandler} of its own instead, or null to drop them.
 */
public final class Warnings {
  /** The name of the logger that receives warnings by default. */
  public static final String LOGGER_NAME = "com.folvane";

  /** The default handler: the {@value #LOGGER_NAME} logger. */
  public static final WarningHandler LOGGER =
      (id, text) ->
          System.getLogger(LOGGER_NAME)
              .log(System.Logger.Level.WARNING, "folvane warning " + id + ": " + text);

  private static volatile WarningHandler handler = LOGGER;

  private Warnings() {}

  /**
   * Installs handler for the whole process (null drops warnings) and returns
   * the one it replaces.
   */
  public static synchronized WarningHandler setHandler(WarningHandler handler) {
    WarningHandler old = Warnings.handler;
    Warnings.handler = handler;
    return old;
  }

  /** The installed handler, or null. */
  public static WarningHandler handler() {
    return handler;
  }

  // Called by the native library for each warning.
  static void deliver(int id, String text) {
    WarningHandler h = handler;
    if (h == null)
      return;
    try {
      h.warning(id, text);
    } catch (RuntimeException | Error e) {
      // A warning must not stop the call that caused it.
    }
  }
}
