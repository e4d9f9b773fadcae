#!/bin/sh
# What a user of the window expects, driven from outside on a private X
# server: the program's name in both window titles, a log of the run's own
# under the state folder (latest.log) that ends with the Exit status, Ctrl+R
# (Emulation > Reset) running the program again, and the program kept in the
# recent files; then, in a second session with --log FILE and no program,
# File > Recent Files run from the keyboard starts it again, logging to FILE;
# a listed file that has gone is greyed, so the keyboard passes over it.
#   run_window_features.sh ZORVAN PROGRAM.elf
set -u
zorvan=$1 program=$2
name=$(basename "$program")
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test window_features
has_window() { xwininfo -root -tree | grep -qF "\"$1\""; }
# Whether file $1 holds line $2 at least $3 times.
lines_in() { [ -f "$1" ] && [ "$(grep -cxF -- "$2" "$1")" -ge "$3" ]; }
main_window() { xdotool search --name "^Zorvan 0\.07\.0" | head -n 1; }
# Keys for the main window: the output window takes the focus when it opens.
keys_to_main_window() {
    xdotool windowfocus --sync "$(main_window)" && xdotool key --delay 300 "$@"
}
stop_zorvan() {
    kill -s TERM "$zorvan_pid"
    wait_for 100 quit || fail "$1: SIGTERM did not quit the application"
    wait "$zorvan_pid"
    zorvan_pid=""
}

start_private_display window_features
ended="Program ended: Exit(0)"
state="$work/state/zorvan"
touch "$work/started"

"$zorvan" "$program" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
for title in "Zorvan 0.07.0 - $name" "Taverel OpenGL Plugin - $name"; do
    wait_for 200 has_window "$title" || fail "no window titled \"$title\""
done
wait_for 200 lines_in "$state/latest.log" "$ended" 1 || fail "the run's log never says \"$ended\""
case "$(readlink "$state/latest.log")" in
zorvan-*-"$zorvan_pid".log) ;;
*) fail "latest.log does not point at this run's log: $(readlink "$state/latest.log")" ;;
esac
bin=$(dirname "$zorvan")
[ -e "$bin/output.txt" ] && [ "$bin/output.txt" -nt "$work/started" ] && fail "the run wrote the shared $bin/output.txt"

keys_to_main_window ctrl+r || fail "cannot give the main window the keyboard"
wait_for 200 lines_in "$state/latest.log" "$ended" 2 || fail "Ctrl+R did not run the program again"
grep -qF "$program" "$work/config/zorvan/Zorvan.ini" 2>/dev/null || fail "the program is not among the recent files"
stop_zorvan "first session"

# Another session listed a file since deleted, newer than the program.
printf '[Recent]\nFiles=%s;%s;\n' "$work/gone.elf" "$program" >"$work/config/zorvan/Zorvan.ini"
"$zorvan" --log "$work/mine.log" >"$work/out2" 2>"$work/err2" &
zorvan_pid=$!
wait_for 200 has_window "Zorvan 0.07.0" || fail "second session: no main window"
# F10 opens File; Up wraps to its last item, Recent Files; Right opens it on
# the newest file that is there.
keys_to_main_window F10 Up Right Return || fail "cannot give the main window the keyboard"
wait_for 200 has_window "Zorvan 0.07.0 - $name" || fail "File > Recent Files did not start $name"
wait_for 200 lines_in "$work/mine.log" "$ended" 1 || fail "the --log file never says \"$ended\""
[ "$(ls "$state" | grep -c '^zorvan-.*\.log$')" -eq 1 ] || fail "with --log a run still made a log of its own: $(ls "$state")"
stop_zorvan "second session"

if [ "$failures" -ne 0 ]; then
    for file in out err out2 err2; do
        echo "--- $file"
        cat "$work/$file"
    done
    echo "--- run log"
    cat "$state/latest.log"
    exit 1
fi
echo "window_features: titles, the run's log, Exit status, Ctrl+R, recent files and --log all seen from outside"
