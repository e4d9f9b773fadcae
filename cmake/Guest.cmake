# Console programs (MIPS R5900 ELF) built with Debian's cross compiler and our
# own minimal runtime in guest/rt/.
find_program(GUEST_CC mipsel-linux-gnu-gcc REQUIRED)

set(GUEST_RT_DIR ${CMAKE_SOURCE_DIR}/guest/rt)
set(GUEST_RT_SOURCES ${GUEST_RT_DIR}/crt0.S ${GUEST_RT_DIR}/syscalls.S ${GUEST_RT_DIR}/rt.c
    ${GUEST_RT_DIR}/libgcc_mini.c ${GUEST_RT_DIR}/libgcc_float.c ${GUEST_RT_DIR}/sqrtf.c)
# Read by the assembler ahead of every guest source: the console's encoding of
# the instructions Debian's assembler encodes differently (sqrt.s).
set(GUEST_ENCODINGS ${GUEST_RT_DIR}/r5900_encodings.s)
set(GUEST_COMMON_FLAGS -march=r5900 -O2 -G0 -ffreestanding -fno-builtin -nostdlib -static -no-pie -fno-pic
    -mno-abicalls -Wl,--build-id=none -mno-check-zero-division -fno-stack-protector -fno-asynchronous-unwind-tables -Wall -I${GUEST_RT_DIR}
    -Wa,${GUEST_ENCODINGS})

# zorvan_add_guest_program(<target> OUTPUT <elf path> SOURCES <files...>
#                          [ABI n32|32] [FLOAT soft|single] [FLAGS <extra flags...>]
#                          [DEPENDS <included files...>])
# n32 gives C code the full 64-bit registers; 32 is the classic o32 ABI.
function(zorvan_add_guest_program target)
  cmake_parse_arguments(G "" "OUTPUT;ABI;FLOAT" "SOURCES;FLAGS;DEPENDS" ${ARGN})
  if(NOT G_ABI)
    set(G_ABI n32)
  endif()
  if(NOT G_FLOAT)
    set(G_FLOAT soft)
  endif()
  set(flags ${GUEST_COMMON_FLAGS} -mabi=${G_ABI} -m${G_FLOAT}-float ${G_FLAGS})
  add_custom_command(
    OUTPUT ${G_OUTPUT}
    COMMAND ${GUEST_CC} ${flags} -T ${GUEST_RT_DIR}/guest.ld -o ${G_OUTPUT} ${G_SOURCES} ${GUEST_RT_SOURCES}
    DEPENDS ${G_SOURCES} ${G_DEPENDS} ${GUEST_RT_SOURCES} ${GUEST_RT_DIR}/guest.ld ${GUEST_RT_DIR}/zorvan_guest.h
            ${GUEST_ENCODINGS} ${GUEST_RT_DIR}/zorvan_packets.h
    COMMENT "Guest program ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${G_OUTPUT})
endfunction()
