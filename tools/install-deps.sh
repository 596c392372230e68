#!/usr/bin/env bash
# Installs the Debian packages that are missing, only those. Without root it
# prints the apt-get line to run.
#
#   install-deps.sh          what building and running the library needs
#                            (and the fonts the showcase draws with)
#   install-deps.sh --tests  that, and what the tests need as well
#   install-deps.sh --bench  that, and the benchmarks' peers (Java, Python)
#   install-deps.sh --python-venv DIR [--bench]
#                            a virtual environment in DIR (made once, from
#                            Debian's python3) with the PyPI packages of
#                            bindings/python/requirements.txt: what the
#                            Python binding's build and tests need; --bench
#                            adds the Python benchmark's peers and sees
#                            Debian's python3-reportlab
set -euo pipefail

if [ "${1:-}" = "--python-venv" ]; then
  dir=${2:?usage: $0 --python-venv DIR [--bench]}
  here=$(cd "$(dirname "$0")/.." && pwd)
  reqs=("$here/bindings/python/requirements.txt")
  venv_flags=()
  if [ "${3:-}" = "--bench" ]; then
    reqs+=("$here/bindings/python/requirements-bench.txt")
    venv_flags+=(--system-site-packages)
  fi
  # Debian's interpreter, whose headers python3-dev installs.
  base=/usr/bin/python3
  [ -x "$base" ] || base=$(command -v python3)
  stamp="$dir/.folvane-requirements"
  want=$(cat "${reqs[@]}" | sha256sum | cut -d' ' -f1)
  if [ -x "$dir/bin/python" ] && [ "$(cat "$stamp" 2>/dev/null)" = "$want" ]; then
    exit 0
  fi
  [ -x "$dir/bin/python" ] || "$base" -m venv "${venv_flags[@]}" "$dir"
  req_args=()
  for r in "${reqs[@]}"; do req_args+=(-r "$r"); done
  "$dir/bin/python" -m pip install --quiet "${req_args[@]}"
  echo "$want" > "$stamp"
  exit 0
fi

# Building the library, linking programs against it, running them.
packages=(
  build-essential cmake pkg-config
  libboost-dev zlib1g-dev libpng-dev libfreetype-dev libicu-dev
  libfontconfig-dev nettle-dev libdeflate-dev libisal-dev
  # HarfBuzz: shaping and its subsetter (harfbuzz-subset).
  libharfbuzz-dev
  # Fonts of the scripts that are shaped (the showcase, the shaping tests).
  fonts-noto-core
  fonts-dejavu-core fonts-wqy-microhei fonts-droid-fallback
  # The URW fonts that fonts.embed_standard embeds for the 14 standard ones.
  fonts-urw-base35
  # Noto Sans CJK: a CID-keyed CFF collection, in the showcase and the tests.
  fonts-noto-cjk
  # The Java binding and its showcase: SWIG generates the module, the JDK
  # compiles and runs the Java side.
  swig default-jdk-headless
  # The Python binding: the interpreter's headers and its venv module (the
  # build makes a virtual environment for nanobind and pytest).
  python3-dev python3-venv
  # Hyphenation in the paragraph layout: libhyphen and the dictionaries of
  # the languages the examples and tests hyphenate.
  libhyphen-dev hyphen-en-us hyphen-de hyphen-fr hyphen-pl hyphen-ru
)

# The tests: GoogleTest, the readers that check the output, the font tools
# and test fonts, a color engine, the reference's generator.
test_packages=(
  libgtest-dev
  qpdf poppler-utils mupdf-tools
  python3-fonttools icu-devtools
  liblcms2-dev
  opentype-sanitizer
  # hb-shape and hb-subset, the command-line tools the shaping and font
  # tests compare with.
  libharfbuzz-bin
  doxygen junit5
  # The fuzz targets (make fuzz, make fuzz-smoke) build with clang.
  clang libclang-rt-14-dev
  # The image tests compare with PIL and libjpeg-turbo's djpeg; the font
  # tests render with Ghostscript as a third reader.
  python3-pil libjpeg-turbo-progs ghostscript
  # The PDF/A tests: PDFBox Preflight (with what it loads) as a second
  # opinion on PDF/A-1b; Maven fetches veraPDF (see the end). The
  # tagged-PDF tests: veraPDF, and pdf.js (fetched through npm) reading the
  # structure tree. The Maven artifact of the Java binding and the project
  # that uses it; debootstrap for the fresh-machine check
  # (tools/fresh-machine-check.sh).
  libpdfbox2-java libactivation-java libjaxb-api-java maven nodejs debootstrap
)

# The Java benchmark compares with PDFBox 2 and iText 2, the Python one with
# ReportLab (fpdf2 comes from PyPI), used only there; bench_jpeg_process
# with cairo, and makes its input with cjpeg.
bench_packages=(libpdfbox2-java libitext-java python3-reportlab libcairo2-dev libjpeg-turbo-progs)

mode=${1:-}
case "$mode" in
  --tests) packages+=("${test_packages[@]}") ;;
  --bench) packages+=("${bench_packages[@]}") ;;
  "") ;;
  *) echo "usage: $0 [--tests | --bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Debian's nodejs comes without npm, NodeSource's with it (and conflicting
# with Debian's npm): npm is wanted only where the command is missing.
if [ "$mode" = --tests ] && ! command -v npm >/dev/null 2>&1; then
  missing+=(npm)
fi

if [ ${#missing[@]} -ne 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The validators that come from other registries, into the source tree
# (ignored by git): veraPDF's command-line application from Maven Central
# into tools/verapdf/cli, pdf.js (pdfjs-dist, the version in
# tools/pdfjs/package.json) from npm into tools/pdfjs/node_modules; and the
# plugins of the Maven builds into the local Maven repository.
if [ "$mode" = --tests ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  bash "$here/fetch-verapdf.sh" "$here/verapdf/cli"
  if [ ! -f "$here/pdfjs/node_modules/pdfjs-dist/package.json" ]; then
    npm install --prefix "$here/pdfjs" --no-audit --no-fund --omit=optional >&2
  fi
  bash "$here/fetch-maven-plugins.sh"
fi
