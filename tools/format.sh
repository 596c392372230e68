#!/usr/bin/env bash
# Formats the C++ sources with the committed .clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."
find include foundation pdf resources bindings tests examples bench \
  \( -name '*.h' -o -name '*.cpp' \) -print0 | xargs -0 clang-format -i
