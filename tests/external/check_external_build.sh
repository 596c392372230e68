#!/usr/bin/env bash
# Compiles a program against the public headers and the shared library
# only, runs it, and checks the document it writes with qpdf: a valid file
# whose page tree root has two kids with Count 6 and 1.
set -euo pipefail
src_dir=$1
lib_dir=$2
extra_flags=${3:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

c++ -std=c++17 -Wall -Wextra $extra_flags -o "$work/seven_pages" "$src_dir/tests/external/seven_pages.cpp" \
  -I"$src_dir/include" -L"$lib_dir" -lfolvane -Wl,-rpath,"$lib_dir"
"$work/seven_pages" "$work/seven.pdf"
qpdf --check "$work/seven.pdf" > /dev/null

json=$(qpdf --json --json-key=pages "$work/seven.pdf")
[ "$(echo "$json" | grep -c '"object"')" -ge 7 ] || { echo "expected 7 pages"; exit 1; }

# The root of the tree and the Count of each of its kids.
qpdf --qdf --object-streams=disable "$work/seven.pdf" "$work/seven.qdf.pdf"
python3 - "$work/seven.qdf.pdf" <<'PY'
import re, sys
data = open(sys.argv[1], 'rb').read().decode('latin-1')
objs = {int(m.group(1)): m.group(2) for m in re.finditer(r'(\d+) 0 obj\n(.*?)\nendobj', data, re.S)}
pages = [o for o in objs.values() if re.search(r'/Type /Pages', o)]
root = [o for o in pages if '/Parent' not in o]
assert len(root) == 1, root
kids = [int(k) for k in re.findall(r'(\d+) 0 R', re.search(r'/Kids \[(.*?)\]', root[0], re.S).group(1))]
counts = [int(re.search(r'/Count (\d+)', objs[k]).group(1)) for k in kids]
assert counts == [6, 1], counts
assert re.search(r'/Count 7', root[0])
print("external build: root kids have Count", counts)
PY

# The README's minimal program, as a user would copy it.
python3 - "$src_dir/README.md" "$work/hello.cpp" <<'PY'
import sys
text = open(sys.argv[1]).read()
start = text.index("```cpp") + len("```cpp")
open(sys.argv[2], "w").write(text[start:text.index("```", start)])
PY
c++ -std=c++17 -Wall -Wextra $extra_flags -o "$work/hello" "$work/hello.cpp" \
  -I"$src_dir/include" -L"$lib_dir" -lfolvane -Wl,-rpath,"$lib_dir"
(cd "$work" && ./hello)
qpdf --check "$work/hello.pdf" > /dev/null
pdftotext -enc UTF-8 "$work/hello.pdf" - | grep -qF "Hello, PDF. Grüße, Frau Müller!" \
  || { echo "README program: text not found"; exit 1; }
echo "README program: builds, writes a valid PDF, text extracts"
