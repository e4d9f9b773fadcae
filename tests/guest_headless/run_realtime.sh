#!/bin/sh
# A program that waits 60 vertical blanks (a second of console time): with
# --realtime the run lasts about that second (at least 0.8 s, for a host's
# timer slack), without it the run is faster than that. Loose bounds only: a
# loaded machine may be slow, never fast.
#   run_realtime.sh ZORVAN PROGRAM.elf
zorvan=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work"
failed=0

# Milliseconds a headless run of the program takes, the options first.
run_ms() {
    start=$(date +%s%N)
    "$zorvan" --headless --no-audio --log "$work/log" "$@" "$program" >"$work/stdout" 2>"$work/stderr"
    status=$?
    end=$(date +%s%N)
    if [ "$status" -ne 0 ]; then
        echo "realtime: zorvan $* ended with status $status"; cat "$work/log" "$work/stderr"; failed=1
    fi
    echo $(((end - start) / 1000000))
}

paced=$(run_ms --realtime)
unpaced=$(run_ms)
echo "realtime: 60 frames took ${paced} ms paced, ${unpaced} ms unpaced"
if [ "$paced" -lt 800 ]; then
    echo "realtime: --realtime ran 60 frames in ${paced} ms, under the 0.8 s they must take"; failed=1
fi
if [ "$unpaced" -ge "$paced" ]; then
    echo "realtime: the unpaced run (${unpaced} ms) was not faster than the paced one"; failed=1
fi
exit $failed
