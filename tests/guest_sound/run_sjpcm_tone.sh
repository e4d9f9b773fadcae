#!/bin/sh
# Plays the SjPCM tone program headless into SDL's disk audio driver, then
# checks its exit status, the SjPCM log lines in their order, and the tone in
# the file; then runs it again with --no-audio, which must open no device.
#   run_sjpcm_tone.sh ZORVAN PROGRAM.elf TONE_CHECK FOLDER
zorvan=$1 program=$2 tone_check=$3 folder=$4
output="$folder/sjpcm_tone.log"
sound="$folder/sjpcm_tone.raw"
config_home=$(mktemp -d)
trap 'rm -rf "$config_home"' EXIT
rm -f "$sound"
export XDG_CONFIG_HOME="$config_home" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$sound"
unset ZORVAN_NO_AUDIO
"$zorvan" --headless --max-instructions 400000000 "$program" >"$output" 2>&1
status=$?
grep -v 'SjPCM_Enqueue' "$output"
if [ "$status" -ne 0 ]; then
    echo "run_sjpcm_tone: exit status $status"
    exit 1
fi
# Each line first comes in this order: the program asks for room before it
# enqueues, and how much is held once every block is in; Quit comes last.
grep -o '\[RPC:sjpcm\] [A-Za-z_]*([^)]*)' "$output" | sed 's/(left=0x[0-9A-F]*, right=0x[0-9A-F]*,/(/' |
    awk '!seen[$0]++' >"$folder/sjpcm_order.txt"
cat >"$folder/sjpcm_wanted.txt" <<'LINES'
[RPC:sjpcm] SjPCM_Init(0)
[RPC:sjpcm] SjPCM_Play()
[RPC:sjpcm] SjPCM_Setvol(0x00003FFF)
[RPC:sjpcm] SjPCM_Available()
[RPC:sjpcm] SjPCM_Enqueue( size=2400, wait=0)
[RPC:sjpcm] SjPCM_Buffered()
[RPC:sjpcm] SjPCM_Quit()
LINES
if [ "$(grep -o '\[RPC:sjpcm\] SjPCM_[A-Za-z]*' "$output" | tail -n 1)" != "[RPC:sjpcm] SjPCM_Quit" ]; then
    echo "run_sjpcm_tone: SjPCM_Quit is not the last call"
    exit 1
fi
if ! diff "$folder/sjpcm_wanted.txt" "$folder/sjpcm_order.txt"; then
    echo "run_sjpcm_tone: the SjPCM lines are not the ones wanted, in order"
    exit 1
fi
ls -l "$sound"
"$tone_check" "$sound" 440 || exit 1

rm -f "$sound"
"$zorvan" --headless --no-audio --max-instructions 400000000 "$program" >"$output" 2>&1 || {
    echo "run_sjpcm_tone: with --no-audio, exit status $?"
    exit 1
}
if ! grep -qF '[RPC:sjpcm] audio is off: the stream runs silently' "$output" || [ -e "$sound" ]; then
    echo "run_sjpcm_tone: --no-audio still opened the audio device"
    exit 1
fi
