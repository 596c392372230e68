package com.folvane;

import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;

/**
 * A {@link StreamOut} that writes a document into any
 * {@link java.io.OutputStream}:
 *
 * <pre>{@code
 * OutputStreamOut out = new OutputStreamOut(response.getOutputStream());
 * try (Document doc = folvane.create_stream(out)) {
 *   ...
 *   doc.finalize_doc();
 * }
 * }</pre>
 *
 * The document's bytes reach the stream in blocks of 4096; when the
 * document is finalized the stream is flushed, not closed: whoever opened
 * it closes it. An {@link IOException} of the stream fails the document
 * operation that was writing with a {@link FolvaneException} whose cause is
 * an {@link UncheckedIOException} wrapping it.
 */
public class OutputStreamOut extends StreamOut {
  private final OutputStream out;

  /** Writes into out, which must not be null. */
  public OutputStreamOut(OutputStream out) {
    if (out == null)
      throw new NullPointerException("out");
    this.out = out;
  }

  /** The stream the document is written into. */
  public OutputStream getOutputStream() {
    return out;
  }

  @Override
  public void write(byte[] data) {
    try {
      out.write(data);
    } catch (IOException e) {
      throw new UncheckedIOException(e);
    }
  }

  @Override
  public void close() {
    try {
      out.flush();
    } catch (IOException e) {
      throw new UncheckedIOException(e);
    }
  }
}
