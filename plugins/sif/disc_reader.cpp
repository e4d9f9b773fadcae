// Sector reads through the CDVD plugin and the ISO 9660 walk over them.
#include "plugins/sif/disc_reader.h"

#include <cstring>

#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/nimbrel_host.h"

namespace {

// Volume descriptors sit in sectors 16-19; the set ends at the first sector
// without the standard identifier.
constexpr u32 FIRST_DESCRIPTOR = 16;
constexpr u32 LAST_DESCRIPTOR = 19;
constexpr u8 PRIMARY_DESCRIPTOR = 1;
constexpr u8 SUPPLEMENTARY_DESCRIPTOR = 2;
constexpr u32 ROOT_RECORD_OFFSET = 156;

// Directory record fields.
constexpr u32 RECORD_EXTENT = 2;
constexpr u32 RECORD_SIZE = 10;
constexpr u32 RECORD_DATE = 18;
constexpr u32 RECORD_FLAGS = 25;
constexpr u32 RECORD_NAME_LENGTH = 32;
constexpr u32 RECORD_NAME = 33;
// Fixed part of a record: a shorter one cannot be read.
constexpr u32 RECORD_MINIMUM = 34;
// The first two records of a directory are itself and its parent.
constexpr u32 SELF_AND_PARENT = 2;
// A directory larger than this (16 MiB of records) is taken to be damaged:
// it bounds the walk of a hostile image.
constexpr u32 DIRECTORY_SECTOR_LIMIT = 8192;

// Assembles a 32-bit value from four bytes, least significant first, which is the byte order of
// the ISO 9660 fields read here.
u32 le32(const u8* bytes) { return u32(bytes[0]) | u32(bytes[1]) << 8 | u32(bytes[2]) << 16 | u32(bytes[3]) << 24; }

// Copies at most DISC_NAME_LIMIT characters and NUL-terminates, so name needs DISC_NAME_LIMIT + 1
// bytes, which DiscEntry::name has. For example, a wide name of length 10 yields 5 characters,
// taken from bytes RECORD_NAME+1, +3, +5, +7 and +9. An odd trailing byte is dropped.
void decodeName(const u8* record, u32 nameLength, bool wide, char* name) {
    u32 count = 0;
    if (wide) {
        // 16-bit big-endian units: keep the low byte of each.
        for (u32 i = 0; i < nameLength / 2 && count < DISC_NAME_LIMIT; ++i) name[count++] = char(record[RECORD_NAME + 1 + 2 * i]);
    } else {
        for (u32 i = 0; i < nameLength && count < DISC_NAME_LIMIT; ++i) name[count++] = char(record[RECORD_NAME + i]);
    }
    name[count] = 0;
}

// The caller has already checked that the name fits inside the record, so every read here stays
// within the record's length.
void decodeRecord(const u8* record, bool wide, DiscEntry& entry) {
    entry.sector = le32(record + RECORD_EXTENT);
    entry.size = le32(record + RECORD_SIZE);
    entry.flags = record[RECORD_FLAGS];
    std::memcpy(entry.date, record + RECORD_DATE, sizeof entry.date);
    decodeName(record, record[RECORD_NAME_LENGTH], wide, entry.name);
}

// Rounds the byte size up to whole sectors. For example, 4097 bytes gives 2 + 1 = 3. A size of 0
// still scans one sector, and the result is capped at DIRECTORY_SECTOR_LIMIT.
u32 directorySectors(u32 size) {
    u32 sectors = size / DISC_SECTOR + (size % DISC_SECTOR ? 1 : 0);
    if (sectors == 0) return 1;
    return sectors < DIRECTORY_SECTOR_LIMIT ? sectors : DIRECTORY_SECTOR_LIMIT;
}

// Drops a ";" version only when everything after it is digits. "FILE.TXT;1" becomes "FILE.TXT",
// "README.;1" becomes "README", "A;" becomes "A", and "A;B" is kept whole.
std::string plainName(const std::string& name) {
    std::string plain = name;
    size_t semicolon = plain.rfind(';');
    if (semicolon != std::string::npos &&
        plain.find_first_not_of("0123456789", semicolon + 1) == std::string::npos)
        plain.resize(semicolon);
    if (!plain.empty() && plain.back() == '.') plain.pop_back();
    return plain;
}

// Folds only ASCII A-Z; every other byte compares as it is.
char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Shared by both visitors below. name is borrowed from the caller, and found means something only
// once matched is true.
struct ComponentSearch {
    const std::string* name;
    DiscEntry found;
    bool matched;
};

// Needs the directory flag and a byte-exact, case-sensitive name. Returning false at the first hit
// stops the visit there.
bool findDirectory(const DiscEntry& entry, void* context) {
    auto* search = static_cast<ComponentSearch*>(context);
    if (!(entry.flags & DISC_FLAG_DIRECTORY) || *search->name != entry.name) return true;
    search->found = entry;
    search->matched = true;
    return false;
}

// Unlike findDirectory, this compares through DiscNameMatches, so version suffixes and case are
// ignored.
bool findFile(const DiscEntry& entry, void* context) {
    auto* search = static_cast<ComponentSearch*>(context);
    if (!DiscNameMatches(entry.name, *search->name)) return true;
    search->found = entry;
    search->matched = true;
    return false;
}

// Takes one sector from the request's bound; the first refusal is logged.
bool chargeSector(DiscRequest& request) {
    // Every sector visit costs one unit here, including sectors served from the cache.
    if (request.sectorsLeft != 0) {
        --request.sectorsLeft;
        return true;
    }
    // overBudget is tested before it is set, so only the first refusal in a request prints.
    if (!request.overBudget) {
        NimbrelPrint("[CDVD] one request scanned %u folder sectors: the lookup ends as not found\n",
                     DISC_REQUEST_SECTOR_BUDGET);
    }
    request.overBudget = true;
    return false;
}

// Sector `index` of the folder starting at `first`: from the request's cache,
// else read from the disc into it. Folders are scanned from their start, so
// the cache holds a prefix and grows by one sector at a time. Null when the
// sector cannot be read. Valid until the next call.
const u8* folderSector(DiscRequest& request, u32 first, u32 index) {
    // Moving to another folder drops the whole cache, so a path that alternates between two
    // folders rereads each of them.
    if (request.cachedFolder != first) {
        request.cachedFolder = first;
        request.cachedSectors.clear();
    }
    const size_t at = size_t(index) * DISC_SECTOR;
    if (at < request.cachedSectors.size()) return request.cachedSectors.data() + at;
    // Only the next uncached sector can be read. With two sectors cached (4096 bytes), index 2 is
    // read, while index 3 gives null. A folder whose sectors would wrap past sector 0xFFFFFFFF
    // also gives null.
    if (at != request.cachedSectors.size() || first + index < first) return nullptr;
    request.cachedSectors.resize(at + DISC_SECTOR);
    if (!DiscReadSector(first + index, request.cachedSectors.data() + at)) {
        // Shrinking back keeps the cache a prefix of sectors that were actually read.
        request.cachedSectors.resize(at);
        return nullptr;
    }
    return request.cachedSectors.data() + at;
}

}  // namespace

// Mode 1 copies 2328 bytes from raw offset 24 and mode 2 copies 2340 bytes from offset 12. Any
// other mode copies 2048 bytes from offset 24.
SectorForm SectorFormOfMode(u32 mode) {
    if (mode == 1) return {DISC_MODE1_SIZE, RAW_USER_DATA};
    if (mode == 2) return {DISC_MODE2_SIZE, RAW_AFTER_SYNC};
    return {DISC_MODE0_SIZE, RAW_USER_DATA};
}

bool DiscReadSectors(u32 sector, u32 count, u8* target, u64 room, SectorForm form) {
    // The product is taken in 64 bits so that a large count cannot wrap past the room check.
    if (u64(count) * form.size > room) {
        NimbrelPrint("[CDVD] a read of %u sectors does not fit its buffer\n", count);
        return false;
    }
    for (u32 i = 0; i < count; ++i) {
        // Stops before the sector number would wrap to 0. Sectors copied before a failure stay in
        // target.
        if (sector + i < sector) return false;
        const u8* raw = CdvdPluginReadSector(sector + i);
        if (!raw) return false;
        std::memcpy(target + u64(i) * form.size, raw + form.rawOffset, form.size);
    }
    return true;
}

// Room is exactly one 2048-byte sector in the mode 0 form.
bool DiscReadSector(u32 sector, u8* target) { return DiscReadSectors(sector, 1, target, DISC_SECTOR, SectorFormOfMode(0)); }

bool DiscReadVolume(DiscVolume& volume) {
    u8 sector[DISC_SECTOR];
    bool found = false;
    // The loop goes on past a match, so the last primary or supplementary descriptor wins. When a
    // supplementary descriptor follows the primary one, its wide names are used.
    for (u32 n = FIRST_DESCRIPTOR; n <= LAST_DESCRIPTOR; ++n) {
        // A sector that cannot be read ends the scan, but a descriptor found earlier is still
        // used.
        if (!DiscReadSector(n, sector) || std::memcmp(sector + 1, "CD001", 5) != 0) break;
        // Other descriptor types that carry the identifier, such as a terminator, are passed over.
        if (sector[0] != PRIMARY_DESCRIPTOR && sector[0] != SUPPLEMENTARY_DESCRIPTOR) continue;
        // The root directory record starts at byte 156, so its extent is read at 158 and its size
        // at 166.
        volume.rootSector = le32(sector + ROOT_RECORD_OFFSET + RECORD_EXTENT);
        volume.rootSize = le32(sector + ROOT_RECORD_OFFSET + RECORD_SIZE);
        volume.wideNames = sector[0] == SUPPLEMENTARY_DESCRIPTOR;
        found = true;
    }
    return found;
}

DiscPathParts DiscSplitPath(const std::string& path) {
    size_t cut = path.rfind('/');
    // A backslash is looked for only when the path has no slash at all. For example, "DATA/X.BIN"
    // splits into "DATA" and "X.BIN", and "X.BIN" alone gives an empty directory.
    if (cut == std::string::npos) cut = path.rfind('\\');
    if (cut == std::string::npos) return {"", path};
    return {path.substr(0, cut), path.substr(cut + 1)};
}

// Starts with the full budget, no overrun and an empty cache.
DiscRequest DiscStartRequest(const DiscVolume& volume) { return {volume, DISC_REQUEST_SECTOR_BUDGET, false, 0, {}}; }

bool DiscVisitDirectory(DiscRequest& request, const DiscDirectory& directory, DiscRecordVisitor visit,
                        void* context) {
    u32 recordIndex = 0;
    u32 sectors = directorySectors(directory.size);
    for (u32 s = 0; s < sectors; ++s) {
        // The charge is taken before the read, so a folder that cannot be read still uses up
        // budget.
        if (!chargeSector(request)) return false;
        const u8* sector = folderSector(request, directory.sector, s);
        if (sector == nullptr) return false;
        u32 offset = 0;
        while (offset < DISC_SECTOR) {
            u32 length = sector[offset];
            // A zero length byte ends the records in this sector; the rest of the sector is
            // padding and the scan moves on to the next sector.
            if (length == 0) break;
            // A record that is too short, or that runs past the sector, ends this sector's scan.
            // Later sectors are still visited.
            if (length < RECORD_MINIMUM || offset + length > DISC_SECTOR) {
                NimbrelPrint("[CDVD] damaged directory record at sector %u offset %u\n", directory.sector + s, offset);
                break;
            }
            const u8* record = sector + offset;
            // offset moves on before the name check, so a record with a bad name is skipped
            // without losing its place in the sector.
            offset += length;
            if (RECORD_NAME + record[RECORD_NAME_LENGTH] > length) {
                NimbrelPrint("[CDVD] directory record name runs past its record at sector %u\n", directory.sector + s);
                continue;
            }
            if (recordIndex++ < SELF_AND_PARENT) continue;
            DiscEntry entry;
            decodeRecord(record, request.volume.wideNames, entry);
            // A visitor that stops the walk still counts as success; the caller learns what
            // happened from its context.
            if (!visit(entry, context)) return true;
        }
    }
    return true;
}

s32 DiscWalkDirectory(DiscRequest& request, const std::string& directory, DiscDirectory& found,
                      const char* linePrefix, bool logSteps) {
    // found starts at the root and is replaced at each step. On failure it holds the last folder
    // reached.
    found = {request.volume.rootSector, request.volume.rootSize};
    size_t start = 0;
    // Empty components are skipped, so "A//B/", "/A/B" and "" all work; an empty path answers the
    // root with 1.
    while (start <= directory.size()) {
        size_t end = directory.find_first_of("\\/", start);
        if (end == std::string::npos) end = directory.size();
        std::string component = directory.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        ComponentSearch search{&component, {}, false};
        if (!DiscVisitDirectory(request, found, findDirectory, &search)) {
            // Running out of budget reads as "not found", not as a disc error.
            if (request.overBudget) return 0;
            NimbrelPrint("%sCouldn't Read from CD !\n", linePrefix);
            return -1;
        }
        if (!search.matched) return -1;
        found = {search.found.sector, search.found.size};
        if (logSteps) {
            NimbrelPrint("[RPC:    ] Found directory %s in subdir at sector %d\n", component.c_str(), s32(found.sector));
            NimbrelPrint("[RPC:    ] LBA of found subdirectory = %d\n", s32(found.sector));
        }
    }
    return 1;
}

bool DiscNameMatches(const char* recordName, const std::string& wanted) {
    std::string a = plainName(recordName), b = plainName(wanted);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// Reads the volume descriptor again on each call. The directory walk and the final file search
// share one request, so one budget and one cache cover both.
s32 DiscLookup(const std::string& path, DiscEntry& entry) {
    DiscVolume volume;
    if (!DiscReadVolume(volume)) {
        NimbrelPrint("Could not get CD Volume Descriptor\n");
        return -1;
    }
    DiscPathParts parts = DiscSplitPath(path);
    DiscRequest request = DiscStartRequest(volume);
    DiscDirectory directory;
    const s32 walked = DiscWalkDirectory(request, parts.directory, directory, "", false);
    if (walked != 1) return walked;
    ComponentSearch search{&parts.file, {}, false};
    if (!DiscVisitDirectory(request, directory, findFile, &search)) {
        if (request.overBudget) return 0;
        NimbrelPrint("Couldn't Read from CD !\n");
        return -1;
    }
    // A missing file answers 0, while a missing directory along the path answers -1 from the walk.
    if (!search.matched) return 0;
    entry = search.found;
    return 1;
}
