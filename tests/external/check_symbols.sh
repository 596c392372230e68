#!/usr/bin/env bash
# Checks what the shared library exports against public_symbols.txt: every
# listed name is exported, nothing of the library's inner namespaces
# (kest::pdf, kest::resources, kest::kstd) is, and nothing else of kest
# either. With --print, lists the library's own exports in the file's form.
#
#   check_symbols.sh libfolvane.so [public_symbols.txt | --print]
set -euo pipefail
lib=$1
list=${2:-$(dirname "$0")/public_symbols.txt}
nm -D --defined-only -C "$lib" | python3 -c '
import re, sys
mode, list_file = sys.argv[1], sys.argv[2]
exported = set()
for line in sys.stdin:
    parts = line.rstrip("\n").split(" ", 2)
    if len(parts) == 3:
        exported.add(parts[2])
prefixes = r"(vtable for |typeinfo for |typeinfo name for |VTT for |guard variable for |(non-)?virtual thunk to )"

def entity(sym):
    return re.sub("^" + prefixes, "", sym)

own = sorted(s for s in exported if entity(s).startswith("kest"))

def entry(sym):
    m = re.match(r"(vtable|typeinfo|typeinfo name) for (kest::.*)$", sym)
    return "class " + m.group(2) if m else sym

if mode == "--print":
    for e in sorted(set(entry(s) for s in own)):
        print(e)
    sys.exit(0)

listed = set()
for line in open(list_file):
    line = line.strip()
    if line and not line.startswith("#"):
        listed.add(line)
failures = []
inner = [s for s in sorted(exported) if re.search(r"kest::(pdf|resources|kstd)::", s)]
failures += ["inner symbol exported: " + s for s in inner]
have = set(entry(s) for s in own)
for e in sorted(listed):
    needed = "typeinfo for " + e[6:] if e.startswith("class ") else e
    if needed not in exported:
        failures.append("listed but not exported: " + needed)
failures += ["exported but not listed: " + e for e in sorted(have - listed) if not any(e in f for f in failures)]
for f in failures:
    print(f)
if failures:
    print("(a new public name goes into public_symbols.txt; internals must not be exported)")
    sys.exit(1)
print("exports: %d of kest, as listed" % len(own))
' "$([ "$list" = --print ] && echo --print || echo check)" "$list"
