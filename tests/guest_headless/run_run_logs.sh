#!/bin/sh
# Each headless run keeps its own log in the state folder: two runs at the
# same time get two logs, each with its own lines once (a shared file mixed
# them), latest.log names one of them, old logs are pruned to the newest
# twenty besides the new one, and a run given --log FILE makes none.
#   run_run_logs.sh ZORVAN PROGRAM.elf
set -u
zorvan=$1 program=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
state="$work/state/zorvan"
failures=0
fail() {
    echo "run_logs: $*"
    failures=$((failures + 1))
}
run_logs() { ls "$state" | grep -c '^zorvan-.*\.log$'; }

"$zorvan" --headless --no-audio "$program" >/dev/null 2>"$work/err1" &
first=$!
"$zorvan" --headless --no-audio "$program" >/dev/null 2>"$work/err2" &
second=$!
wait "$first" || fail "first run: status $?"
wait "$second" || fail "second run: status $?"
for pid in "$first" "$second"; do
    log=$(ls "$state"/zorvan-*-"$pid".log 2>/dev/null)
    if [ -z "$log" ]; then
        fail "no log of run $pid in $state: $(ls "$state")"
        continue
    fi
    for line in "Zorvan - best psx2 emulator" "Interpreter Stop ( Syscall Exit )"; do
        [ "$(grep -cxF "$line" "$log")" -eq 1 ] || fail "$log does not hold \"$line\" exactly once"
    done
    tr -d '\000' <"$log" | cmp -s - "$log" || fail "$log holds NUL bytes"
done
case "$(readlink "$state/latest.log")" in
zorvan-*-"$first".log | zorvan-*-"$second".log) ;;
*) fail "latest.log names neither run: $(readlink "$state/latest.log")" ;;
esac

"$zorvan" --headless --no-audio --log "$work/mine.log" "$program" >/dev/null 2>&1 || fail "--log run: status $?"
grep -qxF "Interpreter Stop ( Syscall Exit )" "$work/mine.log" || fail "the --log file lacks the run's lines"
[ "$(run_logs)" -eq 2 ] || fail "a run given --log made a log of its own: $(ls "$state")"

i=10
while [ "$i" -lt 35 ]; do
    : >"$state/zorvan-20200101-0000$i-1.log"
    i=$((i + 1))
done
"$zorvan" --headless --no-audio "$program" >/dev/null 2>&1 || fail "pruning run: status $?"
[ "$(run_logs)" -eq 21 ] || fail "after pruning $(run_logs) logs are left, not 21"
[ -e "$state/zorvan-20200101-000034-1.log" ] || fail "pruning removed a newer log"
[ ! -e "$state/zorvan-20200101-000015-1.log" ] || fail "pruning kept an old log"

exit "$((failures != 0))"
