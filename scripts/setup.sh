#!/bin/sh
# Installs the Debian packages that building, testing and running Zorvan need,
# when any is missing: as root directly, through sudo otherwise.
# `setup.sh clang` installs what the sanitizer and fuzz build needs instead:
# clang and its runtime libraries (libFuzzer and the sanitizers).
set -eu

if [ "${1:-}" = clang ]; then
    PACKAGES="clang libclang-rt-14-dev"
else
    PACKAGES="
build-essential cmake pkg-config
libglib2.0-dev libgtk-3-dev libiniparser-dev libsdl2-dev libzstd-dev
libgl-dev libglu1-mesa-dev libgl1-mesa-dri
libgtest-dev libgmock-dev
libxbyak-dev
gcc-mipsel-linux-gnu libn32gcc-12-dev-mipsel-cross
genisoimage
xvfb xauth x11-utils xdotool xdg-utils time openbox
dbus at-spi2-core python3-gi gir1.2-atspi-2.0
gdb-multiarch
python3
"
fi

missing=""
for package in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $package"
    fi
done

[ -z "$missing" ] && exit 0

echo "setup: installing$missing"
if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "setup: these packages are missing and neither root nor sudo is available:$missing" >&2
    exit 1
fi
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
