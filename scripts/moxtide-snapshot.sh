#!/bin/sh
# Regenerates the README's picture of Moxtide: runs the demo headless to the
# same vertical blank as its end-to-end test, snapshots it and stores it as
# docs/moxtide.png.
#   scripts/moxtide-snapshot.sh [BUILD_DIR]
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
XDG_CONFIG_HOME="$work/config" "$build/bin/zorvan" --headless --max-instructions 30000000 \
    --snapshot-at 90 --snapshot-dir "$work/shots" "$build/bin/demos/moxtide.elf" >"$work/output.txt" 2>&1 || true
if [ ! -f "$work/shots/snap001.bmp" ]; then
    cat "$work/output.txt"
    echo "moxtide-snapshot: the run left no snapshot" >&2
    exit 1
fi
mkdir -p "$root/docs"
python3 "$root/scripts/bmp-to-png.py" "$work/shots/snap001.bmp" "$root/docs/moxtide.png"
echo "moxtide-snapshot: wrote docs/moxtide.png"
