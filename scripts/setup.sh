#!/bin/sh
# Installs the Debian packages that building, testing and running Zorvan need,
# when any is missing: as root directly, through sudo otherwise.
set -eu

PACKAGES="
build-essential cmake pkg-config
libglib2.0-dev libgtk-3-dev libiniparser-dev libsdl2-dev
libgl-dev libglu1-mesa-dev libgl1-mesa-dri
libgtest-dev libgmock-dev
gcc-mipsel-linux-gnu libn32gcc-12-dev-mipsel-cross
xvfb xauth x11-utils xdotool xdg-utils time
gdb-multiarch
"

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
