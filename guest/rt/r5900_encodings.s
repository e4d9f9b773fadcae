# Assembler macros giving the console's encoding where Debian's assembler differs.
#
# Debian's assembler puts the operand of "sqrt.s fd,fs" in the fs field; the
# console's SQRT.S reads ft (fs is ignored), so the plain instruction would
# take the root of whatever fd's neighbour in fs held. Passed ahead of every
# guest source (-Wa), this macro replaces the instruction for compiled and
# hand-written code alike and emits the word the console decodes. Every other
# COP1 and MMI form the compiler or our sources use is encoded the console's way.
.macro sqrt.s fd:req, fs:req
  .set zorvan_sqrt_fd, -1
  .set zorvan_sqrt_fs, -1
  .irp n,0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29,30,31
    .ifc \fd,$f\n
      .set zorvan_sqrt_fd, \n
    .endif
    .ifc \fs,$f\n
      .set zorvan_sqrt_fs, \n
    .endif
  .endr
  .if (zorvan_sqrt_fd < 0) || (zorvan_sqrt_fs < 0)
    .error "sqrt.s takes two registers $f0-$f31"
  .endif
  # COP1 S format, funct 0x04: the operand in ft (bits 16-20), the result in fd (bits 6-10).
  .word 0x46000004 | (zorvan_sqrt_fs << 16) | (zorvan_sqrt_fd << 6)
.endm
