# A debugger attached without the program file and without `set architecture`:
# the stub's target description alone must give gdb the register layout of
# the 'g' packet. The program starts with crt0's `lui t0,0x10`.
echo MARK-start\n
info registers pc
x/4x $pc
stepi
echo MARK-after-stepi\n
info registers pc
info registers t0
continue
