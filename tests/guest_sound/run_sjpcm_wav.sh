#!/bin/sh
# The sound capture: the tone program run headless with --audio-out on the
# recompiler and on the interpreter, without an audio device. Each file holds
# exactly the frames the program enqueued, and the two are byte for byte the
# same. A run stopped by its instruction budget still leaves a whole file; a
# file that cannot be written refuses the run. Moxtide, which never ends,
# stopped by SIGTERM, leaves a whole file too.
#   run_sjpcm_wav.sh ZORVAN PROGRAM.elf WAV_CHECK FOLDER MOXTIDE.elf
zorvan=$1 program=$2 wav_check=$3 folder=$4 moxtide=$5
config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
export XDG_CONFIG_HOME="$config_home" ZORVAN_NO_AUDIO=1
fail() {
    echo "run_sjpcm_wav: $*"
    exit 1
}
rm -f "$folder"/capture-*.wav

# A relative name is the caller's, not the program folder's.
(cd "$folder" && "$zorvan" --headless --audio-out capture-recompiler.wav "$program" >capture.log 2>&1) ||
    fail "recompiler run: exit status $?"
"$wav_check" "$folder/capture-recompiler.wav" || fail "the recompiler's file"
"$zorvan" --headless --interpreter --audio-out "$folder/capture-interpreter.wav" "$program" >"$folder/capture.log" 2>&1 ||
    fail "interpreter run: exit status $?"
"$wav_check" "$folder/capture-interpreter.wav" || fail "the interpreter's file"
cmp "$folder/capture-recompiler.wav" "$folder/capture-interpreter.wav" || fail "the two engines wrote different files"

# Stopped part-way through a whole run: the header matches what was written.
# Most of the instructions make the tone before the first block; the blocks
# then play while the program waits for vertical blanks, a wait the clock
# jumps over in a few instructions a frame: the last tenth of the
# instructions holds most of the sound.
whole=$(sed -n 's/^Stop at PC = 0x[0-9a-f]* after \([0-9]*\) instructions$/\1/p' "$folder/capture.log")
[ -n "$whole" ] || fail "no instruction count in the interpreter run's log"
"$zorvan" --headless --max-instructions $((whole * 9 / 10)) --audio-out "$folder/capture-stopped.wav" "$program" \
    >"$folder/capture.log" 2>&1
status=$?
[ "$status" -eq 124 ] || fail "a run out of budget: exit status $status, wanted 124"
"$wav_check" --prefix "$folder/capture-stopped.wav" || fail "the file of a run stopped part-way"

"$zorvan" --headless --audio-out "$folder/no/such/folder/capture.wav" "$program" >"$folder/capture.log" 2>&1
status=$?
[ "$status" -eq 125 ] || fail "an unwritable file: exit status $status, wanted 125"
grep -qF "zorvan: cannot write the sound file '$folder/no/such/folder/capture.wav': No such file or directory" \
    "$folder/capture.log" || fail "an unwritable file: no message saying so"
! grep -q 'SjPCM_Init' "$folder/capture.log" || fail "an unwritable file: the program ran anyway"

"$zorvan" --headless --audio-out "$folder/capture-signal.wav" "$moxtide" >"$folder/capture.log" 2>&1 &
pid=$!
for _ in $(seq 200); do
    [ "$(stat -c %s "$folder/capture-signal.wav" 2>/dev/null || echo 0)" -gt 44 ] && break
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid"
status=$?
[ "$status" -eq 143 ] || fail "SIGTERM: exit status $status, wanted 143"
"$wav_check" --any "$folder/capture-signal.wav" || fail "the file of a run ended by SIGTERM"
exit 0
