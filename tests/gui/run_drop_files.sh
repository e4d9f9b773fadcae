#!/bin/sh
# Files dropped on the main window from outside, through the X drag-and-drop
# protocol as a file manager sends it: a program runs (its name in the
# title, its Exit in the log), a disc image goes in the drive and the program
# starts again to find it, both join the recent files, and a text file is
# refused with the dialog a chosen one gets.
#   run_drop_files.sh ZORVAN XDND_DROP PROGRAM.elf
set -u
zorvan=$1 drop=$2 program=$3
name=$(basename "$program")
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test drop_files
has_window() { xwininfo -root -tree | grep -qF "\"$1\""; }
lines_in() { [ -f "$1" ] && [ "$(grep -cxF -- "$2" "$1")" -ge "$3" ]; }
drop_on_main_window() {
    "$drop" "$(xdotool search --name "^Zorvan 0\.07\.0" | head -n 1)" "file://$1" || fail "the drop of $1 was not taken"
}

start_private_display drop_files
mkdir "$work/disc" "$work/my folder"
printf 'on the disc\n' >"$work/disc/README.TXT"
genisoimage -quiet -o "$work/my folder/disc.iso" "$work/disc" || fail "cannot make a disc image"
# A space in the folder: the dropped URI carries it escaped.
cp "$program" "$work/my folder/$name"
printf 'This is a text file.\n' >"$work/notes.elf"
log="$work/run.log"
ended="Program ended: Exit(0)"

"$zorvan" --log "$log" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
wait_for 200 has_window "Zorvan 0.07.0" || fail "no main window"
drop_on_main_window "$work/my%20folder/$name"
wait_for 200 has_window "Zorvan 0.07.0 - $name" || fail "the dropped program did not start"
wait_for 200 lines_in "$log" "$ended" 1 || fail "the dropped program did not reach its Exit"

drop_on_main_window "$work/my%20folder/disc.iso"
wait_for 200 lines_in "$log" "Emu:Disc image $work/my folder/disc.iso in the drive" 1 || fail "the disc image is not in the drive"
wait_for 200 lines_in "$log" "$ended" 2 || fail "the program did not start again with the disc"
for file in "$work/my folder/$name" "$work/my folder/disc.iso"; do
    grep -qF "$file" "$work/config/zorvan/Zorvan.ini" 2>/dev/null || fail "$file is not among the recent files"
done

drop_on_main_window "$work/notes.elf"
wait_for 200 has_window "Program refused" || fail "a dropped text file was not refused"
alive "$zorvan_pid" || fail "the application ended"

kill -s TERM "$zorvan_pid"
wait_for 100 quit || fail "SIGTERM did not quit the application"
wait "$zorvan_pid"
zorvan_pid=""

if [ "$failures" -ne 0 ]; then
    echo "--- standard output"; cat "$work/out"
    echo "--- standard error"; cat "$work/err"
    echo "--- log"; cat "$log"
    exit 1
fi
echo "drop_files: a dropped program ran, a dropped disc went in the drive, a text file was refused"
