#!/bin/sh
# The video window's close box and Alt+F4, on a private X server with a window
# manager: closing it stops the program as Escape does (running or paused),
# the video window goes and the main window stays. A program loaded again
# shows the video window, whose hot keys (F7 Pause, F6 Run) still work; then
# SIGTERM quits (status 0).
#   run_gs_window_close.sh ZORVAN PROGRAM.elf
set -u
zorvan=$(realpath "$1") program=$(realpath "$2")
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test gs_window_close
command -v openbox >/dev/null || { echo "gs_window_close: openbox is missing (scripts/setup.sh installs it)"; exit 1; }

# A private copy of the application keeps its log (written beside it) to this
# test; the program reads its files from the real host folder.
private_application_copy
export XDG_STATE_HOME="$work/state" XDG_DATA_HOME="$work/data"
log_lines() { cat "$work/bin/output.txt" "$work/state/zorvan/"* 2>/dev/null | grep -cxF -- "$1"; }
more_lines() { [ "$(log_lines "$1")" -gt "$2" ]; }

video="Taverel OpenGL Plugin"
viewable() {
    id=$(window_id "$1")
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"
}
hidden() { ! viewable "$1"; }
# The close box sits at the top right of the frame the window manager puts
# around the window.
click_close_box() {
    frame=$(xwininfo -tree -id "$(window_id "$video")" 2>/dev/null | awk '/Parent window id:/ {print $4}')
    geometry=$(xwininfo -id "$frame" 2>/dev/null)
    x=$(echo "$geometry" | awk '/Absolute upper-left X:/ {print $4}')
    y=$(echo "$geometry" | awk '/Absolute upper-left Y:/ {print $4}')
    width=$(echo "$geometry" | awk '/Width:/ {print $2}')
    xdotool mousemove $((x + width - 8)) $((y + 10)) click 1
}
alt_f4() { keys_to "$video" alt+F4; }

start_private_display gs_window_close
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!

"$work/bin/zorvan" "$program" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
wait_for 200 viewable "$video" || fail "the program's video window did not open"

first=yes
# how the window is closed | whether the program is paused first
while IFS='|' read -r close paused; do
    stops=$(log_lines "...Stop Interpreter")
    if [ "$first" != yes ]; then
        open_menu_item 0 2 "Select a file"
        choose_file "Select a file" "$program" || fail "$close: File > Load Elf did not take the program"
        wait_for 200 viewable "$video" || fail "$close: the video window did not come back"
    fi
    first=no
    if [ "$paused" = paused ]; then
        pauses=$(log_lines "Pause")
        keys_to "$video" F7
        wait_for 100 more_lines "Pause" "$pauses" || fail "$close: F7 in the video window did not pause"
    fi
    $close
    wait_for 100 more_lines "...Stop Interpreter" "$stops" || fail "$close, $paused: the program did not stop"
    wait_for 100 hidden "$video" || fail "$close, $paused: the video window is still shown"
    viewable "Zorvan 0.07.0" || fail "$close, $paused: the main window is gone"
    alive "$zorvan_pid" || fail "$close, $paused: the application ended"
done <<'TABLE'
click_close_box|running
alt_f4|running
click_close_box|paused
TABLE

# Loaded again, the video window takes the hot keys.
open_menu_item 0 2 "Select a file"
choose_file "Select a file" "$program" || fail "File > Load Elf did not take the program again"
wait_for 200 viewable "$video" || fail "the video window did not come back"
for key_line in "F7 Pause" "F6 Run"; do
    set -- $key_line
    before=$(log_lines "$2")
    keys_to "$video" "$1"
    wait_for 100 more_lines "$2" "$before" || fail "$1 in the video window did not log \"$2\" after the closes"
done

signal_quit TERM

if [ "$failures" -ne 0 ]; then
    echo "--- log"; cat "$work/bin/output.txt" "$work/state/zorvan/"* 2>/dev/null | grep -v "SjPCM\|^$" | tail -n 40
    echo "--- standard error"; grep -v "dconf\|ALSA\|^$" "$work/err"
    exit 1
fi
echo "gs_window_close: the close box and Alt+F4 stop the program and hide the video window; its keys work after"
