#!/bin/sh
# Runs one guest test program headless and checks its exit status, the
# program's own output and, where its source asks for them, lines of the
# emulator's log.
#   run_guest.sh ZORVAN PROGRAM.elf EXPECTED_EXIT SOURCE [ENGINE_OPTION]
# ENGINE_OPTION (--interpreter) chooses the engine; the default is the recompiler.
# The log goes to a file of its own (--log), so standard output and standard
# error carry only what the program wrote to descriptors 1 and 2: byte for byte
# the file its source names on a line ZORVAN_EXPECT_STDOUT <file> (beside the
# source), or nothing; the same for standard error with ZORVAN_EXPECT_STDERR.
# Lines ZORVAN_EXPECT_OUTPUT <text> must each appear in the log. A line
# ZORVAN_MAX_INSTRUCTIONS <N> sets the instruction budget (400 million else).
zorvan=$1 program=$2 expected=$3 source=$4 engine=${5:-}
budget=$(sed -n 's/.*ZORVAN_MAX_INSTRUCTIONS[ \t]*\([0-9]*\).*/\1/p' "$source" | head -n 1)
work=$(mktemp -d)
output="$work/stdout" errors="$work/stderr" log="$work/log"
# Plugin settings go to a private folder, never the user's own; so do the
# files a program writes through the file service ("host:" is host/ in it).
config_home="$work/config"
host_root="$work/root"
mkdir "$config_home" "$host_root" "$host_root/host"
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$config_home"
"$zorvan" --headless $engine --host "$host_root" --log "$log" --max-instructions "${budget:-400000000}" "$program" \
    >"$output" 2>"$errors"
status=$?
cat "$log"
echo "---- standard output"; cat "$output"; echo
echo "---- standard error"; cat "$errors"; echo
if [ "$status" -ne "$expected" ]; then
    echo "run_guest: exit status $status, expected $expected"
    exit 1
fi
# The stream must hold exactly the named file's bytes, or nothing.
check_stream() {
    stream=$1 keyword=$2 name=$3
    wanted=$(sed -n "s/.*$keyword[ \t]*\([^ \t*]*\).*/\1/p" "$source" | head -n 1)
    if [ -n "$wanted" ]; then
        wanted="$(dirname "$source")/$wanted"
    else
        wanted=/dev/null
    fi
    if ! cmp "$wanted" "$stream"; then
        echo "run_guest: $name is not byte for byte $wanted"
        exit 1
    fi
}
check_stream "$output" ZORVAN_EXPECT_STDOUT "standard output" || exit 1
check_stream "$errors" ZORVAN_EXPECT_STDERR "standard error" || exit 1
grep 'ZORVAN_EXPECT_OUTPUT' "$source" | sed 's/.*ZORVAN_EXPECT_OUTPUT[ \t]*//; s/[ \t]*\*\/[ \t]*$//' |
while IFS= read -r wanted; do
    if ! grep -qF -- "$wanted" "$log"; then
        echo "run_guest: the log lacks: $wanted"
        exit 1
    fi
done
