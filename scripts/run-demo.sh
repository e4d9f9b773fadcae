#!/bin/sh
# Starts the bundled demo: in the window when a display can be reached,
# headless otherwise.
set -eu
build=${1:-build}
bin="$build/bin"
demo="$bin/demos/moxtide.elf"
[ -f "$demo" ] || demo="$bin/demos/shapes.elf"
[ -f "$demo" ] || demo="$bin/demos/hello.elf"

display_reachable() {
    [ -n "${WAYLAND_DISPLAY:-}" ] && return 0
    [ -n "${DISPLAY:-}" ] || return 1
    # A DISPLAY left over from another session names no server: ask it.
    command -v xdpyinfo >/dev/null 2>&1 || return 0
    xdpyinfo >/dev/null 2>&1
}

if display_reachable; then
    exec "$bin/zorvan" "$demo"
fi
echo "run: no display; running $demo headless"
exec "$bin/zorvan" --headless "$demo"
