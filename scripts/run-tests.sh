#!/bin/sh
# Runs every test of the build folder given (default build/).
set -eu
build=${1:-build}
exec ctest --test-dir "$build" --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" --timeout 300
