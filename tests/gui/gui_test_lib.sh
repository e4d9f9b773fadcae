# Shared by the window tests: sourced first, then begin_window_test NAME.

# The common start of a window test: a private folder ($work), fail() that
# counts failures under the test's name, quit(), and a cleanup at exit that
# kills the program ($zorvan_pid), the helper processes a test started (a
# window manager, a covering window, the session bus) and the X server, and
# removes the folder.
begin_window_test() {
    test_name=$1
    work=$(mktemp -d)
    xvfb_pid="" zorvan_pid="" wm_pid="" cover_pid="" bus_pid=""
    failures=0
    trap end_window_test EXIT
}

end_window_test() {
    [ -n "$zorvan_pid" ] && kill -s KILL "$zorvan_pid" 2>/dev/null
    for pid in $wm_pid $cover_pid $bus_pid $xvfb_pid; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}

fail() {
    echo "$test_name: $*"
    failures=$((failures + 1))
}

quit() { ! alive "$zorvan_pid"; }

# Ends the program with a signal (TERM, INT), as kill or Ctrl-C in its
# terminal would: the window quits as File > Quit does, with status 0.
signal_quit() {
    kill -s "$1" "$zorvan_pid"
    wait_for 100 quit || fail "SIG$1 did not quit the application"
    wait "$zorvan_pid"
    status=$?
    zorvan_pid=""
    [ "$status" -eq 0 ] || fail "exit status $status after SIG$1"
}

# A private copy of the application in $work/bin, beside links to its plugins
# and host folder: what it writes beside itself stays with the test.
private_application_copy() {
    bin="$(dirname "$zorvan")"
    mkdir -p "$work/bin"
    cp "$zorvan" "$work/bin/zorvan"
    cp "$bin/zorvan.ini" "$work/bin/"
    ln -s "$bin/plugins" "$work/bin/plugins"
    ln -s "$bin/host" "$work/bin/host"
}

# Whether the process runs (a process that ended but is not yet reaped
# still answers kill -0).
alive() {
    [ -r "/proc/$1/stat" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$1/stat"
}

# Waits up to $1 tenths of a second for the command that follows to succeed.
wait_for() {
    tenths=$1
    shift
    while ! "$@"; do
        tenths=$((tenths - 1))
        [ "$tenths" -le 0 ] && return 1
        sleep 0.1
    done
}

# A private X server for this test (its pid in xvfb_pid), and the environment
# that points the program at it; $1 names the test in the failure message.
start_private_display() {
    # -noreset: the server must not reset when one program quits, or the next
    # one started may find no display.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    if ! wait_for 100 test -s "$work/display"; then
        cat "$work/xvfb.log"
        echo "$1: Xvfb did not start"
        exit 1
    fi
    export DISPLAY=":$(head -n 1 "$work/display")"
    export NO_AT_BRIDGE=1 GDK_BACKEND=x11 XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
}

# A private session bus carrying the accessibility interface, so that
# zorvan_window.py (beside this file) can read and drive the windows of the
# programs started after it; its pid in bus_pid, for the cleanup to kill.
# Call after start_private_display, which turns the toolkit's bridge off.
start_accessibility_bus() {
    set -- $(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS=$1
    bus_pid=$2
    unset NO_AT_BRIDGE
    window="/usr/bin/python3 $(dirname "$0")/zorvan_window.py"
}

# Windows are found by a part of their title (an extended regular
# expression), so a title that also names the running program still matches.
# xwininfo reads every title; xdotool's search misses the video window's.
window_id() {
    xwininfo -root -tree | grep -E "^ *0x[0-9a-f]+ \"[^\"]*($1)[^\"]*\":" | head -n 1 | awk '{print $1}'
}
has_window() { [ -n "$(window_id "$1")" ]; }
no_window() { ! has_window "$1"; }

# Keys go to whichever window has the focus, as a user's would: $1 finds the
# window (as has_window does), the rest are the keys.
keys_to() {
    keys_window=$(window_id "$1")
    [ -n "$keys_window" ] || return 1
    xdotool windowfocus --sync "$keys_window"
    shift
    xdotool key --delay 100 "$@"
}
# Opens the item of the main window's menus: $1 menus right of File, $2 items
# down. With $3, the title of the window the item opens: a busy application
# (a loaded machine, the sanitizer build) can let the keys go by before its
# menu is up, so the menus are closed and the item tried again, three times.
open_menu_item() {
    rights=$1 downs=$2
    keys=F10
    while [ "$rights" -gt 0 ]; do keys="$keys Right"; rights=$((rights - 1)); done
    while [ "$downs" -gt 0 ]; do keys="$keys Down"; downs=$((downs - 1)); done
    for try in 1 2 3; do
        # shellcheck disable=SC2086
        keys_to "Zorvan 0.07.0" $keys Return
        [ $# -lt 3 ] && return 0
        wait_for 100 has_window "$3" && return 0
        keys_to "Zorvan 0.07.0" Escape Escape Escape
    done
    return 1
}
# A GTK file chooser: the typed location, then Open. While the name is
# offered for completion the first Return can go to the completion list.
choose_file() {
    wait_for 100 has_window "$1" || return 1
    keys_to "$1" ctrl+l
    xdotool type --delay 30 "$2"
    for try in 1 2 3; do
        xdotool key Return
        wait_for 20 no_window "$1" && return 0
    done
    return 1
}
