#!/usr/bin/env bash
# Proves the README's set-up on a fresh, minimal Debian 12: a debootstrap
# system with only git and make added, a clone of this repository in it,
# and `make demo` run there as root (the install script then has to bring
# in everything else). Needs root and debootstrap; exits 77 (skipped)
# without them, or when the Debian archive cannot be reached. FOLVANE_SOURCE
# names another checkout to try.
#
#   fresh-machine-check.sh [WORK_DIR] [MAKE_TARGET]
set -euo pipefail
here=${FOLVANE_SOURCE:-$(cd "$(dirname "$0")/.." && pwd)}
work=${1:-/tmp/folvane-fresh}
target=${2:-demo}
mirror=${FOLVANE_DEBIAN_MIRROR:-http://deb.debian.org/debian}

if [ "$(id -u)" -ne 0 ] || ! command -v debootstrap > /dev/null; then
  echo "needs root and debootstrap: skipped"
  exit 77
fi

root=$work/root
cleanup() {
  for m in dev/pts dev proc sys; do
    mountpoint -q "$root/$m" 2> /dev/null && umount -l "$root/$m" || true
  done
}
trap cleanup EXIT
cleanup
rm -rf "$work"
mkdir -p "$work"

if ! debootstrap --variant=minbase --include=git,make,ca-certificates bookworm "$root" "$mirror" \
  > "$work/debootstrap.log" 2>&1; then
  tail -5 "$work/debootstrap.log"
  echo "no minimal system could be made from $mirror: skipped"
  exit 77
fi
# The same archive settings as this machine's, so that apt inside reaches
# the same packages.
cp -a /etc/apt/apt.conf.d/. "$root/etc/apt/apt.conf.d/" 2> /dev/null || true
# And the same certificate authorities and pip settings, so that pip inside
# (the Python binding's build environment, tools/install-deps.sh
# --python-venv) reaches the same package index as this machine's.
if [ -d /usr/local/share/ca-certificates ]; then
  mkdir -p "$root/usr/local/share/ca-certificates"
  cp -a /usr/local/share/ca-certificates/. "$root/usr/local/share/ca-certificates/"
  chroot "$root" /usr/sbin/update-ca-certificates > /dev/null 2>&1 || true
fi
if [ -f /etc/pip.conf ]; then
  cp /etc/pip.conf "$root/etc/pip.conf"
fi
mount -t proc proc "$root/proc"
mount -t sysfs sys "$root/sys"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"

git clone -q "$here" "$root/src"
# Not a clean tree? Take what is checked out, uncommitted changes too.
(cd "$here" && git diff HEAD) | (cd "$root/src" && git apply --allow-empty 2> /dev/null || true)

chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root \
  bash -c "cd /src && make $target" > "$work/make.log" 2>&1 || {
  tail -40 "$work/make.log"
  exit 1
}
tail -3 "$work/make.log"
test -s "$root/src/build/showcase.pdf"
test -s "$root/src/build/showcase-python.pdf"
echo "fresh Debian 12: make $target passed"
