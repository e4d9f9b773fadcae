#!/bin/sh
# Files that are not a runnable program are refused before the machine starts:
# one line on standard error naming the file and what is wrong, exit status
# 126, nothing on standard output, no log line of a start.
#   run_bad_programs.sh ZORVAN GOOD_PROGRAM.elf
# The bad files are made here from a text, a PNG signature and GOOD_PROGRAM.
zorvan=$1 good=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work"
cd "$work" || exit 1

# Writes the bytes given as printf escapes at OFFSET of FILE.
patch_bytes() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null; }

printf 'This is a text file.\n' >text.elf
printf '\211PNG\r\n\032\n\0\0\0\rIHDR\0\0\0\1\0\0\0\1\10\6\0\0\0' >picture.elf
: >empty.elf
head -c 60 "$good" >cut_in_headers.elf
head -c 4096 "$good" >cut_in_segment.elf
cp "$good" no_segment.elf && patch_bytes no_segment.elf 44 '\0\0'
cp "$good" wide.elf && patch_bytes wide.elf 4 '\2'
cp "$good" big_endian.elf && patch_bytes big_endian.elf 5 '\2'
cp "$good" other_machine.elf && patch_bytes other_machine.elf 18 '\3'
cp "$good" small_entries.elf && patch_bytes small_entries.elf 42 '\20'

failed=0
while IFS='|' read -r file reason; do
    "$zorvan" --headless --no-audio --log log.txt "$file" >stdout 2>stderr
    status=$?
    expected="zorvan: $file: $reason"
    if [ "$status" -ne 126 ]; then
        echo "bad_programs: $file gave exit status $status, expected 126"; failed=1
    fi
    if [ "$(cat stderr)" != "$expected" ]; then
        echo "bad_programs: $file: standard error is not '$expected':"; cat stderr; failed=1
    fi
    if [ -s stdout ] || [ -e log.txt ]; then
        echo "bad_programs: $file: the run went further than the check"; cat stdout log.txt 2>/dev/null; failed=1
    fi
    rm -f log.txt
done <<'TABLE'
text.elf|not an ELF file
picture.elf|not an ELF file
empty.elf|not an ELF file
cut_in_headers.elf|the program headers lie past the end of the file
cut_in_segment.elf|a segment lies past the end of the file
no_segment.elf|no loadable segment
wide.elf|not a 32-bit ELF file
big_endian.elf|not a little-endian ELF file
other_machine.elf|not a MIPS program
small_entries.elf|program headers of an unknown size
missing.elf|No such file or directory
TABLE

# The unchanged program still runs (it never ends: a small budget stops it).
"$zorvan" --headless --no-audio --log log.txt --max-instructions 1000000 "$good" >stdout 2>stderr
status=$?
[ "$status" -eq 124 ] || { echo "bad_programs: the good program gave exit status $status, expected 124"; cat stderr; failed=1; }
exit $failed
