#!/bin/sh
# The window with a program that cannot run, on a private X server: for a
# text file and a missing file, a dialog says what is wrong and the main
# window stays open; then SIGTERM, or SIGINT, quits the application as
# File > Quit does (status 0). The dialog names the file, read through the
# accessibility interface.
#   run_refused_and_signals.sh ZORVAN
set -u
zorvan=$1
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test refused_and_signals
has_window() { xwininfo -root -tree | grep -qF "\"$1\""; }

start_private_display refused_and_signals
start_accessibility_bus
printf 'This is a text file.\n' >"$work/text.elf"

while read -r file signal; do
    "$zorvan" "$work/$file" >"$work/out" 2>"$work/err" &
    zorvan_pid=$!
    wait_for 200 has_window "Program refused" || fail "$file: no dialog titled \"Program refused\""
    # A message dialog goes by its kind on the accessibility bus, not its title.
    $window "$zorvan_pid" labels Error >"$work/labels" 2>&1
    grep -qxF "Cannot run $work/$file" "$work/labels" || fail "$file: the dialog does not name the file: $(cat "$work/labels")"
    sleep 1
    alive "$zorvan_pid" || fail "$file: the application ended"
    has_window "Zorvan 0.07.0" || fail "$file: the main window is gone"
    kill -s "$signal" "$zorvan_pid"
    wait_for 100 quit || fail "$file: SIG$signal did not quit the application"
    wait "$zorvan_pid"
    status=$?
    zorvan_pid=""
    [ "$status" -eq 0 ] || fail "$file: exit status $status after SIG$signal"
done <<'TABLE'
text.elf TERM
missing.elf INT
TABLE

if [ "$failures" -ne 0 ]; then
    echo "--- standard output"; cat "$work/out"
    echo "--- standard error"; cat "$work/err"
    exit 1
fi
