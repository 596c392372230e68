#!/usr/bin/env bash
# Writes the showcase and reads it back through the real readers: qpdf
# accepts it, mupdf draws every page without an error, and poppler gives
# back the text of its pages.
set -euo pipefail
showcase=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$showcase" "$work/showcase.pdf" > /dev/null
qpdf --check "$work/showcase.pdf" > /dev/null

# Debian's mupdf warns about its missing ICC engine on every file.
errors=$(mutool draw -o "$work/page%d.png" -r 30 "$work/showcase.pdf" 2>&1 \
  | grep -v -e "^page " -e "ICC support is not available" || true)
[ -z "$errors" ] || { echo "mutool: $errors"; exit 1; }

text=$(pdftotext -enc UTF-8 "$work/showcase.pdf" -)
for line in "Folvane showcase" "A5, 419.5 x 595.3 pt" "The standard fonts" \
            "Times-BoldItalic: The quick brown fox jumps over the lazy dog." \
            "Straße, Łódź, Šiauliai, Øresund, Malá Fatra" \
            "Cyrillic: Съешь же ещё этих мягких французских булок, да выпей чаю." \
            "TrueType collection: 文泉驿微米黑" \
            "Kerned in windows-1250: AŤA ŔV"; do
  grep -qF "$line" <<< "$text" || { echo "missing text: $line"; exit 1; }
done
echo "showcase: $(pdfinfo "$work/showcase.pdf" | grep Pages)"
