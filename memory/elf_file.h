// Loading a console program: the ELF32 file, its header and tables, and the
// copies of its loadable contents into main RAM.
#pragma once

#include <cstdio>

#include "base/types.h"

// The 52-byte ELF32 file header, as read from the file (little-endian).
struct ElfHeader {
    u8 e_ident[16];
    u16 e_type;
    u16 e_machine;
    u32 e_version;
    u32 e_entry;
    u32 e_phoff;
    u32 e_shoff;
    u32 e_flags;
    u16 e_ehsize;
    u16 e_phentsize;
    u16 e_phnum;
    u16 e_shentsize;
    u16 e_shnum;
    u16 e_shstrndx;
};
static_assert(sizeof(ElfHeader) == 52);

extern std::FILE* ElfFile;
extern int ElfFileSize;
extern ElfHeader ico_elf_hdr;
extern u8* ico_elf_prg_hdr;   // program-header table as read, or null
extern u8* ico_elf_sec_hdr;   // section-header table as read, or null

// Whether the file is a program this machine can run: a 32-bit little-endian
// MIPS ELF whose program-header table and loadable segments lie inside the
// file, with at least one loadable segment. Null when it is; otherwise what
// is wrong ("not an ELF file", or the system's reason it cannot be read).
// Looked at before anything of the machine changes.
const char* ElfCheckRunnable(const char* path);

// Where the loader puts the entry point it read: the processor's record,
// which defines it (ee/), so the loader includes none of its headers.
void ElfSetEntryPoint(u32 entry);

bool ElfOpenFile(const char* path);
u8 ElfLoadHeader();
void CopyProgramToMemory();
void CopySectionToMemory();
void ElfCloseFile();
// Releases both tables (part of FreeAllMemory).
void ElfFreeTables();
