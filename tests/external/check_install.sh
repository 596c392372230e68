#!/usr/bin/env bash
# Installs the built library into a new prefix and builds programs against
# the installed copy only, as users do: one with CMake's find_package, one
# with pkg-config. Each writes a PDF that qpdf accepts and whose text
# poppler extracts. Then configures a parent project that takes the source
# tree with add_subdirectory and checks that it forces nothing on it.
#
#   check_install.sh SOURCE_DIR BUILD_DIR [EXTRA_FLAGS]
set -euo pipefail
src_dir=$1
build_dir=$2
extra_flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build_dir" --prefix "$prefix" > "$work/install.log"

# The library with its soname links, the headers, the package files.
libdir=$(dirname "$(find "$prefix" -name 'libfolvane.so.1' | head -1)")
[ -n "$libdir" ] || { echo "libfolvane.so.1 not installed"; exit 1; }
version=$(sed -n "s/^#define FOLVANE_VERSION_\(MAJOR\|MINOR\|PATCH\) *\([0-9]*\)/\2/p" "$prefix/include/folvane/version.h" | paste -sd.)
[ "$(readlink "$libdir/libfolvane.so")" = libfolvane.so.1 ] || { echo "bad libfolvane.so link"; exit 1; }
[ "$(readlink "$libdir/libfolvane.so.1")" = "libfolvane.so.$version" ] || { echo "bad soname link"; exit 1; }
readelf -d "$libdir/libfolvane.so.$version" | grep -q 'SONAME.*\[libfolvane.so.1\]' || { echo "soname is not libfolvane.so.1"; exit 1; }
for f in folvane.h document.h canvas.h exception.h api.h version.h; do
  [ -f "$prefix/include/folvane/$f" ] || { echo "header $f not installed"; exit 1; }
done
[ -f "$libdir/cmake/Folvane/FolvaneConfig.cmake" ] || { echo "CMake package not installed"; exit 1; }
[ -f "$libdir/pkgconfig/folvane.pc" ] || { echo "folvane.pc not installed"; exit 1; }
if find "$prefix" -name '*.a' | grep -q .; then echo "static archive installed"; exit 1; fi

check_pdf() {
  qpdf --check "$1" > /dev/null
  [ "$(pdfinfo "$1" | sed -n 's/^Pages: *//p')" = 2 ] || { echo "$2: expected 2 pages"; exit 1; }
  pdftotext -enc UTF-8 "$1" - | grep -qF "Installed Folvane, page one: Müller" \
    || { echo "$2: text not found"; exit 1; }
  echo "$2: builds against the installed copy, writes a valid PDF"
}

# find_package(Folvane 1.4 REQUIRED), a build directory of its own; the
# program finds the library through the RPATH CMake gives it.
cmake -S "$src_dir/tests/external/consumer" -B "$work/cmake-consumer" \
  -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_CXX_FLAGS="$extra_flags" \
  -DCMAKE_EXE_LINKER_FLAGS="$extra_flags" > "$work/cmake.log" \
  || { cat "$work/cmake.log"; exit 1; }
cmake --build "$work/cmake-consumer" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/cmake-consumer/consumer" "$work/cmake.pdf" > /dev/null
check_pdf "$work/cmake.pdf" "find_package"

# A version the package does not offer is refused.
mkdir -p "$work/too-new-src"
sed 's/find_package(Folvane 1.4 REQUIRED)/find_package(Folvane 2.0 REQUIRED)/' \
  "$src_dir/tests/external/consumer/CMakeLists.txt" > "$work/too-new-src/CMakeLists.txt"
cp "$src_dir/tests/external/consumer/consumer.cpp" "$work/too-new-src/"
if cmake -S "$work/too-new-src" -B "$work/too-new" -DCMAKE_PREFIX_PATH="$prefix" > /dev/null 2>&1; then
  echo "find_package(Folvane 2.0) accepted version $version"; exit 1
fi

# pkg-config --cflags --libs folvane.
export PKG_CONFIG_PATH=$libdir/pkgconfig
pkg-config --exists folvane || { echo "pkg-config does not find folvane"; exit 1; }
[ "$(pkg-config --modversion folvane)" = "$version" ] || { echo "folvane.pc: wrong version"; exit 1; }
# shellcheck disable=SC2046
c++ -std=c++17 -Wall -Wextra $extra_flags -o "$work/pc-consumer" \
  "$src_dir/tests/external/consumer/consumer.cpp" $(pkg-config --cflags --libs folvane) \
  -Wl,-rpath,"$(pkg-config --variable=libdir folvane)"
"$work/pc-consumer" "$work/pc.pdf" > /dev/null
check_pdf "$work/pc.pdf" "pkg-config"

# The Java binding, where the build has it: the jar under share/java, the
# native module beside libfolvane, found there through java.library.path.
# (Not under the sanitizers: the JVM would need their runtime preloaded.)
jar=$(find "$prefix/share/java" -name 'folvane-*.jar' 2> /dev/null | head -1 || true)
if ls "$build_dir"/folvane-*.jar > /dev/null 2>&1 && [[ "$extra_flags" != *-fsanitize* ]]; then
  [ -n "$jar" ] || { echo "the jar is not installed under share/java"; exit 1; }
  ls "$libdir"/libfolvane_java-*.so > /dev/null 2>&1 || { echo "libfolvane_java not installed"; exit 1; }
  mkdir -p "$work/java"
  cat > "$work/java/Installed.java" << 'JAVA'
import com.folvane.*;

public class Installed {
  public static void main(String[] args) {
    try (Profile profile = folvane.create_profile();
        Document doc = folvane.create_file(args[0], profile)) {
      for (int i = 0; i < 2; ++i) {
        doc.page_start(300, 200);
        Canvas c = doc.page().canvas();
        c.text_font(doc.font_load("standard;name=Helvetica;size=12;enc=utf-8"));
        c.text(20, 100, "Installed Folvane, page one: M\u00fcller");
        doc.page_end();
      }
      doc.finalize_doc();
    }
  }
}
JAVA
  javac -cp "$jar" -d "$work/java" "$work/java/Installed.java"
  java -Djava.library.path="$libdir" -cp "$jar:$work/java" Installed "$work/java.pdf"
  check_pdf "$work/java.pdf" "installed jar"
fi

# add_subdirectory of the source tree: the parent configures, gets the
# target, and keeps its own flags and build type.
cmake -S "$src_dir/tests/external/subproject" -B "$work/parent" -DFOLVANE_SOURCE="$src_dir" \
  > "$work/parent.log" 2>&1 || { cat "$work/parent.log"; exit 1; }
grep -qx 'options=' "$work/parent/parent_state.txt" \
  || { echo "add_subdirectory: compile options leak into the parent"; cat "$work/parent/parent_state.txt"; exit 1; }
grep -qx 'build_type=' "$work/parent/parent_state.txt" \
  || { echo "add_subdirectory: the parent's build type was changed"; exit 1; }
if grep -q 'add_test\|showcase' "$work/parent/folvane/CTestTestfile.cmake" 2>/dev/null; then
  echo "add_subdirectory: the library's tests are added to the parent"; exit 1
fi
echo "add_subdirectory: configures, leaves the parent's settings alone"
