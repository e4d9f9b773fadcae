/* Console programs load at 1 MiB of main RAM; the emulator sets sp and gp. */
ENTRY(_start)
SECTIONS
{
  . = 0x00100000;
  .text : { KEEP(*(.text.start)) *(.text .text.*) }
  .rodata : { *(.rodata .rodata.*) }
  .data : ALIGN(16) { *(.data .data.*) *(.sdata .sdata.*) *(.lit4) *(.lit8) }
  . = ALIGN(16);
  __bss_start = .;
  .bss : { *(.sbss .sbss.*) *(.scommon) *(.bss .bss.*) *(COMMON) }
  . = ALIGN(16);
  _end = .;
  /DISCARD/ : { *(.comment) *(.pdr) *(.gnu.attributes) *(.note*) *(.mdebug*) }
}
