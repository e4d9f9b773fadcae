#!/bin/sh
# Runs every fuzz target of the fuzz build folder given for the given number of
# seconds each, starting from its seed corpus in fuzz/corpus/<target>/, and
# prints its executions per second. New inputs stay in the build folder; a
# finding is saved there as fuzz-artifacts/<target>/crash-*, slow-unit-* or
# leak-*, and makes the run fail.
set -eu
build=${1:-build-sanitize}
seconds=${2:-60}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
# One input taking longer than this is a finding (a start the emulator would
# freeze on); the memory limit leaves room for the guarded stores and ASan.
timeout_seconds=10
rss_limit_mb=2560

status=0
for target in "$build"/fuzz/fuzz_*; do
    name=${target##*/fuzz_}
    seeds="$source_dir/fuzz/corpus/$name"
    work="$build/fuzz-corpus/$name"
    artifacts="$build/fuzz-artifacts/$name"
    mkdir -p "$work" "$artifacts"
    log="$build/fuzz-$name.log"
    echo "fuzz: $name for $seconds s"
    if "$target" -max_total_time="$seconds" -timeout="$timeout_seconds" -rss_limit_mb="$rss_limit_mb" \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "$work" "$seeds" >"$log" 2>&1; then
        result=clean
    else
        result="FOUND SOMETHING (see $log and $artifacts/)"
        status=1
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
    echo "fuzz: $name: ${runs:-0} runs, ${rate:-0} executions per second, $result"
done
exit $status
