#!/bin/sh
# Runs one guest test program headless and checks its exit status and, where
# its source asks for them, lines of its output.
#   run_guest.sh ZORVAN PROGRAM.elf EXPECTED_EXIT SOURCE [ENGINE_OPTION]
# ENGINE_OPTION (--interpreter) chooses the engine; the default is the recompiler.
zorvan=$1 program=$2 expected=$3 source=$4 engine=${5:-}
output=$(mktemp)
# Plugin settings go to a private folder, never the user's own; so do the
# files a program writes through the file service ("host:" is host/ in it).
config_home=$(mktemp -d)
host_root=$(mktemp -d)
mkdir "$host_root/host"
trap 'rm -rf "$output" "$config_home" "$host_root"' EXIT
export XDG_CONFIG_HOME="$config_home"
"$zorvan" --headless $engine --host "$host_root" --max-instructions 400000000 "$program" >"$output" 2>&1
status=$?
cat "$output"
if [ "$status" -ne "$expected" ]; then
    echo "run_guest: exit status $status, expected $expected"
    exit 1
fi
grep 'ZORVAN_EXPECT_OUTPUT' "$source" | sed 's/.*ZORVAN_EXPECT_OUTPUT[ \t]*//; s/[ \t]*\*\/[ \t]*$//' |
while IFS= read -r wanted; do
    if ! grep -qF -- "$wanted" "$output"; then
        echo "run_guest: output lacks: $wanted"
        exit 1
    fi
done
