package com.folvane;

/**
 * A failure of the library. The message is the library's own rendering of
 * the failure: a first line "CC-IIIII text" with the error code and the
 * message id in hexadecimal, followed by lines for the file name
 * ("io obj: ...") and the system's error text ("syserr: ..."), then the
 * same for each cause. A failure of a {@link StreamOut} carries the text
 * "Call to StreamOut failed." and the stream's exception as its cause.
 */
public class FolvaneException extends RuntimeException {
  private static final long serialVersionUID = 1L;

  private final int errorCode;
  private final int messageId;

  /** An exception with the library's text, from which the code and id are read. */
  public FolvaneException(String message) {
    super(message);
    int code = 0;
    int id = 0;
    if (message != null) {
      // "CC-IIIII text": two hexadecimal digits, a dash, hexadecimal digits, a space.
      int dash = message.indexOf('-');
      int space = message.indexOf(' ');
      if (dash == 2 && space > dash + 1) {
        try {
          code = Integer.parseInt(message.substring(0, dash), 16);
          id = Integer.parseUnsignedInt(message.substring(dash + 1, space), 16);
        } catch (NumberFormatException e) {
          code = 0;
          id = 0;
        }
      }
    }
    errorCode = code;
    messageId = id;
  }

  /**
   * The error code: {@code folvane.err_invalid_operation} (1) to
   * {@code folvane.err_operation_failed} (6); {@code folvane.err_io_error}
   * (2) for a failing {@link StreamOut}, whose exception is the cause. 0
   * only for a failure outside the library's message catalogue.
   */
  public int getErrorCode() {
    return errorCode;
  }

  /**
   * The catalogued message id (group in the high 16 bits, number in the low
   * 16, 0x1000a for "Virtual function %1% not implemented."); 0 when there
   * is none.
   */
  public int getMessageId() {
    return messageId;
  }
}
