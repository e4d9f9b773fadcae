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
# draws a frame every vertical blank (it waits for V-blank start) and prints
# its count every 60 frames drawn.
demo="$build/bin/demos/moxtide.elf"
# Prints "FRAMES_PER_SECOND CPU_SHARE": the rate between the first and the last
# count the demo prints (start-up left out), and the host CPU time of the
# whole process over its wall time.
moxtide_run() {
    # The run ends on its instruction budget (status 124).
    { XDG_CONFIG_HOME="$config_home" /usr/bin/time -f "%e %U %S" -o "$config_home/time" \
        "$build/bin/zorvan" --headless --no-audio "$@" "$demo" 2>&1 || true; } |
        while IFS= read -r line; do
            case $line in *"moxtide: "*" frames"*) echo "$(date +%s.%N) $line" ;; esac
        done >"$config_home/counts"
    # The last line of the timing: a failed status takes the first.
    cpu=$(tail -n 1 "$config_home/time" | awk '{ print ($2 + $3) / $1 }')
    sed 's/^\([0-9.]*\) .*moxtide: \([0-9]*\) frames.*/\1 \2/' "$config_home/counts" |
        awk -v cpu="$cpu" 'NR == 1 { t0 = $1; f0 = $2 } { t = $1; f = $2 }
            END { if (t > t0) print (f - f0) / (t - t0), cpu; else print 0, cpu }'
}
moxtide_run --max-instructions 60000000 | awk '{
    printf "moxtide unpaced: %.0f frames drawn per second\n", $1 }'
moxtide_run --realtime --max-instructions 12000000 | awk '{
    printf "moxtide paced (--realtime): %.1f frames drawn per second (the console: 59.94), host CPU %.0f%% of one core (target: at most 50%%)\n", $1, 100 * $2 }'
