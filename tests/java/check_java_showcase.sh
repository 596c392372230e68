#!/usr/bin/env bash
# Writes the Java showcase and reads it back: qpdf accepts it, poppler
# gives back the text of its pages and lists its images, mutool shows its
# outline, and its links are there.
#   check_java_showcase.sh java classpath images-directory
set -euo pipefail
java=$1
classpath=$2
images=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$java" -cp "$classpath" Showcase "$work/showcase.pdf" "$images" > /dev/null
qpdf --check "$work/showcase.pdf" > /dev/null
text=$(pdftotext -enc UTF-8 "$work/showcase.pdf" -)
for line in "Folvane from Java" "Ελληνικά: Ξεσκεπάζω την ψυχοφθόρα βδελυγμία." \
            "Русский: Съешь же ещё этих мягких французских булок, да выпей чаю." \
            "Right-aligned by Font.advance" "Vector art and color from Java" \
            "Images from Java" "photo.png: 320 x 480 at 300 dpi"; do
  grep -qF "$line" <<< "$text" || { echo "missing text: $line"; exit 1; }
done
# Five images shown six times (the photo twice), four of the showings with a soft mask.
list=$(pdfimages -list "$work/showcase.pdf")
shown=$(grep -cE '^ +3 +[0-9]+ image ' <<< "$list" || true)
masks=$(grep -cE '^ +3 +[0-9]+ smask ' <<< "$list" || true)
if [ "$shown" != 6 ] || [ "$masks" != 4 ]; then
  echo "images: $shown shown, $masks soft masks"; echo "$list"; exit 1
fi
outline=$(mutool show "$work/showcase.pdf" outline)
expected=$(printf '%s\n%s\n%s\n%s\n%s' '|\t"Text in many scripts"' '+\t"Vector art and color"' \
  '|\t\t"Translucent circles"' '|\t\t"A gradient"' '|\t"Images"')
if [ "$(printf "$expected")" != "$(sed 's/\t#.*//' <<< "$outline")" ]; then
  echo "outline:"; echo "$outline"; exit 1
fi
grep -q '#page=3&' <<< "$outline" || { echo "no entry shows page 3"; exit 1; }
links=$(qpdf --qdf --object-streams=disable "$work/showcase.pdf" - | grep -ac '/Subtype /Link')
[ "$links" = 3 ] || { echo "links: $links"; exit 1; }
echo "java showcase: $(pdfinfo "$work/showcase.pdf" | grep Pages)"
