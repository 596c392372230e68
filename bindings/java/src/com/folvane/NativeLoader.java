package com.folvane;

import java.io.File;
import java.io.IOException;
import java.io.InputStream;
import java.net.URISyntaxException;
import java.net.URL;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.StandardCopyOption;
import java.security.CodeSource;

/**
 * Loads the native module libfolvane_java-1.4.so: from the file named by the
 * system property {@code folvane.library} when it is set, else from the
 * directory of the jar (or class directory) that holds this class, else
 * through {@code java.library.path}, else from the copy the jar carries
 * (the Maven artifact's {@value #RESOURCE}), written to a private
 * temporary directory first.
 */
final class NativeLoader {
  static final String LIBRARY = "folvane_java-1.4";
  static final String RESOURCE = "/native/linux-x86_64/libfolvane_java-1.4.so";

  private static boolean loaded;

  private NativeLoader() {}

  static synchronized void load() {
    if (loaded)
      return;
    String explicit = System.getProperty("folvane.library");
    if (explicit != null && !explicit.isEmpty()) {
      System.load(new File(explicit).getAbsolutePath());
    } else {
      File beside = besideCode();
      if (beside != null && beside.isFile()) {
        System.load(beside.getAbsolutePath());
      } else {
        try {
          System.loadLibrary(LIBRARY);
        } catch (UnsatisfiedLinkError notOnPath) {
          Path copy = fromJar(notOnPath);
          System.load(copy.toString());
        }
      }
    }
    loaded = true;
  }

  // The module the jar carries, copied to a new directory that only this
  // user can read (createTempDirectory makes it 0700), removed at exit.
  private static Path fromJar(UnsatisfiedLinkError notOnPath) {
    try (InputStream in = NativeLoader.class.getResourceAsStream(RESOURCE)) {
      if (in == null)
        throw notOnPath;
      Path dir = Files.createTempDirectory("folvane-");
      Path file = dir.resolve(System.mapLibraryName(LIBRARY));
      Files.copy(in, file, StandardCopyOption.REPLACE_EXISTING);
      file.toFile().deleteOnExit();
      dir.toFile().deleteOnExit();
      return file;
    } catch (IOException e) {
      UnsatisfiedLinkError error =
          new UnsatisfiedLinkError("Cannot copy the native module out of the jar: " + e);
      error.initCause(e);
      throw error;
    }
  }

  // The library file in the directory of the jar or class folder of this class.
  private static File besideCode() {
    try {
      CodeSource source = NativeLoader.class.getProtectionDomain().getCodeSource();
      if (source == null)
        return null;
      URL location = source.getLocation();
      if (location == null || !"file".equals(location.getProtocol()))
        return null;
      File code = new File(location.toURI());
      File dir = code.isDirectory() ? code : code.getParentFile();
      return dir == null ? null : new File(dir, System.mapLibraryName(LIBRARY));
    } catch (URISyntaxException | SecurityException e) {
      return null;
    }
  }
}
