#!/usr/bin/env bash
# Builds the API reference and checks that Doxygen reports nothing: no
# public class, function, typedef or macro without its contract comment, no
# broken documentation markup, and that doc_tables found a meaning for
# every profile option. Skipped (exit 77) without Doxygen.
#
#   check_docs.sh BUILD_DIR
set -euo pipefail
build_dir=$1
command -v doxygen > /dev/null || { echo "doxygen not installed: skipped"; exit 77; }

log=$(mktemp)
trap 'rm -f "$log"' EXIT
cmake --build "$build_dir" --target docs > "$log" 2>&1 || { cat "$log"; exit 1; }
html=$build_dir/docs/html
for page in index.html profile_options.html error_messages.html warnings.html \
            classkest_1_1IDocument.html classkest_1_1ICanvas.html; do
  [ -f "$html/$page" ] || { echo "missing page: $page"; exit 1; }
done
warnings=$build_dir/docs/warnings.log
if [ -s "$warnings" ]; then
  echo "Doxygen warnings:"; cat "$warnings"; exit 1
fi
# Every option and every message is listed (the pages are tables of them).
grep -q 'doc.version' "$html/profile_options.html" || { echo "options page lacks doc.version"; exit 1; }
grep -q '101f6' "$html/error_messages.html" || { echo "messages page lacks 101f6"; exit 1; }
# A comment shared by a run of declarations must fit each of them: no brief
# that is only a heading ("Text."), and no member given its neighbour's
# text (a bounding box described as the cap height, an alignment as the
# line height).
python3 - "$html" << 'PY' || exit 1
import html, pathlib, re, sys
root = pathlib.Path(sys.argv[1])
bad = []
row = re.compile(r'<b>(\w+)</b>.*?<td class="mdescRight">(.*?)<br', re.S)
for page in root.glob("*kest_1_1*.html"):
    if page.name.endswith("-members.html"):
        continue
    for name, brief in row.findall(page.read_text(errors="replace")):
        text = html.unescape(re.sub(r"<[^>]+>", "", brief)).strip()
        if re.fullmatch(r"[A-Z][a-z]+\.", text):
            bad.append(f"{page.name}: {name}: a heading as its brief: {text}")
        words = {"bbox": "capital", "align": "Baseline"}
        for prefix, wrong in words.items():
            if name.startswith(prefix) and wrong in text:
                bad.append(f"{page.name}: {name}: another member's text: {text}")
if bad:
    print("\n".join(bad))
    sys.exit(1)
PY
echo "API reference: $(ls "$html" | wc -l) files, no warnings"
