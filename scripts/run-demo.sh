#!/bin/sh
# Starts the bundled demo: in the window when a display is available,
# headless otherwise.
set -eu
build=${1:-build}
bin="$build/bin"
demo="$bin/demos/moxtide.elf"
[ -f "$demo" ] || demo="$bin/demos/hello.elf"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$bin/zorvan" "$demo"
fi
echo "run: no display; running $demo headless"
exec "$bin/zorvan" --headless "$demo"
