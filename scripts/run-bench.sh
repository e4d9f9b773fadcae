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
