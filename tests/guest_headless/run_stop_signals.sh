#!/bin/sh
# Starts a headless run of a program that never ends, waits for its first
# line on standard output, sends the signal and checks the exit status, that
# the line is there and that the log says why the run stopped. The plugins
# run as they would for a user (sound and pad included): SDL's own handlers,
# which only queue a quit event nobody reads, must not take the signals.
#   run_stop_signals.sh ZORVAN PROGRAM.elf
zorvan=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work"
failed=0
for case in "INT 130" "TERM 143"; do
    set -- $case
    signal=$1 expected=$2
    : >"$work/stdout"
    "$zorvan" --headless --log "$work/log" --max-instructions 0xffffffffffff "$program" \
        >"$work/stdout" 2>"$work/stderr" &
    pid=$!
    # Up to 20 s for the line: the machine starts first.
    tries=0
    while ! grep -q "written before the signal" "$work/stdout" && [ $tries -lt 200 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    kill -s "$signal" "$pid"
    # A run that ignores the signal is ended after 10 s (status 137).
    ( sleep 10; kill -s KILL "$pid" ) >/dev/null 2>&1 &
    watchdog=$!
    wait "$pid"
    status=$?
    kill "$watchdog" 2>/dev/null
    if [ "$status" -ne "$expected" ]; then
        echo "stop_signals: SIG$signal gave exit status $status, expected $expected"; failed=1
    fi
    if [ "$(cat "$work/stdout")" != "written before the signal" ]; then
        echo "stop_signals: SIG$signal: standard output is not the program's line:"; cat "$work/stdout"; failed=1
    fi
    if ! grep -qF "Headless: stopped by signal" "$work/log"; then
        echo "stop_signals: SIG$signal: the log does not say why the run stopped:"; cat "$work/log" "$work/stderr"; failed=1
    fi
done
exit $failed
