#!/bin/sh
# The video window repainted while the program is paused, on a private X
# server: the demo runs, F7 pauses it, another window covers the video window
# and goes; the video window must show the same picture again, not what
# covered it.
#   run_gs_repaint_while_paused.sh ZORVAN PROGRAM.elf
set -u
zorvan=$(realpath "$1") program=$(realpath "$2")
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test gs_repaint_while_paused

# A private copy of the application keeps its log (written beside it) to this
# test; the program reads its files from the real host folder.
private_application_copy
export XDG_STATE_HOME="$work/state"
logged() { cat "$work/bin/output.txt" "$work/state/zorvan/"* 2>/dev/null | grep -qxF -- "$1"; }

video="Taverel OpenGL Plugin"
viewable() {
    id=$(window_id "$1")
    [ -n "$id" ] && xwininfo -id "$id" 2>/dev/null | grep -q "Map State: IsViewable"
}
shown() { python3 "$(dirname "$0")/screen_region.py" $region; }
shows() { [ "$(shown)" = "$1" ]; }
shows_other() { [ "$(shown)" != "$1" ]; }

start_private_display gs_repaint_while_paused
"$work/bin/zorvan" "$program" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
wait_for 200 viewable "$video" || fail "the program's video window did not open"
# A few frames drawn (one sound block each), then F7 in the video window.
enqueued() { cat "$work/bin/output.txt" "$work/state/zorvan/"* 2>/dev/null | grep -qF "SjPCM_Enqueue("; }
wait_for 200 enqueued || fail "the demo did not reach its frames"
sleep 1
keys_to "$video" F7
wait_for 100 logged "Pause" || fail "F7 did not pause the program"

window=$(window_id "$video")
xdotool windowraise "$window"
geometry=$(xwininfo -id "$window")
x=$(echo "$geometry" | awk '/Absolute upper-left X:/ {print $4}')
y=$(echo "$geometry" | awk '/Absolute upper-left Y:/ {print $4}')
width=$(echo "$geometry" | awk '/Width:/ {print $2}')
height=$(echo "$geometry" | awk '/Height:/ {print $2}')
region="$x $y $width $height"
# Paused, the picture stays: the same twice, a moment apart.
stable() {
    first=$(shown)
    sleep 0.3
    [ "$(shown)" = "$first" ]
}
wait_for 50 stable || fail "the picture did not settle after F7"
paused_picture=$(shown)

# Another window over the middle of the video window, then away.
xmessage -geometry "$((width / 2))x$((height / 2))+$((x + width / 4))+$((y + height / 4))" \
    "covering the video window" &
cover_pid=$!
wait_for 100 shows_other "$paused_picture" || fail "the covering window did not show over the video window"
kill "$cover_pid"
wait "$cover_pid" 2>/dev/null
cover_pid=""
wait_for 100 shows "$paused_picture" || fail "the video window was not repainted while paused"
logged "...Stop Interpreter" && fail "the program stopped instead of staying paused"

signal_quit TERM

if [ "$failures" -ne 0 ]; then
    echo "--- standard error"; grep -v "dconf\|ALSA\|^$" "$work/err"
    exit 1
fi
echo "gs_repaint_while_paused: the uncovered video window shows the paused picture again"
