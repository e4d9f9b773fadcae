#!/bin/sh
# Save states end to end, in new processes: a run that saves at a vertical
# blank and goes on is the reference; a run loaded from that state must print
# the same lines from there on, stop at the same instruction and PC, and
# snapshot the same frame. On both engines, for a program with a waiting
# thread, a pending alarm and an open host file, and for Moxtide (SjPCM
# streaming, drawing). Then the refusals, each with its message and before
# anything starts.
#   run_save_states.sh ZORVAN ROUND_TRIP.elf MOXTIDE.elf
set -u
zorvan=$1
program=$2
moxtide=$3
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
mkdir -p "$work/root/host"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# run NAME EXPECTED_STATUS ARGS...: stdout in NAME.out, the emulator's lines in NAME.log.
run() {
    name=$1
    expected=$2
    shift 2
    "$zorvan" --headless --no-audio --host "$work/root" --log "$work/$name.log" "$@" >"$work/$name.out" 2>"$work/$name.err"
    status=$?
    [ "$status" = "$expected" ] || fail "$name: status $status, expected $expected ($(tail -n 3 "$work/$name.log" "$work/$name.err" 2>/dev/null))"
}

stop_line() { grep '^Stop at PC' "$work/$1.log"; }
# The emulator's lines after the save (or load) line.
after() { sed -n "/$2/,\$p" "$work/$1.log" | tail -n +2 | grep -v '^State \|^Headless: \|^Starting\|^File:'; }

# compare SAVED LOADED PATTERN MIN_LINES: the loaded run's output (standard output, and the
# program's serial lines among the emulator's) is the saved run's from the save on, with at
# least MIN_LINES lines matching PATTERN.
compare() {
    saved=$1
    loaded=$2
    lines=$(wc -l <"$work/$loaded.out")
    tail -n "$lines" "$work/$saved.out" | cmp -s - "$work/$loaded.out" || fail "$loaded: output differs from $saved's after the save"
    [ "$(stop_line "$saved")" = "$(stop_line "$loaded")" ] && [ -n "$(stop_line "$loaded")" ] ||
        fail "$loaded: stopped at '$(stop_line "$loaded")', $saved at '$(stop_line "$saved")'"
    after "$saved" 'State saved' >"$work/$saved.tail"
    after "$loaded" 'State loaded' >"$work/$loaded.tail"
    cmp -s "$work/$saved.tail" "$work/$loaded.tail" || fail "$loaded: the emulator's lines differ from $saved's after the save"
    matching=$(grep -c "$3" "$work/$loaded.tail")
    [ "$matching" -ge "$4" ] || fail "$loaded: only $matching lines of '$3' after the load"
    if [ -f "$work/$saved.shots/snap001.bmp" ] || [ -f "$work/$loaded.shots/snap001.bmp" ]; then
        cmp -s "$work/$saved.shots/snap001.bmp" "$work/$loaded.shots/snap001.bmp" ||
            fail "$loaded: snapshot differs from $saved's"
    fi
}

for engine in recompiler interpreter; do
    flag=""
    [ "$engine" = interpreter ] && flag=--interpreter
    run "trip-$engine-saved" 0 $flag --save-state-at 40 "$work/trip-$engine.state" --snapshot-at 100 \
        --snapshot-dir "$work/trip-$engine-saved.shots" "$program"
    grep -q '^State saved' "$work/trip-$engine-saved.log" || fail "trip-$engine: no state saved"
    run "trip-$engine-loaded" 0 $flag --load-state "$work/trip-$engine.state" --snapshot-at 100 \
        --snapshot-dir "$work/trip-$engine-loaded.shots" "$program"
    compare "trip-$engine-saved" "trip-$engine-loaded" 'STD_OUT] frame ' 100
    grep -q 'round trip done' "$work/trip-$engine-loaded.tail" || fail "trip-$engine: the loaded run did not finish"

    run "moxtide-$engine-saved" 124 $flag --max-instructions 30000000 --save-state-at 60 "$work/moxtide-$engine.state" \
        --snapshot-at 90 --snapshot-dir "$work/moxtide-$engine-saved.shots" "$moxtide"
    run "moxtide-$engine-loaded" 124 $flag --max-instructions 30000000 --load-state "$work/moxtide-$engine.state" \
        --snapshot-at 90 --snapshot-dir "$work/moxtide-$engine-loaded.shots" "$moxtide"
    [ -f "$work/moxtide-$engine-loaded.shots/snap001.bmp" ] || fail "moxtide-$engine: no frame 90 after the load"
    compare "moxtide-$engine-saved" "moxtide-$engine-loaded" 'SjPCM_Enqueue' 100
done
size=$(wc -c <"$work/moxtide-recompiler.state")
[ "$size" -lt 4194304 ] || fail "a state of Moxtide takes $size bytes"

# Refusals: status 123, the reason on standard error, and no program started.
refused() {
    name=$1
    message=$2
    shift 2
    run "$name" 123 "$@"
    grep -q "$message" "$work/$name.err" || fail "$name: no '$message' in: $(cat "$work/$name.err")"
    if grep -q '^Starting' "$work/$name.log" 2>/dev/null; then fail "$name: the program started"; fi
}
state="$work/trip-recompiler.state"
refused another-program 'belongs to another program' --load-state "$state" "$moxtide"
head -c 2000 "$state" >"$work/truncated.state"
refused truncated 'truncated' --load-state "$work/truncated.state" "$program"
cp "$state" "$work/corrupted.state"
bytes=$(wc -c <"$state")
printf '\377\377\377\377' | dd of="$work/corrupted.state" bs=1 seek=$((bytes - 100)) conv=notrunc 2>/dev/null
refused corrupted 'corrupted' --load-state "$work/corrupted.state" "$program"
printf 'ZRVSTATE\002' >"$work/version.state"
head -c 200 /dev/zero >>"$work/version.state"
refused other-version 'format version 2' --load-state "$work/version.state" "$program"
refused missing 'cannot open' --load-state "$work/no-such.state" "$program"
rm "$work/root/host/state_data.bin"
refused file-gone 'state_data.bin cannot be reopened' --load-state "$state" "$program"

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "save states: round trips and refusals as expected"
