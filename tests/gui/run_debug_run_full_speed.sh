#!/bin/sh
# The debug window's Run after a pause, on a private X server: with "Break at :"
# set to the program's entry, File > Load Elf starts a program of some millions
# of instructions and stops at once; Run must then take it to its Exit in
# seconds (a run that traces, one instruction per turn, would need most of an
# hour). The Opcodes box is left unticked, so nothing may be traced.
#   run_debug_run_full_speed.sh ZORVAN PROGRAM.elf
set -u
zorvan=$(realpath "$1") program=$(realpath "$2")
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test debug_run_full_speed

# The application writes its log beside itself: a copy of it in a private
# folder keeps that log to this test.
private_application_copy
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
logged() { cat "$work/bin/output.txt" "$work/state/zorvan/"* 2>/dev/null | grep -qF -- "$1"; }
entry=$(printf '%08x' "$(readelf -h "$program" | awk '/Entry point/ {print $4}')")

start_private_display debug_run_full_speed
"$work/bin/zorvan" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
wait_for 200 has_window "Zorvan 0.07.0" || fail "no main window"

open_menu_item 2 1 "Debug Window" || fail "Debug > Show opened no debug window"
keys_to "Debug Window" alt+b
xdotool type "0x$entry"
xdotool key Return
wait_for 100 logged "Emu:Breakpoint set at $entry" || fail "\"Break at :\" did not take 0x$entry"

open_menu_item 0 2 "Select a file"
choose_file "Select a file" "$program" || fail "File > Load Elf did not take $program"
wait_for 200 logged "Break at $entry" || fail "the program did not stop at its entry"

# From the entry back to Next, Pause, then Run.
keys_to "Debug Window" alt+b shift+Tab shift+Tab shift+Tab space
wait_for 300 logged "Interpreter Stop ( Syscall Exit )" ||
    fail "Run did not take the program to its Exit within 30 seconds"
alive "$zorvan_pid" || fail "the application ended"

signal_quit TERM

if [ "$failures" -ne 0 ]; then
    echo "--- log"; cat "$work/bin/output.txt" "$work/state/zorvan/"* 2>/dev/null | tail -n 40
    echo "--- standard output"; cat "$work/out"
    echo "--- standard error"; cat "$work/err"
    exit 1
fi
echo "debug_run_full_speed: stopped at the entry, Run reached the program's Exit"
