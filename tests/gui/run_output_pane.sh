#!/bin/sh
# The output pane read from outside (select all, copy, paste) while Moxtide
# runs and logs one SjPCM line a frame: identical lines in a row show as one
# line with their count, so only the program's own lines break a run; the
# counts add up to what the log file keeps, every line; after Clear (Ctrl+L)
# the pane does not fill with those lines again. F7 and F6 in the main
# window pause and resume the program (no frame is logged while paused).
#   run_output_pane.sh ZORVAN X_SELECTION_TEXT MOXTIDE.elf
set -u
zorvan=$1 selection_text=$2 program=$3
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test output_pane
has_window() { xwininfo -root -tree | grep -qF "\"$1\""; }
log="$work/run.log"
frame_line="SjPCM_Enqueue("
logged_frames() { grep -cF "$frame_line" "$log" 2>/dev/null || echo 0; }
frames_logged_at_least() { [ "$(logged_frames)" -ge "$1" ]; }
frames_still() {
    seen=$(logged_frames)
    sleep 0.5
    [ "$(logged_frames)" -eq "$seen" ]
}
keys_to_main_window() {
    xdotool windowfocus --sync "$(xdotool search --name "^Zorvan 0\.07\.0" | head -n 1)" && xdotool key "$@"
}

# Copies the whole pane (the click gives it the focus) into $1.
copy_pane() {
    window=$(xdotool search --name "^Zorvan 0\.07\.0" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool windowfocus --sync "$window" mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click 1
    xdotool key --delay 200 ctrl+a ctrl+c
    # The pane's lines without their time stamps.
    "$selection_text" | sed 's/^\[[0-9:]*\] //' >"$1" || fail "cannot read the pane"
}
# Lines of the frame message in the pane, and the other lines that are not blank.
frame_lines() { grep -cF "$frame_line" "$1"; }
other_lines() { grep -vF "$frame_line" "$1" | grep -c .; }
# The frames the pane accounts for: each line its count, one when it has none.
pane_frames() {
    sed -n '/SjPCM_Enqueue(/{s/.*(×\([0-9]*\))$/\1/p;t;s/.*/1/p;}' "$1" | awk '{ total += $1 } END { print total + 0 }'
}

start_private_display output_pane
"$zorvan" --no-audio --log "$log" "$program" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
wait_for 300 frames_logged_at_least 150 || fail "Moxtide did not log 150 frames"

before=$(logged_frames)
copy_pane "$work/pane"
after=$(logged_frames)
shown=$(frame_lines "$work/pane")
[ "$shown" -ge 1 ] || fail "no frame line in the pane"
[ "$shown" -le "$(($(other_lines "$work/pane") + 1))" ] ||
    fail "$shown frame lines in the pane, more than the runs the other lines break"
grep -q "(×[0-9]*)$" "$work/pane" || fail "no line shows a repeat count"
grep -qF "[STD_OUT] moxtide:" "$work/pane" || fail "the program's own lines are not in the pane"
counted=$(pane_frames "$work/pane")
[ "$counted" -ge "$before" ] && [ "$counted" -le "$after" ] ||
    fail "the pane counts $counted frames, the log kept $before to $after"

xdotool key ctrl+l
cleared=$(logged_frames)
wait_for 300 frames_logged_at_least $((cleared + 30)) || fail "Moxtide stopped logging frames"
copy_pane "$work/pane2"
shown=$(frame_lines "$work/pane2")
[ "$shown" -le "$(($(other_lines "$work/pane2") + 1))" ] ||
    fail "after Clear $shown frame lines refill the pane"
[ "$(pane_frames "$work/pane2")" -ge 30 ] || fail "after Clear the pane does not count the frames"
[ "$(logged_frames)" -ge "$((cleared + 30))" ] || fail "the log lost lines at Clear"

keys_to_main_window F7
wait_for 100 frames_still || fail "F7 did not pause the program"
paused=$(logged_frames)
sleep 1
[ "$(logged_frames)" -eq "$paused" ] || fail "the program ran on after F7"
keys_to_main_window F6
wait_for 300 frames_logged_at_least $((paused + 10)) || fail "F6 did not resume the program"

kill -s TERM "$zorvan_pid"
wait_for 100 quit || fail "SIGTERM did not quit the application"
wait "$zorvan_pid"
zorvan_pid=""

if [ "$failures" -ne 0 ]; then
    echo "--- pane"; cat "$work/pane"
    echo "--- pane after Clear"; cat "$work/pane2"
    echo "--- standard error"; cat "$work/err"
    exit 1
fi
echo "output_pane: repeated lines collapse with their count, the log keeps them all, Clear stays clear"
