#!/usr/bin/env bash
# The module exports exactly the JNI entries of jni_entries.txt, the C
# interface and JNI_OnLoad, and no C++ symbol.
#   check_jni_symbols.sh libfolvane_java-1.4.so jni_entries.txt
set -euo pipefail
lib=$1
list=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

grep -v -e '^#' -e '^$' "$list" | sed -e 's/_/_1/g' -e 's/^/Java_com_folvane_folvaneJNI_/' \
  | sort > "$work/expected"
nm -D --defined-only "$lib" | awk '{print $3}' | sort > "$work/exported"
grep '^Java_' "$work/exported" > "$work/java" || true

status=0
if ! diff -u "$work/expected" "$work/java" > "$work/diff"; then
  echo "JNI entries differ from the list (- missing, + unexpected):"
  grep -E '^[-+]Java' "$work/diff"
  status=1
fi
for c in kest_addref kest_release kest_error_code kest_error_msg kest_last_error_msg \
         kest_error_reset JNI_OnLoad; do
  grep -qx "$c" "$work/exported" || { echo "missing export: $c"; status=1; }
done
others=$(grep -v -e '^Java_' -e '^kest_' -e '^JNI_OnLoad$' "$work/exported" || true)
if [ -n "$others" ]; then
  echo "unexpected exports:"
  echo "$others" | head -20
  status=1
fi
[ $status -eq 0 ] && echo "$(wc -l < "$work/java") JNI entries exported as listed"
exit $status
