#!/usr/bin/env bash
# Writes the Java showcase and reads it back: qpdf accepts it and poppler
# gives back the text of its pages.
#   check_java_showcase.sh java classpath
set -euo pipefail
java=$1
classpath=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$java" -cp "$classpath" Showcase "$work/showcase.pdf" > /dev/null
qpdf --check "$work/showcase.pdf" > /dev/null
text=$(pdftotext -enc UTF-8 "$work/showcase.pdf" -)
for line in "Folvane from Java" "Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία." \
            "Русский: Съешь же ещё этих мягких французских булок, да выпей чаю." \
            "Right-aligned by Font.advance" "Vector art and color from Java"; do
  grep -qF "$line" <<< "$text" || { echo "missing text: $line"; exit 1; }
done
echo "java showcase: $(pdfinfo "$work/showcase.pdf" | grep Pages)"
