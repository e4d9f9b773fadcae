#!/bin/sh
# --audio-out in the window, on a private X server: Moxtide's tune goes to the
# WAV file while it runs, and SIGTERM (which quits as File > Quit does) leaves
# the file whole; a file that cannot be written refuses the start (status 2)
# before any window opens.
#   run_audio_out.sh ZORVAN MOXTIDE.elf WAV_CHECK
set -u
zorvan=$1 moxtide=$2 wav_check=$3
. "$(dirname "$0")/gui_test_lib.sh"
begin_window_test audio_out
# The first failure ends this test, with what the program printed.
fail() {
    echo "audio_out: $*"
    echo "--- standard output"; cat "$work/out"
    echo "--- standard error"; cat "$work/err"
    exit 1
}
grown() { [ "$(stat -c %s "$work/sound.wav" 2>/dev/null || echo 0)" -gt 44 ]; }

start_private_display audio_out
export ZORVAN_NO_AUDIO=1
: >"$work/out"
: >"$work/err"

"$zorvan" --audio-out "$work/no/such/folder.wav" "$moxtide" >"$work/out" 2>"$work/err"
status=$?
[ "$status" -eq 2 ] || fail "an unwritable file: exit status $status, wanted 2"
grep -qF "zorvan: cannot write the sound file '$work/no/such/folder.wav'" "$work/err" ||
    fail "an unwritable file: no message saying so"

# A name relative to where zorvan is started.
(cd "$work" && exec "$zorvan" --audio-out sound.wav "$moxtide") >"$work/out" 2>"$work/err" &
zorvan_pid=$!
wait_for 300 grown || fail "the sound file did not grow while Moxtide ran"
signal_quit TERM
"$wav_check" --any "$work/sound.wav" || fail "the file left by the window"
