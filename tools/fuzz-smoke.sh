#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while over its seed
# corpus: tools/fuzz-smoke.sh BUILD_DIR SECONDS. Targets run one after the
# other, each on one core. An input that crashes, leaks or hangs a target is
# left in BUILD_DIR/findings/ and the script fails; such an input becomes a
# test case in tests/ and a seed in tests/fuzz/corpus/.
set -euo pipefail

build=${1:-build-fuzz}
seconds=${2:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
corpus="$root/tests/fuzz/corpus"
findings="$build/findings"
mkdir -p "$findings"

# Small fonts only: a large seed makes every run of the target slow.
fonts=()
for f in "$corpus"/fonts/*.ttf "$root"/tests/data/fonts/*.ttf; do
    if [ "$(stat -c %s "$f")" -le 65536 ]; then
        fonts+=("$f")
    fi
done

failed=()
shopt -s nullglob
targets=("$build"/fuzz_*)
if [ ${#targets[@]} -eq 0 ]; then
    echo "no fuzz targets in $build (run make fuzz)" >&2
    exit 1
fi
for target in "${targets[@]}"; do
    [ -x "$target" ] && [ -f "$target" ] || continue
    name=$(basename "$target")
    work="$build/corpus/$name"
    seeds="$build/seeds/$name"
    rm -rf "$seeds"
    mkdir -p "$work" "$seeds"
    case "$name" in
        fuzz_subset)
            i=0
            for f in "${fonts[@]}"; do
                # Every glyph, then every 9th from glyph 3.
                { printf '\x00\x00'; cat "$f"; } > "$seeds/all-$i"
                { printf '\x02\x03'; cat "$f"; } > "$seeds/some-$i"
                i=$((i + 1))
            done
            ;;
        fuzz_typeface)
            cp "${fonts[@]}" "$seeds/"
            ;;
        # The image readers start from the test images of at most 8 KiB,
        # damaged ones included.
        fuzz_png)
            find "$root/tests/data/images" -name '*.png' -size -8k -exec cp {} "$seeds/" \;
            ;;
        fuzz_jpeg)
            find "$root/tests/data/images" -name '*.jpg' -size -8k -exec cp {} "$seeds/" \;
            ;;
        *)
            if [ -d "$corpus/$name" ]; then
                cp "$corpus/$name"/* "$seeds/"
            fi
            ;;
    esac
    echo "== $name: $seconds s over $(ls "$seeds" | wc -l) seeds"
    # -timeout: an input that takes longer than 10 s counts as a hang.
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$findings/$name-" \
        "$work" "$seeds" > "$build/$name.log" 2>&1; then
        failed+=("$name")
        tail -n 40 "$build/$name.log"
    else
        grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$name.log" || true
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz-smoke: failures in ${failed[*]}; inputs in $findings" >&2
    exit 1
fi
echo "fuzz-smoke: every target ran $seconds s without a finding"
