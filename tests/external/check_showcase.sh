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
for line in "Folvane showcase" "PDF documents from a program’s drawing calls" "In this document" \
            "Annual review 2026: sales by region" \
            "Sales per region, thousand euros" "Monthly sales, all regions, thousand euros" \
            "Notes in four scripts" "Frau Müller’s workshop in Straßburg" \
            "Η Folvane γράφει έγγραφα PDF" "Folvane создаёт документы PDF" \
            "这个程序库根据程序的绘图调用生成便携式文档。" \
            "Vector graphics" "Line styles: dash patterns and phases, caps and joins" \
            "Color spaces, gradients and patterns" "Uncolored tiling pattern in two colors" \
            "The standard fonts" \
            "Times-BoldItalic: The quick brown fox jumps over the lazy dog." \
            "Straße, Łódź, Šiauliai, Øresund, Malá Fatra" \
            "Cyrillic: Съешь же ещё этих мягких французских булок, да выпей чаю." \
            "Contents" "https://de.wikipedia.org/wiki/Straße (an IRI, written as a URI)" \
            "Paragraphs: wrapping, alignment and fallback fonts" \
            "Encryption: passwords and permissions" \
            "Archives and e-invoices: PDF/A, attached files, Factur-X" \
            "A PNG photo (RGBA, sRGB, 300 dpi)" "A JPEG with its ICC profile (Adobe RGB)" \
            "TrueType collection: 文泉驿微米黑" \
            "Kerned in windows-1250: AŤA ŔV"; do
  grep -qF "$line" <<< "$text" || { echo "missing text: $line"; exit 1; }
done
# The pages of scripts: every paragraph comes back in the order it was
# typed (logical order). pdftotext breaks it into its lines and wraps
# right-to-left runs in embedding controls (U+202A to U+202E): both are
# left out of the comparison.
"$showcase" --script-samples > "$work/samples.txt"
pdftotext -enc UTF-8 "$work/showcase.pdf" "$work/showcase.txt"
python3 - "$work/samples.txt" "$work/showcase.txt" <<'PY'
import re, sys
def bare(s):
    return re.sub(r'[\s\u202a-\u202e]', '', s)
text = bare(open(sys.argv[2], encoding='utf-8').read())
samples = [l for l in open(sys.argv[1], encoding='utf-8').read().split('\n') if l]
missing = [s for s in samples if bare(s) not in text]
for s in missing:
    print('script sample not extracted as written:', s)
sys.exit(1 if missing or len(samples) != 10 else 0)
PY
# The outline and the links, as mupdf follows them: the contents lines go
# to their chapters, the web links carry URIs in ASCII.
nav=$(mutool run "$(dirname "$0")/../tools/mutool_links.js" "$work/showcase.pdf")
for line in "outline 0 Vector art #page=" "outline 1 The standard fonts #page=" \
            "https://de.wikipedia.org/wiki/Stra%C3%9Fe external"; do
  grep -qF "$line" <<< "$nav" || { echo "missing navigation: $line"; exit 1; }
done
[ "$(grep -c '^link 1 .*#page=' <<< "$nav")" -eq 9 ] || { echo "contents links: $nav"; exit 1; }

# The showcase attaches the report's figures.
grep -q "report.csv" <<< "$(pdfdetach -list "$work/showcase.pdf")" \
  || { echo "pdfdetach: report.csv not attached"; exit 1; }

# The encrypted copy: AES-128 under the user password folvane. qpdf, mupdf
# and poppler open it with the password, refuse it without, and poppler
# reads the same text as in the plain copy.
enc="$work/showcase-encrypted.pdf"
"$showcase" --encrypt "$enc" > /dev/null
qpdf --check --password=folvane "$enc" > /dev/null
# (Captured first: grep -q would stop reading early, and pipefail would
# count qpdf's broken pipe as a failure.)
user_view=$(qpdf --show-encryption --password=folvane "$enc")
grep -q "Supplied password is user password" <<< "$user_view" \
  || { echo "qpdf: user password refused"; exit 1; }
owner_view=$(qpdf --show-encryption --password=folvane-owner "$enc")
grep -q "^R = 4$" <<< "$owner_view" || { echo "qpdf: not revision 4"; exit 1; }
errors=$(mutool draw -p folvane -o "$work/enc%d.png" -r 30 "$enc" 2>&1 \
  | grep -v -e "^page " -e "ICC support is not available" || true)
[ -z "$errors" ] || { echo "mutool (encrypted): $errors"; exit 1; }
if mutool draw -p wrong -o "$work/w%d.png" "$enc" > /dev/null 2>&1; then
  echo "mutool opened the encrypted copy with a wrong password"; exit 1
fi
if pdftotext "$enc" - > /dev/null 2>&1; then
  echo "pdftotext opened the encrypted copy without a password"; exit 1
fi
[ "$(pdftotext -enc UTF-8 -upw folvane "$enc" -)" = "$text" ] \
  || { echo "the encrypted copy's text differs"; exit 1; }
# The report's table: 55 figures (40, the Year column and the total) in five
# columns whose right edges line up, as poppler finds the words.
pdftotext -f 3 -l 3 -bbox "$work/showcase.pdf" "$work/table.html"
python3 - "$work/table.html" <<'PY'
import re, sys
words = re.findall(r'<word xMin="([\d.]+)" yMin="[\d.]+" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>',
                   open(sys.argv[1], encoding="utf-8").read())
figures = [float(x1) for x0, x1, w in words if re.fullmatch(r"\d{1,3}(,\d{3})*\.\d", w)]
columns = {}
for right in figures:
    key = next((k for k in columns if abs(k - right) < 0.2), right)
    columns.setdefault(key, []).append(right)
sizes = sorted(len(v) for v in columns.values())
assert sizes == [11] * 5, ("figures per right edge", sorted(columns.items()))
print("showcase: 55 figures right-aligned in 5 columns")
PY
echo "showcase: $(pdfinfo "$work/showcase.pdf" | grep Pages)"
