package com.folvane;

import java.io.File;
import java.net.URISyntaxException;
import java.net.URL;
import java.security.CodeSource;

/**
 * Loads the native module libfolvane_java-1.4.so: from the file named by the
 * system property {@code folvane.library} when it is set, else from the
 * directory of the jar (or class directory) that holds this class, else
 * through {@code java.library.path}.
 */
final class NativeLoader {
  static final String LIBRARY = "folvane_java-1.4";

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
      if (beside != null && beside.isFile())
        System.load(beside.getAbsolutePath());
      else
        System.loadLibrary(LIBRARY);
    }
    loaded = true;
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
