#!/bin/sh
# Runs a program under --gdb on a free port, headless or in the main window on
# a private X server, drives it with a gdb-multiarch script, and checks that
# the session printed the expected lines in order and (headless) that the
# emulator ended with the program's exit status. In the bare mode (headless)
# gdb is not given the program file, as a user attaching to a running target.
#   run_gdb_session.sh ZORVAN GDB PROGRAM.elf SCRIPT EXPECT EXPECTED_EXIT [gui|bare]
zorvan=$1 gdb=$2 program=$3 script=$4 expect=$5 expected_exit=$6 mode=${7:-headless}
work=$(mktemp -d)
emulator="" xvfb=""
cleanup() {
    [ -n "$emulator" ] && kill -KILL "$emulator" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME="$work"

if [ "$mode" = gui ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb=$!
    for attempt in $(seq 1 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$work/display")" NO_AT_BRIDGE=1 GDK_BACKEND=x11
    "$zorvan" --gdb 127.0.0.1:0 "$program" >"$work/emulator.txt" 2>&1 &
else
    "$zorvan" --headless --max-instructions 100000000 --gdb 127.0.0.1:0 "$program" >"$work/emulator.txt" 2>&1 &
fi
emulator=$!
port=""
for attempt in $(seq 1 100); do
    port=$(sed -n 's/.*GDB: waiting for a debugger on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/emulator.txt" | head -1)
    [ -n "$port" ] && break
    sleep 0.1
done
if [ -z "$port" ]; then
    cat "$work/emulator.txt"
    echo "run_gdb_session: the emulator never announced its port"
    exit 1
fi

if [ "$mode" = bare ]; then
    timeout 60 "$gdb" -batch -nx -ex "target remote 127.0.0.1:$port" -x "$script" >"$work/gdb.txt" 2>&1
else
    timeout 60 "$gdb" -batch -nx -ex "file $program" -ex "target remote 127.0.0.1:$port" -x "$script" \
        >"$work/gdb.txt" 2>&1
fi
if [ "$mode" = gui ]; then
    # The window stays open after the program's end. The plugins' toolkit
    # turns SIGTERM into a quit event nobody reads, so the kill is final.
    kill -KILL "$emulator"
    wait "$emulator"
    status=$expected_exit
else
    wait "$emulator"
    status=$?
fi
emulator=""
echo "---- gdb"; cat "$work/gdb.txt"
echo "---- emulator"; cat "$work/emulator.txt"

# Each expected fragment must appear on a line after the previous one's.
line=0
while IFS= read -r wanted; do
    found=$(tail -n +"$((line + 1))" "$work/gdb.txt" | grep -nF -- "$wanted" | head -1 | cut -d: -f1)
    if [ -z "$found" ]; then
        echo "run_gdb_session: after line $line the session lacks: $wanted"
        exit 1
    fi
    line=$((line + found))
done <"$expect"

if [ "$status" -ne "$expected_exit" ]; then
    echo "run_gdb_session: emulator exit status $status, expected $expected_exit"
    exit 1
fi
