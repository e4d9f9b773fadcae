#!/bin/sh
# Prints the benchmark figures: every bench program of the build, then the
# peak resident memory of a whole headless run with the plugins loaded.
set -eu
build=${1:-build}
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] || continue
    "$bench"
done
program="$build/bench/guest/int_bench.elf"
config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
kib=$(XDG_CONFIG_HOME="$config_home" /usr/bin/time -f "%M" "$build/bin/zorvan" --headless "$program" 2>&1 >/dev/null | tail -n 1)
echo "headless run: peak resident memory $((kib / 1024)) MiB (zorvan --headless with its plugins, int_bench.elf)"

# Moxtide, the demo: how fast it runs unpaced, and what it costs the host
# paced at the console's rate. Figures only, never a pass or a fail. Moxtide
# draws a frame every other vertical blank (it waits for V-blank start) and
# prints its count every 60 frames drawn.
demo="$build/bin/demos/moxtide.elf"
moxtide_run() {
    # The run ends on its instruction budget (status 124).
    XDG_CONFIG_HOME="$config_home" /usr/bin/time -f "%e %U %S" -o "$config_home/time" \
        "$build/bin/zorvan" --headless --no-audio "$@" "$demo" >"$config_home/out" 2>&1 || true
    frames=$(sed -n 's/.*moxtide: \([0-9]*\) frames.*/\1/p' "$config_home/out" | tail -n 1)
    # The last line: a failed status takes the first.
    tail -n 1 "$config_home/time" | awk -v frames="${frames:-0}" '{ print frames, $1, $2 + $3 }'
}
moxtide_run --max-instructions 60000000 | awk '{
    printf "moxtide unpaced: %d frames drawn in %.2f s: %.0f frames/s (%.0f vertical blanks/s, start-up included)\n",
           $1, $2, $1 / $2, 2 * $1 / $2 }'
moxtide_run --realtime --max-instructions 6000000 | awk '{
    printf "moxtide paced (--realtime): %d frames drawn in %.2f s: %.1f vertical blanks/s, host CPU %.0f%% of one core (target: at most 50%%)\n",
           $1, $2, 2 * $1 / $2, 100 * $3 / $2 }'
