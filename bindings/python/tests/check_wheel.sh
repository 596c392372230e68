#!/usr/bin/env bash
# The wheel as a user gets it: pip builds it from the source tree (no build
# isolation: the build's environment already holds scikit-build-core and
# nanobind, and the machine has no index beyond the package cache), installs
# it into a fresh virtual environment that has never seen build/python, and
# the binding's suite runs there against the installed package.
#
#   check_wheel.sh SOURCE_DIR BUILD_DIR BUILD_VENV SAME_CALLS_PROGRAM
set -euo pipefail
src=$1 build=$2 venv=$3 same_calls=$4
work=$build/python-wheel
mkdir -p "$work"
rm -rf "$work/dist" "$work/venv"

CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4} \
  "$venv/bin/python" -m pip wheel --quiet --no-build-isolation --no-deps \
  --config-settings=build-dir="$work/build" -w "$work/dist" "$src"
wheel=$(ls "$work"/dist/folvane-*.whl)
echo "built $(basename "$wheel")"
# The library is inside the wheel: the extension and nothing named
# libfolvane beside it.
"$venv/bin/python" - "$wheel" <<'PY'
import sys, zipfile
names = zipfile.ZipFile(sys.argv[1]).namelist()
ext = [n for n in names if n.startswith("folvane/_folvane") and n.endswith(".so")]
assert len(ext) == 1, names
assert "folvane/__init__.pyi" in names and "folvane/py.typed" in names, names
assert not [n for n in names if "libfolvane" in n], names
PY

# A fresh environment with the suite's pinned packages, then the wheel.
bash "$src/tools/install-deps.sh" --python-venv "$work/venv"
"$work/venv/bin/python" -m pip install --quiet --no-index --no-deps "$wheel"

cd "$work"
FOLVANE_SAME_CALLS=$same_calls FOLVANE_SOURCE_DIR=$src FOLVANE_EXPECT_INSTALLED=1 \
  PYTHONDONTWRITEBYTECODE=1 \
  "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$src/bindings/python/tests"
