#!/bin/sh
# The headless runner's streams without --log: standard output is the
# program's descriptor 1 byte for byte, and standard error carries its
# descriptor 2 with the emulator's own lines; a --log file that cannot be
# written stops the run before it starts.
#   run_headless_streams.sh ZORVAN PROGRAM.elf EXPECTED_STDOUT
zorvan=$1 program=$2 expected=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work"
"$zorvan" --headless --no-audio "$program" >"$work/stdout" 2>"$work/stderr"
status=$?
cat "$work/stderr"
[ "$status" -eq 0 ] || { echo "headless_streams: exit status $status"; exit 1; }
cmp "$expected" "$work/stdout" || { echo "headless_streams: standard output is not the program's bytes"; exit 1; }
for wanted in '[Nimbrel]:[RPC:fileio] write(fd=0x00000001' 'Interpreter Stop ( Syscall Exit )' 'to standard error'; do
    grep -qF -- "$wanted" "$work/stderr" || { echo "headless_streams: standard error lacks: $wanted"; exit 1; }
done
"$zorvan" --headless --no-audio --log "$work/no/such/folder/log.txt" "$program" >"$work/stdout" 2>"$work/stderr"
status=$?
[ "$status" -eq 125 ] || { echo "headless_streams: an unwritable --log gave status $status"; exit 1; }
grep -qF "cannot write the log file '$work/no/such/folder/log.txt'" "$work/stderr" ||
    { echo "headless_streams: no message for an unwritable --log"; cat "$work/stderr"; exit 1; }
[ ! -s "$work/stdout" ] || { echo "headless_streams: standard output is not empty"; exit 1; }
