#!/bin/sh
# Prints the benchmark figures.
set -eu
build=${1:-build}
for bench in "$build"/bench/bench_*; do
    [ -x "$bench" ] || continue
    "$bench"
done
