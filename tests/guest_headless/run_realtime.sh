#!/bin/sh
# A program that waits 60 vertical blanks: with --realtime the run lasts at
# least their console time (0.8 s, for a host's timer slack). Without it the
# run is not held to the console's pace: a program waiting 3,000 blanks (50 s
# of console time) ends well before that. Loose bounds only: a loaded
# machine may be slow, never fast.
#   run_realtime.sh ZORVAN SIXTY_FRAMES.elf MANY_FRAMES.elf
zorvan=$1 program=$2 long_program=$3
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
program=$long_program
unpaced=$(run_ms)
echo "realtime: 60 frames took ${paced} ms paced; 3,000 frames took ${unpaced} ms unpaced"
if [ "$paced" -lt 800 ]; then
    echo "realtime: --realtime ran 60 frames in ${paced} ms, under the 0.8 s they must take"; failed=1
fi
if [ "$unpaced" -ge 12000 ]; then
    echo "realtime: the unpaced run of 3,000 frames took ${unpaced} ms: it was held to the console's pace"; failed=1
fi
exit $failed
