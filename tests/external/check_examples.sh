#!/usr/bin/env bash
# Runs each program in examples/ (built against the shared library) and
# reads what it writes through qpdf and poppler; examples/hello.cpp must be
# the README's program.
#
#   check_examples.sh SOURCE_DIR EXAMPLES_DIR
set -euo pipefail
src_dir=$1
bin_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# In the sanitizer build: fontconfig's one-time leak is not the programs'.
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp}:print_suppressions=0"

python3 - "$src_dir/README.md" "$src_dir/examples/hello.cpp" <<'PY'
import sys
readme = open(sys.argv[1], encoding="utf-8").read()
start = readme.index("```cpp\n") + len("```cpp\n")
snippet = readme[start:readme.index("```", start)]
hello = open(sys.argv[2], encoding="utf-8").read()
assert hello.endswith(snippet), "examples/hello.cpp is not the README's program"
PY

check() {
  local name=$1 pages=$2
  shift 2
  (cd "$work" && "$bin_dir/$name" > /dev/null 2> "$work/$name.err")
  [ ! -s "$work/$name.err" ] || { echo "$name: warnings: $(cat "$work/$name.err")"; exit 1; }
  qpdf --check "$work/$name.pdf" > /dev/null
  [ "$(pdfinfo "$work/$name.pdf" | sed -n 's/^Pages: *//p')" = "$pages" ] \
    || { echo "$name: expected $pages pages"; exit 1; }
  local text
  text=$(pdftotext -enc UTF-8 -layout "$work/$name.pdf" -)
  for line in "$@"; do
    grep -qE "$line" <<< "$text" || { echo "$name: missing text: $line"; exit 1; }
  done
  echo "$name: $pages page(s), text extracts"
}

check hello 1 "Hello, PDF\. Grüße, Frau Müller!"
check invoice 1 "Werkstatt Müller & Söhne" "Torque wrench, 40–200 Nm +4 +189\.00 +756\.00" \
  "Total +1,945\.53"
check chart 1 "Rainfall in 2026, millimetres per month" "94\.2"
check report 30 "January visit: Summary" "Nørre Vorupør" "Page 30" \
  "Station +Place +Change \\(cm\\) +Crest \\(m\\)" "S300" \
  "Section +Dune crest \\(m\\) +Marsh edge \\(m\\) +Map" "spring +autumn +spring +autumn" \
  "Agger tange +4\\.80 +5\\.35 +1\\.0 +2\\.6"
check report_ua 2 "Annual report 2026" "Traffic|Quarter +Containers +Ships" "Page 2"
# The accessible report: its structure as poppler reads it, and PDF/UA-1 as
# veraPDF checks it (fetched by tools/install-deps.sh --tests).
tree=$(pdfinfo -struct-text "$work/report_ua.pdf")
for element in "^Document" "^  H1 \\(block\\)" "TH:" "Figure" "Link \\(inline\\)" "LBody"; do
  grep -qE "$element" <<< "$tree" || { echo "report_ua: no $element in the tree"; exit 1; }
done
verapdf=$("$src_dir/tools/verapdf/cli/verapdf" --flavour ua1 --format text "$work/report_ua.pdf" 2>&1)
grep -q "^PASS " <<< "$verapdf" || { echo "report_ua: veraPDF: $verapdf"; exit 1; }
echo "report_ua: PDF/UA-1 by veraPDF"
