// The homebrew CD file server (0x0BADCA11): file search, directory listing
// and fetch, stop, tray and ready, with the result in the first receive word.
#include <cstring>
#include <string>
#include <vector>

#include "plugins/sif/disc_reader.h"
#include "plugins/sif/disc_state.h"
#include "plugins/sif/nimbrel_services.h"

namespace {

// The guest library's file entry: sector, size, flags, 3 bytes of padding,
// a NUL-terminated name of up to 128 characters, then the 7 date bytes.
constexpr u32 TOC_ENTRY_SIZE = 148;
// Offsets within an entry: the name follows sector (4), size (4), flags (1) and padding (3) at 12,
// and the date follows the 128 name bytes and their NUL at 12 + 129 = 141, ending at 148.
constexpr u32 TOC_NAME = 12;
constexpr u32 TOC_DATE = 141;
// Where the server puts results and takes its second text in the send buffer.
constexpr u32 SEND_SECOND_PART = 1024;
// Keeps each path inside the first 1024 bytes: listDirectory reads from byte 4, so its limit of
// 1020 ends at 1024.
constexpr u32 PATH_LIMIT = SEND_SECOND_PART - 4;
constexpr u32 EXTENSION_LIMIT = 128;
// One fetch hands back at most this many entries.
constexpr u32 FETCH_LIMIT = 128;

// Listing state kept between calls: listDirectory fills it, and fetchListing hands back entries
// from it only once valid is set.
struct Listing {
    bool valid;
    DiscVolume volume;
    DiscDirectory directory;
    std::vector<std::string> extensions;
    bool includeDirectories;
    u32 fetched;  // matching entries handed back by earlier fetches
};
Listing listing;

// Little-endian, the order the guest reads words in.
void putWord(u8* bytes, u32 value) {
    for (int b = 0; b < 4; ++b) bytes[b] = u8(value >> (8 * b));
}

// The memset supplies the padding and the name's terminating NUL, since the name is copied without
// it.
void tocEntry(const DiscEntry& entry, u8* bytes) {
    std::memset(bytes, 0, TOC_ENTRY_SIZE);
    putWord(bytes, entry.sector);
    putWord(bytes + 4, entry.size);
    bytes[8] = entry.flags;
    std::memcpy(bytes + TOC_NAME, entry.name, std::strlen(entry.name));
    std::memcpy(bytes + TOC_DATE, entry.date, sizeof entry.date);
}

// Splits on spaces and commas and drops empty pieces: "mp3, wav" gives "mp3" and "wav", the space
// after the comma yielding nothing.
std::vector<std::string> splitExtensions(const std::string& list) {
    std::vector<std::string> extensions;
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find_first_of(" ,", start);
        if (end == std::string::npos) end = list.size();
        if (end > start) extensions.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return extensions;
}

// ASCII-only case folding; a longer head never matches.
bool beginsWithNoCase(const std::string& text, const std::string& head) {
    if (head.size() > text.size()) return false;
    for (size_t i = 0; i < head.size(); ++i) {
        char a = text[i], b = head[i];
        if (a >= 'A' && a <= 'Z') a = char(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = char(b - 'A' + 'a');
        if (a != b) return false;
    }
    return true;
}

// Directories pass by the flag alone; with no extensions every file passes; otherwise the text
// after the last dot must begin with an extension, so "mp" matches "song.MP3" and a name without a
// dot never passes.
bool listed(const DiscEntry& entry) {
    if (entry.flags & DISC_FLAG_DIRECTORY) return listing.includeDirectories;
    if (listing.extensions.empty()) return true;
    const char* dot = std::strrchr(entry.name, '.');
    if (!dot) return false;
    for (const std::string& extension : listing.extensions)
        if (beginsWithNoCase(dot + 1, extension)) return true;
    return false;
}

// Counts matches and returns true for each entry, so the count covers the whole directory.
bool countListed(const DiscEntry& entry, void* context) {
    if (listed(entry)) ++*static_cast<u32*>(context);
    return true;
}

// skip holds the matches earlier fetches already returned; wanted is this fetch's capped count.
struct Fetch {
    u32 skip;
    u32 wanted;
    std::vector<u8> bytes;
};

// Each fetch walks the directory from the start, skipping the matches already returned, and stops
// once wanted entries are packed: with 128 already fetched, the next call skips those 128.
bool fetchListed(const DiscEntry& entry, void* context) {
    auto* fetch = static_cast<Fetch*>(context);
    if (!listed(entry)) return true;
    if (fetch->skip) {
        --fetch->skip;
        return true;
    }
    size_t at = fetch->bytes.size();
    fetch->bytes.resize(at + TOC_ENTRY_SIZE);
    tocEntry(entry, fetch->bytes.data() + at);
    return fetch->bytes.size() / TOC_ENTRY_SIZE < fetch->wanted;
}

// The answer is DiscLookup's result; only a result of 1 writes the entry, at byte 1024 of the send
// buffer.
void findFile(const RpcCall& call) {
    std::string path = BlockText(call.send, 0, PATH_LIMIT).text;
    NimbrelPrint("[RPC:cdvd] CDVD_FindFile(\"%s\") => ", path.c_str());
    DiscEntry entry{};
    s32 found = DiscLookup(path, entry);
    NimbrelPrint("%sfound\n", found == 1 ? "" : "not ");
    if (found == 1) {
        u8 bytes[TOC_ENTRY_SIZE];
        tocEntry(entry, bytes);
        BlockCopyIn(call.send, SEND_SECOND_PART, bytes, sizeof bytes);
    }
    RpcAnswer(call, u32(found));
}

void listDirectory(const RpcCall& call) {
    // Cleared first, so a listing that fails leaves valid false and later fetches answer 0.
    listing = {};
    listing.includeDirectories = SendWord(call, 0) != 0;
    std::string path = BlockText(call.send, 4, PATH_LIMIT).text;
    listing.extensions = splitExtensions(BlockText(call.send, SEND_SECOND_PART, EXTENSION_LIMIT).text);
    if (!DiscReadVolume(listing.volume)) {
        NimbrelPrint("[RPC:cdvd] Could not get CD Volume Descriptor\n");
        return RpcAnswer(call, RPC_ERROR);
    }
    NimbrelPrint("[RPC:cdvd] Getting Directory Listing for: \"%s\"\n", path.c_str());
    DiscRequest request = DiscStartRequest(listing.volume);
    if (DiscWalkDirectory(request, path, listing.directory, "[RPC:    ] ", true) != 1)
        return RpcAnswer(call, RPC_ERROR);
    u32 count = 0;
    // A walk stopped by the request's budget fails without the read-error line.
    if (!DiscVisitDirectory(request, listing.directory, countListed, &count)) {
        if (!request.overBudget) NimbrelPrint("[RPC:    ] Couldn't Read from CD !\n");
        return RpcAnswer(call, RPC_ERROR);
    }
    listing.valid = true;
    RpcAnswer(call, count);
}

void fetchListing(const RpcCall& call) {
    u32 count = SendWord(call, 0);
    // A request for more than 128 entries gets 128; a request for 0, or one with no valid listing,
    // answers 0.
    Fetch fetch{listing.fetched, count < FETCH_LIMIT ? count : FETCH_LIMIT, {}};
    if (!listing.valid || fetch.wanted == 0) return RpcAnswer(call, 0);
    DiscRequest request = DiscStartRequest(listing.volume);
    if (!DiscVisitDirectory(request, listing.directory, fetchListed, &fetch)) {
        if (!request.overBudget) NimbrelPrint("[RPC:cdvd]\tCouldn't Read from CD !\n");
        return RpcAnswer(call, RPC_ERROR);
    }
    u32 copied = u32(fetch.bytes.size() / TOC_ENTRY_SIZE);
    BlockCopyIn(call.send, SEND_SECOND_PART, fetch.bytes.data(), u32(fetch.bytes.size()));
    // Advances the position so the next fetch continues after these entries.
    listing.fetched += copied;
    RpcAnswer(call, copied);
}

}  // namespace

void HomebrewCdReset() { listing = {}; }

void RPC_0BADCA11_HomebrewCd(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    switch (call.function) {
    case 1: findFile(call); break;
    case 2: listDirectory(call); break;
    case 3: fetchListing(call); break;
    // Only logged; no answer is written.
    case 4: NimbrelPrint("[RPC:cdvd] CDVD_Stop()\n"); break;
    case 5: DiscTrayRequest(call, "cdvdfsv3"); break;
    // Reports 2 whatever the argument.
    case 6:
        NimbrelPrint("[RPC:cdvd] CDVD_DiskReady(%d) => %d\n", s32(SendWord(call, 0)), 2);
        RpcAnswer(call, 2);
        break;
    default:
        NimbrelPrint("[RPC:cdvd] <%d> function is not implemented (version 2.0?!?)\n", s32(call.function));
        RpcAnswer(call, RPC_ERROR);
        break;
    }
}
