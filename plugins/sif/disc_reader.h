// The disc as Nimbrel reads it: sector reads through the CDVD plugin and a
// small ISO 9660 reader (volume descriptor, directory walk, file lookup).
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

// User data of one logical sector.
constexpr u32 DISC_SECTOR = 2048;
// Sector sizes of the three data modes and of DVD-style reads, and where in
// the raw sector each copy starts.
constexpr u32 DISC_MODE0_SIZE = 2048;
constexpr u32 DISC_MODE1_SIZE = 2328;
constexpr u32 DISC_MODE2_SIZE = 2340;
constexpr u32 DISC_DVD_SIZE = 2064;
constexpr u32 RAW_USER_DATA = 24;
constexpr u32 RAW_AFTER_SYNC = 12;
// Longest name a file entry keeps.
constexpr u32 DISC_NAME_LIMIT = 128;

// How a sector read copies each raw sector: how much, from where.
struct SectorForm {
    u32 size;
    u32 rawOffset;
};
// Data mode 0, 1, 2; anything else reads as mode 0.
SectorForm SectorFormOfMode(u32 mode);
constexpr SectorForm DVD_SECTOR_FORM = {DISC_DVD_SIZE, RAW_USER_DATA};

// Reads count sectors into target, each form.size bytes. Fails (false, nothing
// promised about target) on any failed sector or when room cannot hold them all.
bool DiscReadSectors(u32 sector, u32 count, u8* target, u64 room, SectorForm form);
// One sector's 2048 user bytes.
bool DiscReadSector(u32 sector, u8* target);

// What the reader gives back for one directory record.
struct DiscEntry {
    u32 sector;
    u32 size;
    u8 flags;
    char name[DISC_NAME_LIMIT + 1];
    u8 date[7];  // years since 1900, month, day, hour, minute, second, zone in 15 minutes
};
constexpr u8 DISC_FLAG_DIRECTORY = 0x02;

// The volume the lookups start from: the last primary or supplementary
// descriptor of sectors 16-19.
struct DiscVolume {
    u32 rootSector;
    u32 rootSize;
    bool wideNames;  // supplementary (Joliet): 16-bit big-endian names
};
bool DiscReadVolume(DiscVolume& volume);

// Splits a path at its last "/" (else its last "\").
struct DiscPathParts {
    std::string directory;
    std::string file;
};
DiscPathParts DiscSplitPath(const std::string& path);

// Folder sectors one request (an open, a search, a listing) may scan in all,
// across every folder of its path and cached or not. A path of a thousand
// characters through folders that claim the most and list themselves would
// otherwise read millions of sectors inside one call while the machine
// waits; this many still lets one request search the largest folder the
// reader accepts to its end.
constexpr u32 DISC_REQUEST_SECTOR_BUDGET = 8192;

// The work of one request: its volume, the folder sectors it may still scan,
// and the folder last scanned, kept so that a path naming one folder again
// and again reads it from the disc once.
struct DiscRequest {
    DiscVolume volume;
    u32 sectorsLeft;
    bool overBudget;  // the bound was reached (logged once): the answer is "not found"
    u32 cachedFolder;  // first sector of the folder held in cachedSectors
    std::vector<u8> cachedSectors;  // its sectors read so far, in order
};
DiscRequest DiscStartRequest(const DiscVolume& volume);

// The directory a path names, walked component by component from the root
// (exact, case-sensitive names). 1 found, 0 the request's bound was reached,
// -1 missing or unreadable (logged with linePrefix, e.g. "" or "[RPC:    ] ").
struct DiscDirectory {
    u32 sector;
    u32 size;
};
s32 DiscWalkDirectory(DiscRequest& request, const std::string& directory, DiscDirectory& found,
                      const char* linePrefix, bool logSteps);

// Visits every record of a directory after its "." and ".." entries, in disc
// order; the visitor returns false to stop. False when a sector cannot be read
// or the request's bound is reached (request.overBudget).
using DiscRecordVisitor = bool (*)(const DiscEntry& entry, void* context);
bool DiscVisitDirectory(DiscRequest& request, const DiscDirectory& directory, DiscRecordVisitor visit,
                        void* context);

// True when a record's name, less a ";N" version and a trailing ".", equals
// the wanted name (treated the same way) without regard to case.
bool DiscNameMatches(const char* recordName, const std::string& wanted);

// File lookup, one request: 1 found (entry filled), 0 not found (also when the
// request's bound is reached), -1 read failure.
s32 DiscLookup(const std::string& path, DiscEntry& entry);
