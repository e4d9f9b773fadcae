#!/bin/sh
# The windowed program on a private X server: starts `zorvan PROGRAM.elf`,
# finds its two windows by title, checks the menus and the debug window's
# named widgets, stops the program at its entry through "Break at :", and
# sees it reach its Exit.
#   run_gui_test.sh ZORVAN PROGRAM.elf
set -u
zorvan=$1 program=$2
work=$(mktemp -d)
xvfb_pid="" zorvan_pid=""
cleanup() {
    [ -n "$zorvan_pid" ] && kill "$zorvan_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "gui test: $*"
    failures=$((failures + 1))
}

. "$(dirname "$0")/gui_test_lib.sh"
start_private_display "gui test"
entry=$(printf '%08x' "$(readelf -h "$program" | awk '/Entry point/ {print $4}')")
export ZORVAN_GUI_SELFTEST=1 ZORVAN_GUI_SELFTEST_HOLD="$work/release" ZORVAN_GUI_SELFTEST_BREAK="0x$entry"

"$zorvan" "$program" >"$work/out" 2>"$work/err" &
zorvan_pid=$!
finished() {
    grep -q "selftest: guest exit\|selftest: timed out\|selftest: paused without\|selftest: fatal" "$work/out" ||
        ! alive "$zorvan_pid"
}
quit() { ! alive "$zorvan_pid"; }
wait_for 250 finished || fail "the program did not finish in time"

windows=$(xwininfo -root -tree)
# The main window and the output window name the program after their own titles.
name=$(basename "$program")
for title in "Zorvan 0.07.0 - $name" "Taverel OpenGL Plugin - $name" "Debug Window"; do
    echo "$windows" | grep -qF "\"$title\"" || fail "no window titled \"$title\" on the display"
done
touch "$work/release"
wait_for 100 quit || fail "the program did not quit"
wait "$zorvan_pid"
status=$?
zorvan_pid=""
[ "$status" -eq 0 ] || fail "exit status $status"

# Lines the self-check must have printed, each whole.
expect() {
    grep -qxF -- "$1" "$work/out" || fail "missing line: $1"
}
expect "selftest: window \"Zorvan 0.07.0 - $name\" size 500x400"
expect 'selftest: window "Debug Window" size 800x600'
expect 'selftest: menu "File": "Load ISO" "Load Elf" "Exit" "Recent Files"'
expect 'selftest: menu "Emulation": "Run" "Pause" "Clear Output" "Reset"'
expect 'selftest: menu "Debug": "Show" "View Output file"'
expect 'selftest: menu "Config": "GS" "Input" "SIF"'
expect 'selftest: menu "?": "About..."'
for page in GPR FPR1 CPR0 CP1; do
    expect "selftest: notebook notebookRegisters page \"$page\""
done
while IFS= read -r widget; do
    expect "selftest: widget $widget"
done <<'WIDGETS'
Dbg_Window found text="Debug Window"
TitleCPU found text="CPU"
notebookRegisters found
tableGPR found
label_r0 found text="r0  "
val_r0 found text="0000000000000000"
label_s8 found text="s8  "
label_lo found text="lo  "
val_lo found text="0000000000000000"
tableFPR1 found
label_fp00 found text="fp00  "
val_fp31 found text="0.0"
tableCPR0 found
label_cpr0_00 found text="index"
label_cpr0_12 found text="status"
label_cpr0_31 found text="desave"
val_cpr0_31 found text="00000000"
tableCP1 found
label_CP1_00 found text="FIR"
label_CP1_24 found text="ni"
label_CP1_25 found text="FCCR "
label_CP1_31 found text="FCSR"
val_CP1_31 found text="00000000"
tableRegistersAdditional found
val_PC found text="00000000"
val_InstrNumber found text="0000000000000"
labelRegNI found text="ni"
vboxOpcodes found
scrolledwindowOpcodes found
textviewOpcodes found
buttonOpcodesRun found text="Run"
buttonOpcodesPause found text="Pause"
buttonOpcodesNext found text="Next"
hboxBreakpoint found
entryBreakPointValue found
vbox_DmaBios found
scrolledwindowDMA found
textviewDMA found
scrolledwindowBIOS found
textviewBIOS found
frameConfig found text="Config"
checkbuttonRegisters found text="Registers" active=0
checkbuttonOpcodes found text="Opcodes" active=0
checkbuttonDma found text="DMA Transfert" active=0
checkbuttonBIOS found text="BIOS/Syscall" active=0
WIDGETS
grep -q "selftest: widget .* not-found" "$work/out" && fail "a named widget cannot be found by its name"
expect "emu: Start Interpreter...."
expect "selftest: paused at $entry val_PC=\"$entry\" instructions 0"
grep -q "^selftest: guest exit 0 after [0-9]* instructions$" "$work/out" || fail "the program did not reach its Exit"
expect "selftest: quitting"

if [ "$failures" -ne 0 ]; then
    echo "--- standard output"
    cat "$work/out"
    echo "--- standard error"
    cat "$work/err"
    exit 1
fi
echo "gui test: both windows, menus and widgets found; the program reached its Exit"
