// The cdvdfsv servers of the console's disc library: init, S commands,
// N commands (sector reads), power-off, file search and ready.
#include <cstdio>
#include <cstring>
#include <span>

#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/disc_files.h"
#include "plugins/sif/disc_reader.h"
#include "plugins/sif/disc_state.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_services.h"

// This is the drive state shared by every server here. diskType reads the media mode, mediaMode
// sets it, the tray requests flip trayOpened, and seeks and reads move currentSector.
DiscState Disc;

namespace {

// The N commands' guest addresses may come in any EE segment (0x8..., 0xA...,
// 0x2..., 0x3...); the low 29 bits are the physical address, the only form a
// transfer from the IOP to the EE knows, and the one the read-data record and
// the log lines show.
constexpr u32 SEGMENT_MASK = 0x1FFFFFFF;
constexpr u32 READ_DATA_PART = 16;
// The read-data record is 48 bytes: four words, then 16 bytes from the buffer's start and 16 from
// its end.
constexpr u32 READ_DATA_SIZE = 16 + 2 * READ_DATA_PART;
// The search record layout is sector (0-3), size (4-7), name (8-23, with byte 23 forced to 0) and
// date (24-30). Byte 31 stays zero.
constexpr u32 SEARCH_RECORD_SIZE = 32;
constexpr u32 SEARCH_NAME_SIZE = 16;
// sceCdGetDiskType's answers: an empty drive, a PlayStation 2 CD, a PlayStation 2 DVD.
constexpr u32 DISC_TYPE_NONE = 0x00;
constexpr u32 DISC_TYPE_PS2_CD = 0x12;
constexpr u32 DISC_TYPE_PS2_DVD = 0x14;

// One command of a disc server, found by its number: most only log
// "[RPC:<server>] <text>" and give a fixed answer; the others name the
// handler that logs and answers for them.
struct DiscCommand {
    u32 number;
    const char* text = nullptr;
    u32 answer = 0;
    void (*handler)(const RpcCall& call) = nullptr;
};

// A number without a row logs the not-implemented line and answers 0.
void serveCommand(const RpcCall& call, const char* tag, std::span<const DiscCommand> commands) {
    // The first row with the call's number wins. A row with a handler leaves the log line and the
    // answer to that handler.
    for (const DiscCommand& command : commands) {
        if (command.number != call.function) continue;
        if (command.handler) return command.handler(call);
        NimbrelPrint("[RPC:%s] %s\n", tag, command.text);
        return RpcAnswer(call, command.answer);
    }
    NimbrelPrint("[RPC:%s] <%04X> function is not implemented\n", tag, call.function);
    RpcAnswer(call, 0);
}

// Stores the value little-endian whatever the host's byte order.
void putWord(u8* bytes, u32 value) {
    for (int b = 0; b < 4; ++b) bytes[b] = u8(value >> (8 * b));
}

// The 16 bytes at address of a buffer that starts at bufferAddress in host
// memory base (room bytes long); zeros outside it.
void bufferBytes(const u8* base, u32 room, u32 bufferAddress, u32 address, u8* to) {
    std::memset(to, 0, READ_DATA_PART);
    // The subtraction is modular. For buffer 0x1008 and address 0x1000, offset wraps to
    // 0xFFFFFFF8. Bytes 0 to 7 then fall outside room and stay zero, and bytes 8 to 15 take the
    // buffer's first eight bytes. Bytes past room are also zero.
    u32 offset = address - bufferAddress;
    for (u32 i = 0; i < READ_DATA_PART && offset + i < room; ++i) to[i] = base[offset + i];
}

// The record that tells the guest's library how the unaligned ends of a read look.
void writeReadData(u32 readData, const u8* base, u32 room, u32 buffer, u32 length) {
    // For buffer 0x1008 and length 0x800, end is 0x1808 and endDown is 0x1800. The words are 8
    // (bytes up to the next 16-byte boundary), 8 (bytes past the last boundary), 0x1008 and
    // 0x1800. For an aligned buffer, the first word is 0.
    u32 end = buffer + length;
    u32 endDown = end & ~15u;
    u8 record[READ_DATA_SIZE];
    putWord(record, buffer % 16 ? 16 - buffer % 16 : 0);
    putWord(record + 4, end - endDown);
    putWord(record + 8, buffer);
    putWord(record + 12, endDown);
    bufferBytes(base, room, buffer, buffer, record + 16);
    bufferBytes(base, room, buffer, endDown, record + 16 + READ_DATA_PART);
    BlockCopyIn(GuestBlockAt(readData), 0, record, sizeof record);
}

struct ReadRequest {
    // The fields follow send words 0 to 5. Buffer, readData and position are reduced to physical
    // addresses.
    u32 sector, count, buffer, mode, readData, position;
};

ReadRequest readRequest(const RpcCall& call) {
    return {SendWord(call, 0), SendWord(call, 1), SendWord(call, 2) & SEGMENT_MASK,
            SendWord(call, 3), SendWord(call, 4) & SEGMENT_MASK, SendWord(call, 5) & SEGMENT_MASK};
}

// Bits 16 to 23 of the mode choose the sector form.
u32 datapattern(const ReadRequest& request) { return (request.mode >> 16) & 0xFF; }

bool readInto(const ReadRequest& request, u8* base, u32 room, SectorForm form) {
    // There is no read without host memory behind the buffer. The length is computed in 64 bits,
    // so only the part within room is marked as written.
    bool read = base && DiscReadSectors(request.sector, request.count, base, room, form);
    const u64 length = u64(request.count) * form.size;
    if (read) NoteBlockWritten({base, room}, 0, u32(length < room ? length : room));
    // The read-data record is written even when the read fails, as long as the buffer has host
    // memory.
    if (base) writeReadData(request.readData, base, room, request.buffer, request.count * form.size);
    return read;
}

void cdRead(const RpcCall& call) {
    ReadRequest request = readRequest(call);
    NimbrelPrint("[RPC:cdvdfsv5] sceCdRead(lsn=0x%08X, sectors=0x%08X, buf=0x%08X, mode=0x%08X, rd=0x%08X, pos=0x%08X)\n",
                 request.sector, request.count, request.buffer, request.mode, request.readData, request.position);
    SectorForm form = SectorFormOfMode(datapattern(request));
    GuestBlock target = GuestBlockAt(request.buffer);
    bool read = readInto(request, target.data, target.size, form);
    RpcAnswer(call, read ? 1 : 0);
    // The position word gets the byte count asked for, not the bytes actually read.
    BlockPutWord(GuestBlockAt(request.position), 0, request.count * form.size);
    // The current sector advances even when the read fails.
    Disc.currentSector = request.sector + request.count;
}

void dvdRead(const RpcCall& call) {
    ReadRequest request = readRequest(call);
    NimbrelPrint("[RPC:cdvdfsv5] sceDvdRead(lsn=0x%08X, sectors=0x%08X, buf=0x%08X, mode=0x%08X, rd=0x%08X)\n",
                 request.sector, request.count, request.buffer, request.mode, request.readData);
    GuestBlock target = GuestBlockAt(request.buffer);
    // The mode's data pattern is ignored here, and no position word is written.
    bool read = readInto(request, target.data, target.size, DVD_SECTOR_FORM);
    RpcAnswer(call, read ? 1 : 0);
    Disc.currentSector = request.sector + request.count;
}

void cdReadIopMemory(const RpcCall& call) {
    ReadRequest request = readRequest(call);
    NimbrelPrint("[RPC:cdvdfsv5] sceCdReadIOPm(lsn=0x%08X, sectors=0x%08X, buf=0x%08X, mode=0x%08X, rd=0x%08X, pos=0x%08X)\n",
                 request.sector, request.count, request.buffer, request.mode, request.readData, request.position);
    SectorForm form = SectorFormOfMode(datapattern(request));
    // An IOP address in any of the IOP's segments; its low 22 bits index the
    // plugin's image of IOP memory, and the read stops at the image's end.
    u32 offset = request.buffer & IOP_MEMORY_MASK;
    bool read = readInto(request, IopMemory() + offset, IOP_MEMORY_SIZE - offset, form);
    RpcAnswer(call, read ? 1 : 0);
    // This position word gets the next sector's number, not a byte count.
    BlockPutWord(GuestBlockAt(request.position), 0, request.sector + request.count);
    Disc.currentSector = request.sector + request.count;
}

void trayRequest(const RpcCall& call, const char* tag) {
    u32 mode = SendWord(call, 0);
    const char* head = "[RPC:%s] sceCdTrayReq(mode=%d, &traycnt)";
    char line[96];
    // The common head is formatted once so that each mode can append its own text. snprintf cuts
    // it at 95 characters.
    std::snprintf(line, sizeof line, head, tag, s32(mode));
    if (mode == 0) {
        Disc.trayOpened = true;
        NimbrelPrint("%s open tray\n", line);
    } else if (mode == 1) {
        NimbrelPrint("%s close tray\n", line);
    } else if (mode == 2) {
        // Mode 2 reports whether an open happened since the last query, in receive word 1, and
        // clears the flag. A second query therefore reports 0. Mode 1 leaves the flag alone.
        NimbrelPrint("%s get tray state change: %s\n", line, Disc.trayOpened ? "Performed an open" : "Not performing an open");
        RecvPutWord(call, 1, Disc.trayOpened ? 1 : 0);
        Disc.trayOpened = false;
    } else {
        NimbrelPrint("%s\n", line);
    }
    // Every mode answers 1.
    RpcAnswer(call, 1);
}

// BCD of a number below 100.
u8 bcd(u32 value) { return u8((value / 10) << 4 | value % 10); }

// The search record: sector, size, 16-byte name, date as the drive reports it.
void searchRecord(const DiscEntry& entry, u8* record) {
    std::memset(record, 0, SEARCH_RECORD_SIZE);
    putWord(record, entry.sector);
    putWord(record + 4, entry.size);
    size_t nameLength = std::strlen(entry.name);
    // The memset leaves shorter names terminated. Since byte 23 is zeroed afterwards, at most 15
    // name bytes survive.
    std::memcpy(record + 8, entry.name, nameLength < SEARCH_NAME_SIZE ? nameLength : SEARCH_NAME_SIZE);
    record[23] = 0;
    // The log line reads bytes 24 to 26 as seconds, minutes and hours, and bytes 27 and 28 as day
    // and month.
    record[24] = entry.date[5];
    record[25] = entry.date[4];
    record[26] = entry.date[3];
    record[27] = entry.date[2];
    record[28] = entry.date[1];
    // The year is split into two BCD bytes. For date[0] 101, the year is 2001, so byte 29 gets
    // 0x20 and byte 30 gets 0x01.
    u32 year = 1900 + entry.date[0];
    record[29] = bcd(year / 100);
    record[30] = bcd(year % 100);
}

void cdInit(const RpcCall& call) {
    u32 mode = SendWord(call, 0);
    // Any mode above 1 is logged as the exit mode. Every mode reinitialises the disc files and
    // answers 1.
    NimbrelPrint("[RPC:cdvdfsv2] sceCdInit(%s)\n", mode == 0 ? "SCECdINIT" : mode == 1 ? "SCECdINoD" : "SCECdEXIT");
    DiscFilesInit();
    RpcAnswer(call, 1);
}

void diskType(const RpcCall& call) {
    // The CD type is reported only when the stored mode equals MEDIA_CD. Any other mode reports a
    // DVD.
    u32 type = !CdvdDiscPresent() ? DISC_TYPE_NONE : Disc.mediaMode == MEDIA_CD ? DISC_TYPE_PS2_CD : DISC_TYPE_PS2_DVD;
    NimbrelPrint("[RPC:cdvdfsv3] sceCdGetDiskType() => %x\n", type);
    RpcAnswer(call, type);
}

void trayOfSCommand(const RpcCall& call) { trayRequest(call, "cdvdfsv3"); }

void decSet(const RpcCall& call) {
    NimbrelPrint("[RPC:cdvdfsv3] DEC_SET(%08x)\n", SendWord(call, 0));
    RpcAnswer(call, 0);
}

void openConfig(const RpcCall& call) {
    u32 argument = SendWord(call, 0);
    // The argument's three low bytes are logged one by one, along with the receive buffer's guest
    // address.
    NimbrelPrint("[RPC:cdvdfsv3;%X] sceCdOpenConfig(%X, %X, %X, %X)\n", call.sendSize, argument & 0xFF,
                 (argument >> 8) & 0xFF, (argument >> 16) & 0xFF, GuestAddressOf(call.recv));
    RpcAnswer(call, 1);
}

void closeConfig(const RpcCall& call) {
    NimbrelPrint("[RPC:cdvdfsv3;%X] sceCdCloseConfig()\n", call.sendSize);
    RpcAnswer(call, 1);
}

void readConfig(const RpcCall& call) {
    NimbrelPrint("[RPC:cdvdfsv3;%X] sceCdReadConfig()\n", call.sendSize);
    RpcAnswer(call, 1);
}

void mediaMode(const RpcCall& call) {
    u32 mode = SendWord(call, 0);
    NimbrelPrint("[RPC:cdvdfsv3] sceCdMmode(%s)\n", mode == 1 ? "SCECdCD" : "SCECdDVD");
    // The mode is stored as given, even though the log names anything but 1 a DVD.
    Disc.mediaMode = mode;
    RpcAnswer(call, 1);
}

void seek(const RpcCall& call) {
    u32 sector = SendWord(call, 0);
    NimbrelPrint("[RPC:cdvdfsv5] sceCdSeek(lsn=0x%08X)\n", sector);
    Disc.currentSector = sector;
    RpcAnswer(call, 1);
}

// Streaming is not served: the call is logged and answers the sector count asked for.
void streamRead(const RpcCall& call) {
    NimbrelPrint("[RPC:cdvdfsv5] sceCdStRead(%X, sect=%X, buf=%X, mode=%X err=%X)\n", SendWord(call, 0),
                 SendWord(call, 1), SendWord(call, 2), SendWord(call, 3), SendWord(call, 4));
    RpcAnswer(call, SendWord(call, 1));
}

constexpr DiscCommand INIT_COMMANDS[] = {
    {.number = 0, .handler = cdInit},
};

constexpr DiscCommand READY_COMMANDS[] = {
    {0, "sceCdDiskReady()", 2},
};

constexpr DiscCommand POWER_OFF_COMMANDS[] = {
    {1, "PowerOffCB()", 0},
};

// The numbers 0 and 28 to 32 have no row, so they get the not-implemented line and answer 0.
constexpr DiscCommand S_COMMANDS[] = {
    {1, "sceCdReadClock()", 0},
    {2, "sceCdWriteClock()", 0},
    {.number = 3, .handler = diskType},
    {4, "sceCdGetError()", 0},
    {.number = 5, .handler = trayOfSCommand},
    {6, "_sceCdRI()", 0},
    {7, "sceCdWriteILinkID()", 0},
    {8, "readNVM()", 0},
    {9, "writeNVM()", 0},
    {.number = 10, .handler = decSet},
    {11, "DEC_SETS()", 0},
    {12, "sceCdStatus()", 10},
    {13, "setHDMode()", 0},
    {.number = 14, .handler = openConfig},
    {.number = 15, .handler = closeConfig},
    {.number = 16, .handler = readConfig},
    {17, "sceCdWriteConfig() DUMMY", 0},
    {18, "ReadConsole() DUMMY", 0},
    {19, "WriteConsoleID() DUMMY", 0},
    {20, "GetMecacon() DUMMY", 0},
    {21, "CtrlAudioDigitalOut() DUMMY", 0},
    {22, "sceCdBreak() DUMMY", 1},
    {23, "ReadSUBQ() DUMMY", 0},
    {24, "ForbidDVDP() DUMMY", 0},
    {25, "AutoAdjustCtrl() DUMMY", 0},
    {26, "_sceCdRM() DUMMY", 0},
    {27, "_sceCdWM() DUMMY", 0},
    {33, "sceCdPowerOff() DUMMY", 0},
    {.number = 34, .handler = mediaMode},
    {35, "sceCdChangeThreadPriority() DUMMY", 0},
};

// Number 14 answers 2, the same answer as the ready server's command.
constexpr DiscCommand N_COMMANDS[] = {
    {.number = 1, .handler = cdRead},
    {2, "cdvdman_call40() DUMMY", 0},
    {.number = 3, .handler = dvdRead},
    {4, "sceCdGetToc() DUMMY", 0},
    {.number = 5, .handler = seek},
    {6, "sceCdStandby()", 1},
    {7, "sceCdStop()", 1},
    {8, "sceCdPause()", 1},
    {.number = 9, .handler = streamRead},
    {10, "sceCdStReadA() DUMMY", 0},
    {11, "READ_KEY() DUMMY", 0},
    {12, "sceCdApplyNCmd() DUMMY", 0},
    {.number = 13, .handler = cdReadIopMemory},
    {14, "sceCdNcmdDiskReady()", 2},
    {15, "sceCdReadChain() DUMMY", 0},
};

}  // namespace

void DiscStateReset() {
    // The drive state starts as a CD, with the tray not opened and the sector at 0.
    Disc = {MEDIA_CD, false, 0};
    HomebrewCdReset();
    DiscFilesReset();
}

// Each entry point builds the call record and dispatches it on its own table. The tag names the
// server in every log line.
void RPC_80000592_CdvdInit(void* packet, void* send, void* recv) {
    serveCommand(RpcCallFrom(packet, send, recv), "cdvdfsv2", INIT_COMMANDS);
}

void RPC_8000059A_CdvdReady(void* packet, void* send, void* recv) {
    serveCommand(RpcCallFrom(packet, send, recv), "cdvdfsvA", READY_COMMANDS);
}

void RPC_80000596_CdvdPowerOff(void* packet, void* send, void* recv) {
    serveCommand(RpcCallFrom(packet, send, recv), "cdvdfsv6", POWER_OFF_COMMANDS);
}

// Lets other servers handle a tray request under their own log tag.
void DiscTrayRequest(const RpcCall& call, const char* tag) { trayRequest(call, tag); }

void RPC_80000593_CdvdSCommand(void* packet, void* send, void* recv) {
    serveCommand(RpcCallFrom(packet, send, recv), "cdvdfsv3", S_COMMANDS);
}

void RPC_80000595_CdvdNCommand(void* packet, void* send, void* recv) {
    serveCommand(RpcCallFrom(packet, send, recv), "cdvdfsv5", N_COMMANDS);
}

void RPC_80000597_CdvdSearchFile(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    struct Form {
        u32 sendSize, pathOffset, resultOffset;
        const char* label;
    };
    // The library variant is known only by its send size. The path starts at 32 or 36, and the
    // result address word sits at 288 or 292, so the path read is bounded at 256 bytes.
    static const Form forms[] = {
        {292, 32, 288, "old library"},
        {296, 36, 292, "non_dual layer"},
        {300, 36, 292, "dual layer"},
    };
    const Form* form = nullptr;
    // The sizes are distinct, so at most one form matches.
    for (const Form& f : forms)
        if (f.sendSize == call.sendSize) form = &f;
    if (!form) {
        NimbrelPrint("[RPC:cdvdfsv7] sceCdSearchFile(...) [not-supported version; send_size=0x%08X]\n", call.sendSize);
        RpcAnswer(call, 0);
        return;
    }
    std::string path = BlockText(call.send, form->pathOffset, form->resultOffset - form->pathOffset).text;
    u32 resultAddress = BlockWord(call.send, form->resultOffset);
    NimbrelPrint("[RPC:cdvdfsv7] sceCdSearchFile(\"%s\", 0x%08X) [%s]\n", path.c_str(), resultAddress, form->label);
    DiscEntry entry{};
    s32 found = DiscLookup(path, entry);
    // Any result but 1 leaves an all-zero record, and that result is still the answer.
    if (found != 1) entry = {};
    RpcAnswer(call, u32(found));
    u8 record[SEARCH_RECORD_SIZE];
    searchRecord(entry, record);
    // The record goes both to the start of the send buffer and to the result address the caller
    // gave.
    BlockCopyIn(call.send, 0, record, sizeof record);
    BlockCopyIn(GuestBlockAt(resultAddress), 0, record, sizeof record);
    // The name is printed from the record, where byte 23 guarantees a terminator.
    NimbrelPrint("                     %s FOUND {lsn=0x%08X, size=0x%08X, \"%s\", data=%02d/%02d/%02X%02X %02d:%02d:%02d "
                 "tz=GMT+%d}\n",
                 found == 1 ? "   " : "NOT", entry.sector, entry.size, reinterpret_cast<const char*>(record + 8),
                 record[27], record[28], record[29], record[30], record[26], record[25], record[24], s8(entry.date[6]));
}
