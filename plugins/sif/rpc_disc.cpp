// The cdvdfsv servers of the console's disc library: init, S commands,
// N commands (sector reads), power-off, file search and ready.
#include <cstdio>
#include <cstring>

#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/disc_files.h"
#include "plugins/sif/disc_reader.h"
#include "plugins/sif/disc_state.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_services.h"

DiscState Disc;

namespace {

// Guest addresses in N commands come as kernel-segment pointers.
constexpr u32 SEGMENT_MASK = 0x1FFFFFFF;
constexpr u32 READ_DATA_PART = 16;
constexpr u32 READ_DATA_SIZE = 16 + 2 * READ_DATA_PART;
constexpr u32 SEARCH_RECORD_SIZE = 32;
constexpr u32 SEARCH_NAME_SIZE = 16;
// sceCdGetDiskType's answers: an empty drive, a PlayStation 2 CD, a PlayStation 2 DVD.
constexpr u32 DISC_TYPE_NONE = 0x00;
constexpr u32 DISC_TYPE_PS2_CD = 0x12;
constexpr u32 DISC_TYPE_PS2_DVD = 0x14;

void notImplemented(const RpcCall& call, const char* tag) {
    NimbrelPrint("[RPC:%s] <%04X> function is not implemented\n", tag, call.function);
    RpcAnswer(call, 0);
}

void putWord(u8* bytes, u32 value) {
    for (int b = 0; b < 4; ++b) bytes[b] = u8(value >> (8 * b));
}

// The 16 bytes at address of a buffer that starts at bufferAddress in host
// memory base (room bytes long); zeros outside it.
void bufferBytes(const u8* base, u32 room, u32 bufferAddress, u32 address, u8* to) {
    std::memset(to, 0, READ_DATA_PART);
    u32 offset = address - bufferAddress;
    for (u32 i = 0; i < READ_DATA_PART && offset + i < room; ++i) to[i] = base[offset + i];
}

// The record that tells the guest's library how the unaligned ends of a read look.
void writeReadData(u32 readData, const u8* base, u32 room, u32 buffer, u32 length) {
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
    u32 sector, count, buffer, mode, readData, position;
};

ReadRequest readRequest(const RpcCall& call) {
    return {SendWord(call, 0), SendWord(call, 1), SendWord(call, 2) & SEGMENT_MASK,
            SendWord(call, 3), SendWord(call, 4) & SEGMENT_MASK, SendWord(call, 5) & SEGMENT_MASK};
}

u32 datapattern(const ReadRequest& request) { return (request.mode >> 16) & 0xFF; }

bool readInto(const ReadRequest& request, u8* base, u32 room, SectorForm form) {
    bool read = base && DiscReadSectors(request.sector, request.count, base, room, form);
    const u64 length = u64(request.count) * form.size;
    if (read) NoteBlockWritten({base, room}, 0, u32(length < room ? length : room));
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
    BlockPutWord(GuestBlockAt(request.position), 0, request.count * form.size);
    Disc.currentSector = request.sector + request.count;
}

void dvdRead(const RpcCall& call) {
    ReadRequest request = readRequest(call);
    NimbrelPrint("[RPC:cdvdfsv5] sceDvdRead(lsn=0x%08X, sectors=0x%08X, buf=0x%08X, mode=0x%08X, rd=0x%08X)\n",
                 request.sector, request.count, request.buffer, request.mode, request.readData);
    GuestBlock target = GuestBlockAt(request.buffer);
    bool read = readInto(request, target.data, target.size, DVD_SECTOR_FORM);
    RpcAnswer(call, read ? 1 : 0);
    Disc.currentSector = request.sector + request.count;
}

void cdReadIopMemory(const RpcCall& call) {
    ReadRequest request = readRequest(call);
    NimbrelPrint("[RPC:cdvdfsv5] sceCdReadIOPm(lsn=0x%08X, sectors=0x%08X, buf=0x%08X, mode=0x%08X, rd=0x%08X, pos=0x%08X)\n",
                 request.sector, request.count, request.buffer, request.mode, request.readData, request.position);
    SectorForm form = SectorFormOfMode(datapattern(request));
    u32 offset = request.buffer & IOP_MEMORY_MASK;
    bool read = readInto(request, IopMemory() + offset, IOP_MEMORY_SIZE - offset, form);
    RpcAnswer(call, read ? 1 : 0);
    BlockPutWord(GuestBlockAt(request.position), 0, request.sector + request.count);
    Disc.currentSector = request.sector + request.count;
}

void trayRequest(const RpcCall& call, const char* tag) {
    u32 mode = SendWord(call, 0);
    const char* head = "[RPC:%s] sceCdTrayReq(mode=%d, &traycnt)";
    char line[96];
    std::snprintf(line, sizeof line, head, tag, s32(mode));
    if (mode == 0) {
        Disc.trayOpened = true;
        NimbrelPrint("%s open tray\n", line);
    } else if (mode == 1) {
        NimbrelPrint("%s close tray\n", line);
    } else if (mode == 2) {
        NimbrelPrint("%s get tray state change: %s\n", line, Disc.trayOpened ? "Performed an open" : "Not performing an open");
        RecvPutWord(call, 1, Disc.trayOpened ? 1 : 0);
        Disc.trayOpened = false;
    } else {
        NimbrelPrint("%s\n", line);
    }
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
    std::memcpy(record + 8, entry.name, nameLength < SEARCH_NAME_SIZE ? nameLength : SEARCH_NAME_SIZE);
    record[23] = 0;
    record[24] = entry.date[5];
    record[25] = entry.date[4];
    record[26] = entry.date[3];
    record[27] = entry.date[2];
    record[28] = entry.date[1];
    u32 year = 1900 + entry.date[0];
    record[29] = bcd(year / 100);
    record[30] = bcd(year % 100);
}

}  // namespace

void DiscStateReset() {
    Disc = {MEDIA_CD, false, 0};
    HomebrewCdReset();
    DiscFilesReset();
}

void RPC_80000592_CdvdInit(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function != 0) return notImplemented(call, "cdvdfsv2");
    u32 mode = SendWord(call, 0);
    NimbrelPrint("[RPC:cdvdfsv2] sceCdInit(%s)\n", mode == 0 ? "SCECdINIT" : mode == 1 ? "SCECdINoD" : "SCECdEXIT");
    DiscFilesInit();
    RpcAnswer(call, 1);
}

void RPC_8000059A_CdvdReady(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function != 0) return notImplemented(call, "cdvdfsvA");
    NimbrelPrint("[RPC:cdvdfsvA] sceCdDiskReady()\n");
    RpcAnswer(call, 2);
}

void RPC_80000596_CdvdPowerOff(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    if (call.function != 1) return notImplemented(call, "cdvdfsv6");
    NimbrelPrint("[RPC:cdvdfsv6] PowerOffCB()\n");
    RpcAnswer(call, 0);
}

void DiscTrayRequest(const RpcCall& call, const char* tag) { trayRequest(call, tag); }

void RPC_80000593_CdvdSCommand(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    struct Fixed {
        const char* line;
        u32 answer;
    };
    // Commands that only log and answer, by number; null: handled below or unknown.
    static const Fixed fixed[] = {
        {nullptr, 0},
        {"[RPC:cdvdfsv3] sceCdReadClock()\n", 0},
        {"[RPC:cdvdfsv3] sceCdWriteClock()\n", 0},
        {nullptr, 0},
        {"[RPC:cdvdfsv3] sceCdGetError()\n", 0},
        {nullptr, 0},
        {"[RPC:cdvdfsv3] _sceCdRI()\n", 0},
        {"[RPC:cdvdfsv3] sceCdWriteILinkID()\n", 0},
        {"[RPC:cdvdfsv3] readNVM()\n", 0},
        {"[RPC:cdvdfsv3] writeNVM()\n", 0},
        {nullptr, 0},
        {"[RPC:cdvdfsv3] DEC_SETS()\n", 0},
        {"[RPC:cdvdfsv3] sceCdStatus()\n", 10},
        {"[RPC:cdvdfsv3] setHDMode()\n", 0},
        {nullptr, 0},
        {nullptr, 0},
        {nullptr, 0},
        {"[RPC:cdvdfsv3] sceCdWriteConfig() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] ReadConsole() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] WriteConsoleID() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] GetMecacon() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] CtrlAudioDigitalOut() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] sceCdBreak() DUMMY\n", 1},
        {"[RPC:cdvdfsv3] ReadSUBQ() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] ForbidDVDP() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] AutoAdjustCtrl() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] _sceCdRM() DUMMY\n", 0},
        {"[RPC:cdvdfsv3] _sceCdWM() DUMMY\n", 0},
        {nullptr, 0},
        {nullptr, 0},
        {nullptr, 0},
        {nullptr, 0},
        {nullptr, 0},
        {"[RPC:cdvdfsv3] sceCdPowerOff() DUMMY\n", 0},
        {nullptr, 0},
        {"[RPC:cdvdfsv3] sceCdChangeThreadPriority() DUMMY\n", 0},
    };
    u32 n = call.function;
    if (n < sizeof fixed / sizeof fixed[0] && fixed[n].line) {
        NimbrelPrint("%s", fixed[n].line);
        RpcAnswer(call, fixed[n].answer);
        return;
    }
    u32 argument = SendWord(call, 0);
    switch (n) {
    case 3: {
        u32 type = !CdvdDiscPresent() ? DISC_TYPE_NONE : Disc.mediaMode == MEDIA_CD ? DISC_TYPE_PS2_CD : DISC_TYPE_PS2_DVD;
        NimbrelPrint("[RPC:cdvdfsv3] sceCdGetDiskType() => %x\n", type);
        RpcAnswer(call, type);
        break;
    }
    case 5: trayRequest(call, "cdvdfsv3"); break;
    case 10:
        NimbrelPrint("[RPC:cdvdfsv3] DEC_SET(%08x)\n", argument);
        RpcAnswer(call, 0);
        break;
    case 14:
        NimbrelPrint("[RPC:cdvdfsv3;%X] sceCdOpenConfig(%X, %X, %X, %X)\n", call.sendSize, argument & 0xFF,
                     (argument >> 8) & 0xFF, (argument >> 16) & 0xFF, GuestAddressOf(call.recv));
        RpcAnswer(call, 1);
        break;
    case 15:
        NimbrelPrint("[RPC:cdvdfsv3;%X] sceCdCloseConfig()\n", call.sendSize);
        RpcAnswer(call, 1);
        break;
    case 16:
        NimbrelPrint("[RPC:cdvdfsv3;%X] sceCdReadConfig()\n", call.sendSize);
        RpcAnswer(call, 1);
        break;
    case 34:
        NimbrelPrint("[RPC:cdvdfsv3] sceCdMmode(%s)\n", argument == 1 ? "SCECdCD" : "SCECdDVD");
        Disc.mediaMode = argument;
        RpcAnswer(call, 1);
        break;
    default: notImplemented(call, "cdvdfsv3"); break;
    }
}

void RPC_80000595_CdvdNCommand(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    u32 argument = SendWord(call, 0);
    auto answer = [&call](const char* line, u32 value) {
        NimbrelPrint("%s", line);
        RpcAnswer(call, value);
    };
    switch (call.function) {
    case 1: cdRead(call); break;
    case 2: answer("[RPC:cdvdfsv5] cdvdman_call40() DUMMY\n", 0); break;
    case 3: dvdRead(call); break;
    case 4: answer("[RPC:cdvdfsv5] sceCdGetToc() DUMMY\n", 0); break;
    case 5:
        NimbrelPrint("[RPC:cdvdfsv5] sceCdSeek(lsn=0x%08X)\n", argument);
        Disc.currentSector = argument;
        RpcAnswer(call, 1);
        break;
    case 6: answer("[RPC:cdvdfsv5] sceCdStandby()\n", 1); break;
    case 7: answer("[RPC:cdvdfsv5] sceCdStop()\n", 1); break;
    case 8: answer("[RPC:cdvdfsv5] sceCdPause()\n", 1); break;
    case 9:
        NimbrelPrint("[RPC:cdvdfsv5] sceCdStRead(%X, sect=%X, buf=%X, mode=%X err=%X)\n", argument, SendWord(call, 1),
                     SendWord(call, 2), SendWord(call, 3), SendWord(call, 4));
        RpcAnswer(call, SendWord(call, 1));
        break;
    case 10: answer("[RPC:cdvdfsv5] sceCdStReadA() DUMMY\n", 0); break;
    case 11: answer("[RPC:cdvdfsv5] READ_KEY() DUMMY\n", 0); break;
    case 12: answer("[RPC:cdvdfsv5] sceCdApplyNCmd() DUMMY\n", 0); break;
    case 13: cdReadIopMemory(call); break;
    case 14: answer("[RPC:cdvdfsv5] sceCdNcmdDiskReady()\n", 2); break;
    case 15: answer("[RPC:cdvdfsv5] sceCdReadChain() DUMMY\n", 0); break;
    default: notImplemented(call, "cdvdfsv5"); break;
    }
}

void RPC_80000597_CdvdSearchFile(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    struct Form {
        u32 sendSize, pathOffset, resultOffset;
        const char* label;
    };
    static const Form forms[] = {
        {292, 32, 288, "old library"},
        {296, 36, 292, "non_dual layer"},
        {300, 36, 292, "dual layer"},
    };
    const Form* form = nullptr;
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
    if (found != 1) entry = {};
    RpcAnswer(call, u32(found));
    u8 record[SEARCH_RECORD_SIZE];
    searchRecord(entry, record);
    BlockCopyIn(call.send, 0, record, sizeof record);
    BlockCopyIn(GuestBlockAt(resultAddress), 0, record, sizeof record);
    NimbrelPrint("                     %s FOUND {lsn=0x%08X, size=0x%08X, \"%s\", data=%02d/%02d/%02X%02X %02d:%02d:%02d "
                 "tz=GMT+%d}\n",
                 found == 1 ? "   " : "NOT", entry.sector, entry.size, reinterpret_cast<const char*>(record + 8),
                 record[27], record[28], record[29], record[30], record[26], record[25], record[24], s8(entry.date[6]));
}
