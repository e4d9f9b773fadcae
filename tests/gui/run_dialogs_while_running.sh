#!/bin/sh
# The plugins' settings dialogs while a program runs, on a private X server:
# each is answered from the keyboard, its window goes, and its setting is in
# its key file at once (not only when the application quits); a file chooser
# opened from a settings dialog closes and the dialog after it. Afterwards
# SIGTERM still quits the application (status 0).
#   run_dialogs_while_running.sh ZORVAN PROGRAM.elf
set -u
zorvan=$1 program=$2
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test dialogs_while_running
settings="$work/config/zorvan"
in_file() { grep -qxF -- "$2" "$settings/$1" 2>/dev/null; }

# What each dialog is answered with (the main window's menu item first).
gs_save() {
    open_menu_item 3 1 "Taverel Configuration" || return 1
    # Wireframe on, then from its box backwards past the four fields above
    # it and round to the first of Save, Cancel, Default.
    keys_to "Taverel Configuration" alt+w shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
}
input_ok() {
    open_menu_item 3 2 "Tessel Pad Plugin" || return 1
    keys_to "Tessel Pad Plugin" alt+o
}
load_iso() {
    open_menu_item 0 1 "Choose a disc image" || return 1
    choose_file "Choose a disc image" "$work/discs/disc.iso"
}
sif_image() {
    open_menu_item 3 3 "Nimbrel Configuration" || return 1
    keys_to "Nimbrel Configuration" alt+c
    choose_file "Choose a disc image" "$work/discs/other.iso" || return 1
    wait_for 100 no_window "Choose a disc image" || return 1
    keys_to "Nimbrel Configuration" alt+o
}

start_private_display dialogs_while_running
# The images sit in a folder of their own: the chooser lists and watches
# that folder only, not the program's output growing beside them.
mkdir -p "$work/discs"
printf 'not a disc, only a name to choose\n' >"$work/discs/disc.iso"
cp "$work/discs/disc.iso" "$work/discs/other.iso"
# The choosers' recent files stay with the test.
export XDG_DATA_HOME="$work/data"

"$zorvan" "$program" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
wait_for 200 has_window "Taverel OpenGL Plugin" || fail "the program's video window did not open"

# action | dialog's title | key file | line it must hold
while IFS='|' read -r action title file line; do
    rm -f "$settings/$file"
    $action || fail "$action: could not answer \"$title\""
    wait_for 100 no_window "$title" || fail "$action: \"$title\" is still open"
    wait_for 100 in_file "$file" "$line" || fail "$action: $file does not hold $line while the program runs"
    alive "$zorvan_pid" || fail "$action: the application ended"
done <<TABLE
gs_save|Taverel Configuration|quillra.ini|wireframe=1
input_ok|Tessel Pad Plugin|Tessel.ini|Cross=88
load_iso|Choose a disc image|CDVDBin.ini|Image=$work/discs/disc.iso
sif_image|Nimbrel Configuration|CDVDBin.ini|Image=$work/discs/other.iso
TABLE

kill -s TERM "$zorvan_pid"
wait_for 100 quit || fail "SIGTERM did not quit the application after the dialogs"
wait "$zorvan_pid"
status=$?
zorvan_pid=""
[ "$status" -eq 0 ] || fail "exit status $status after SIGTERM"

if [ "$failures" -ne 0 ]; then
    echo "--- standard output"; cat "$work/out"
    echo "--- standard error"; cat "$work/err"
    exit 1
fi
echo "dialogs_while_running: every dialog wrote its setting while the program ran; SIGTERM quit"
