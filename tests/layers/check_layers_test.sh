#!/bin/sh
# The layer check against small trees of its own: an include that looks up
# fails and is named, includes that look down or sideways into a plugin's
# shared headers pass, and a pending entry that no longer applies fails.
# Usage: check_layers_test.sh CHECK_SCRIPT
set -u
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
    echo "FAIL: $1"
    failures=$((failures + 1))
}

tree() {
    rm -rf "$work/tree"
    for folder in base memory ee vu dma kernel shell plugins; do mkdir -p "$work/tree/$folder"; done
    # The files of the pending list, with their pending includes.
    echo "$pending" | while read -r path target; do
        [ -n "$path" ] || continue
        mkdir -p "$(dirname "$work/tree/$path")"
        printf '#include "%s"\n' "$target" >> "$work/tree/$path"
    done
}

pending=$(python3 - "$check" <<'PY'
import runpy, sys
check = runpy.run_path(sys.argv[1], run_name="check_layers")
for path, target in sorted(check["PENDING"]):
    print(path, target)
PY
)

# case: file, its include, expected status
while read -r file include expected; do
    tree
    mkdir -p "$(dirname "$work/tree/$file")"
    printf '// a fixture\n#include <cstdio>\n#include "%s"\n' "$include" > "$work/tree/$file"
    output=$(python3 "$check" "$work/tree")
    status=$?
    [ "$status" -eq "$expected" ] || fail "$file including $include: status $status, expected $expected: $output"
    if [ "$expected" -ne 0 ]; then
        echo "$output" | grep -q "^$file:3: .* may not include $include" || fail "$file including $include not named: $output"
    fi
done <<CASES
memory/map.cpp kernel/ps2bios.h 1
memory/map.cpp ee/r5900_cpu.h 1
ee/cop0.cpp kernel/ps2bios.h 1
vu/vif.cpp dma/DMA_main.h 1
dma/gif.cpp kernel/intc.h 1
kernel/sif.cpp shell/run_loop.h 1
plugins/gs/gs.cpp memory/r5900_memory.h 1
plugins/gs/gs.cpp plugins/platform/window.h 0
kernel/pad.h plugins/ps2e_types.h 0
kernel/pad.h plugins/platform/window.h 1
shell/headless.cpp plugins/platform/offscreen_video.h 0
shell/run_loop.cpp kernel/ps2bios.h 0
dma/gif.cpp vu/VIF_main.h 0
ee/cop0.cpp memory/r5900_memory.h 0
memory/map.cpp base/types.h 0
memory/map.cpp local.h 0
CASES

# A pending entry whose include has gone is reported, so the list only shrinks.
first=$(echo "$pending" | head -n 1)
if [ -n "$first" ]; then
    tree
    printf '// moved on\n' > "$work/tree/${first%% *}"
    output=$(python3 "$check" "$work/tree")
    [ $? -eq 1 ] || fail "a stale pending entry passed"
    echo "$output" | grep -q "^${first%% *}: no longer includes" || fail "stale entry not named: $output"
fi

[ "$failures" -eq 0 ] || exit 1
echo "layer check: all cases pass"
