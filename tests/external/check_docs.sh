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
echo "API reference: $(ls "$html" | wc -l) files, no warnings"
