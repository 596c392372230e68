#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the demo need,
# only those that are missing. Without root it prints the apt-get line to run.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libboost-dev zlib1g-dev libpng-dev libfreetype-dev libicu-dev
  libfontconfig-dev libgtest-dev
  qpdf poppler-utils mupdf-tools fonts-dejavu-core
  fonts-wqy-microhei fonts-urw-base35 python3-fonttools icu-devtools
  liblcms2-dev
  opentype-sanitizer
  python3-pil libjpeg-turbo-progs
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
