#!/usr/bin/env bash
# The Maven artifact as a user meets it: `mvn install` of com.folvane:folvane
# (the folvane_maven target), then a project that names it by its
# coordinates, built offline, and its program run with nothing but the two
# jars on the class path: the artifact's jar loads the native module it
# carries. Skipped (77) without Maven.
#
#   check_maven.sh BUILD_DIR CONSUMER_DIR JAVA
set -euo pipefail
build=$1
consumer=$2
java=$3
command -v mvn > /dev/null || { echo "mvn not installed: skipped"; exit 77; }
repo=${MAVEN_REPO:-$HOME/.m2/repository}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The artifact goes into the user's local repository, which every build
# tree of this machine shares: one build's install must not replace the
# jar while another's program reads it, so the runs take turns.
mkdir -p "$repo"
exec 9> "$repo/.folvane-maven-check.lock"
flock 9

cmake --build "$build" --target folvane_maven > "$work/install.log" 2>&1 || {
  cat "$work/install.log"; exit 1; }
artifact=$repo/com/folvane/folvane/1.4.0
for f in folvane-1.4.0.jar folvane-1.4.0-sources.jar folvane-1.4.0-javadoc.jar folvane-1.4.0.pom; do
  [ -s "$artifact/$f" ] || { echo "not installed: $artifact/$f"; exit 1; }
done
jar="$(dirname "$(readlink -f "$(command -v "$java")")")/jar"
"$jar" tf "$artifact/folvane-1.4.0.jar" | grep -q "native/linux-x86_64/libfolvane_java-1.4.so" || {
  echo "the jar lacks its native module"; exit 1; }
"$jar" tf "$artifact/folvane-1.4.0-sources.jar" | grep -q "com/folvane/Document.java" || {
  echo "the sources jar lacks Document.java"; exit 1; }

mvn -B -q -o -Dstyle.color=never -f "$consumer/pom.xml" -Dconsumer.target="$work/target" package > "$work/consumer.log" 2>&1 || {
  cat "$work/consumer.log"; exit 1; }

# No library path, no module beside either jar: the artifact's own copy.
env -u LD_LIBRARY_PATH "$java" -cp "$work/target/folvane-consumer-1.0.jar:$artifact/folvane-1.4.0.jar" \
  example.Invoice "$work/invoice.pdf"
qpdf --check "$work/invoice.pdf" > /dev/null
text=$(pdftotext "$work/invoice.pdf" -)
case "$text" in
  *"Invoice 2027-001: Grüße, 42.00 €"*) ;;
  *) echo "unexpected text: $text"; exit 1 ;;
esac
echo "Maven artifact: installed, consumed offline, native module loaded from the jar"
