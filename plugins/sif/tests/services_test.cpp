// The answers and log lines of every service other than the file service,
// as tables of calls against the fake host.
#include <cstring>

#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/nimbrel_version.h"
#include "plugins/sif/sjdata_files.h"
#include "sif_test_support.h"

namespace sif_test {
namespace {

using ServicesTest = SifTest;

// One call and what it must leave: the log lines in order and the first
// receive word (UNTOUCHED where the service gives no answer).
struct ServiceCase {
    // Printed with every failed expectation, so that one failing row in a table can be told apart
    // from the rest.
    const char* name;
    // The service entry point under test. CallService calls it with the function number and send
    // buffer below.
    RpcHandler handler;
    u32 function;
    // Words and texts placed in the send buffer. An empty Send gives the handler no arguments at
    // all.
    Send send;
    // Every line the call logs, compared whole and in order. An extra, missing or reordered line
    // fails the case.
    std::vector<std::string> lines;
    // Compared with the value CallService returns, which the tables treat as the first receive
    // word. UNTOUCHED means the handler must leave that word as it found it.
    u32 answer;
};

// Runs every row against one fixture, so guest memory and service state carry over from row to
// row. Only the log is cleared before each call, so each row sees just its own lines.
void expectCases(const std::vector<ServiceCase>& cases) {
    for (const ServiceCase& c : cases) {
        LogLines().clear();
        EXPECT_EQ(CallService(c.handler, c.function, c.send), c.answer) << c.name;
        EXPECT_EQ(LogLines(), c.lines) << c.name;
    }
}

// Each service logs an unknown function in its own format: decimal, two-digit hex, four-digit hex,
// or a bare "unk" line. Each also answers in its own way. Some leave the receive word, some write
// RPC_ERROR, and the disc services write 0.
TEST_F(ServicesTest, UnknownFunctionsLogTheirServiceLineAndLeaveTheirResult) {
    // The last two rows are not unknown functions. Function 1 of the pad2 and xpad2 servers logs
    // nothing and leaves the receive word, while their neighbouring numbers log an "unk call"
    // line.
    expectCases({
        {"wendrel", RPC_014D704E_Wendrel, 7, {}, {"[RPC:Wendrel] <7> function is not implemented\n"}, UNTOUCHED},
        {"sjpcm", RPC_0B001337_SjPCM, 11, {}, {"[RPC:sjpcm] <11> function is not implemented (version 3.0?!?)\n"}, RPC_ERROR},
        {"amigamod", RPC_0B0110C5_AmigaMod, 1, {}, {"[RPC:amigamod] <1> function is not implemented\n"}, UNTOUCHED},
        {"cdvd", RPC_0BADCA11_HomebrewCd, 7, {}, {"[RPC:cdvd] <7> function is not implemented (version 2.0?!?)\n"}, RPC_ERROR},
        {"fileio", RPC_80000001_FileIO, 9, {}, {"[RPC:fileio] <0x09> function is not implemented (0x0101)\n"}, RPC_ERROR},
        {"sysmem", RPC_80000003_SysMem, 9, {}, {"[RPC:sysmem] <9> function is not implemented (0x0101)\n"}, RPC_ERROR},
        {"loadfile", RPC_80000006_LoadFile, 0x2A, {}, {"module unk: 2a\n"}, UNTOUCHED},
        {"mcserv", RPC_80000400_McServ, 0x2A, {}, {"[RPC:mcserv] <002A> function is not implemented\n"}, UNTOUCHED},
        {"cdvdfsv2", RPC_80000592_CdvdInit, 0x2A, {}, {"[RPC:cdvdfsv2] <002A> function is not implemented\n"}, 0},
        {"cdvdfsv3", RPC_80000593_CdvdSCommand, 28, {}, {"[RPC:cdvdfsv3] <001C> function is not implemented\n"}, 0},
        {"cdvdfsv5", RPC_80000595_CdvdNCommand, 16, {}, {"[RPC:cdvdfsv5] <0010> function is not implemented\n"}, 0},
        {"cdvdfsv6", RPC_80000596_CdvdPowerOff, 2, {}, {"[RPC:cdvdfsv6] <0002> function is not implemented\n"}, 0},
        {"cdvdfsv7", RPC_80000597_CdvdSearchFile, 1, {},
         {"[RPC:cdvdfsv7] sceCdSearchFile(...) [not-supported version; send_size=0x00000000]\n"}, 0},
        {"cdvdfsvA", RPC_8000059A_CdvdReady, 1, {}, {"[RPC:cdvdfsvA] <0001> function is not implemented\n"}, 0},
        {"osdsnd", RPC_80000601_OsdSnd, 0x2A, {}, {"[RPC:osdsnd] <002A> function is not implemented\n"}, UNTOUCHED},
        {"pad1", RPC_8000010F_Pad1, 2, {}, {"pad1server unk call 2\n"}, UNTOUCHED},
        {"pad2", RPC_8000011F_Pad2, 0x10, {}, {"pad2server unk call 10\n"}, UNTOUCHED},
        {"xpad1", RPC_80000100_XPad1, 3, {}, {"pad1server unk call 3\n"}, UNTOUCHED},
        {"xpad2", RPC_80000101_XPad2, 0, {}, {"xpad2server unk call 0\n"}, UNTOUCHED},
        {"pad2 function 1", RPC_8000011F_Pad2, 1, {}, {}, UNTOUCHED},
        {"xpad2 function 1", RPC_80000101_XPad2, 1, {}, {}, UNTOUCHED},
    });
}

// Each row fixes the exact log text and answer of one sound-server call. The rows also pin how
// arguments are narrowed. SpuSetReverbModeDepth sent 0x12345678 logs both left and right as
// 0x5678, the low 16 bits of the first argument. StVabClose sent 0x70003 logs 3, and
// StSetMasterVol's 0x10003FFF logs as 0x3FFF.
TEST_F(ServicesTest, SoundServerLogsAndAnswers) {
    // Word 0 of the send buffer stays zero and the arguments start at word 1. The table therefore
    // relies on the handler reading its arguments from byte offsets 4, 8 and 12.
    auto words = [](u32 a, u32 b = 0, u32 c = 0) { return Send().Word(0).Word(a).Word(b).Word(c); };
    const u32 none = UNTOUCHED;
    // SpuSetTransferMode answers 1 only for mode 1. Mode 2 is logged as transfer by IO, yet
    // answers 0, the same as DMA. SpuSetTransferStartAddr answers with the address it was sent.
    expectCases({
        {"SpuInit", RPC_80000601_OsdSnd, 1, {}, {"[RPC:osdsnd] SpuInit()\n"}, none},
        {"SpuSetCore 1", RPC_80000601_OsdSnd, 2, words(1), {"[RPC:osdsnd] SpuSetCore(CORE1)\n"}, none},
        {"SpuSetCore 0", RPC_80000601_OsdSnd, 2, words(0), {"[RPC:osdsnd] SpuSetCore(CORE0)\n"}, none},
        {"SpuSetKey", RPC_80000601_OsdSnd, 5, words(1, 0xFF), {"[RPC:osdsnd] SpuSetKey(on_off=1, voice_bit=0x000000FF)\n"}, none},
        {"SpuSetReverbEndAddr", RPC_80000601_OsdSnd, 8, words(0x1FFFF), {"[RPC:osdsnd] SpuSetReverbEndAddr(0x0001FFFF)\n"}, none},
        {"SpuSetReverbModeDepth", RPC_80000601_OsdSnd, 10, words(0x12345678, 0x9999),
         {"[RPC:osdsnd] SpuSetReverbModeDepth(left=0x5678, right=0x5678)\n"}, none},
        {"SpuSetTransferMode IO", RPC_80000601_OsdSnd, 14, words(1), {"[RPC:osdsnd] SpuSetTransferMode(SPU_TRANSFER_BY_IO)\n"}, 1},
        {"SpuSetTransferMode 2", RPC_80000601_OsdSnd, 14, words(2), {"[RPC:osdsnd] SpuSetTransferMode(SPU_TRANSFER_BY_IO)\n"}, 0},
        {"SpuSetTransferMode DMA", RPC_80000601_OsdSnd, 14, words(0), {"[RPC:osdsnd] SpuSetTransferMode(SPU_TRANSFER_BY_DMA)\n"}, 0},
        {"SpuSetTransferStartAddr", RPC_80000601_OsdSnd, 16, words(0x5010), {"[RPC:osdsnd] SpuSetTransferStartAddr(0x005010)\n"}, 0x5010},
        {"SpuWrite", RPC_80000601_OsdSnd, 17, words(0x2000, 512), {"[RPC:osdsnd] SpuWrite(0x002000, 512)\n"}, 1},
        {"SpuWrite0", RPC_80000601_OsdSnd, 18, words(64), {"[RPC:osdsnd] SpuWrite0(64)\n"}, 1},
        {"SpuInitHot", RPC_80000601_OsdSnd, 25, {}, {"[RPC:osdsnd] SpuInitHot()\n"}, none},
        {"SpuInitMalloc", RPC_80000601_OsdSnd, 256, words(32), {"[RPC:osdsnd] SpuInitMalloc(32)\n"}, 1},
        {"SpuMalloc", RPC_80000601_OsdSnd, 257, words(4096), {"[RPC:osdsnd] SpuMalloc(4096)\n"}, 1},
        {"SpuAutoDMAWrite", RPC_80000601_OsdSnd, 0x1020, words(0x100, 2, 3),
         {"[RPC:osdsnd] SpuAutoDMAWrite(addr=0x000100, 0x00000002, 0x00000003)\n"}, 1},
        {"SpuAutoDMAStop", RPC_80000601_OsdSnd, 0x1021, {}, {"[RPC:osdsnd] SpuAutoDMAStop()\n"}, none},
        {"SpuAutoDMAGetStatus", RPC_80000601_OsdSnd, 0x1022, {}, {"[RPC:osdsnd] SpuAutoDMAGetStatus()\n"}, 1},
        {"StInit", RPC_80000601_OsdSnd, 0x5001, {}, {"[RPC:osdsnd] StInit()\n"}, none},
        {"StQuit", RPC_80000601_OsdSnd, 0x5002, {}, {"[RPC:osdsnd] StQuit()\n"}, none},
        {"StVabOpen", RPC_80000601_OsdSnd, 0x5005, words(0x10, 0x20, 0x30),
         {"[RPC:osdsnd] StVabOpen(addr_start=0x000010, addr_end=0x000020, spu2addr=0x000030)\n"}, 1},
        {"StVabOpenCompleted", RPC_80000601_OsdSnd, 0x5007, {}, {"[RPC:osdsnd] StVabOpenCompleted()\n"}, none},
        {"StVabClose", RPC_80000601_OsdSnd, 0x5008, words(0x70003), {"[RPC:osdsnd] StVabClose(3)\n"}, 1},
        {"StSetReverbType", RPC_80000601_OsdSnd, 0x500C, words(1, 4), {"[RPC:osdsnd] StSetReverbType(CORE1, 4)\n"}, none},
        {"StSetReverbDepth", RPC_80000601_OsdSnd, 0x500D, words(0, 5, 6), {"[RPC:osdsnd] StSetReverbDepth(CORE0, 5, 6)\n"}, none},
        {"StSetSbClear", RPC_80000601_OsdSnd, 0x5011, words(0xABC), {"[RPC:osdsnd] StSetSbClear(0x00000ABC)\n"}, none},
        {"StSetMasterVol", RPC_80000601_OsdSnd, 0x5012, words(1, 0x3FFF, 0x10003FFF),
         {"[RPC:osdsnd] StSetMasterVol(CORE1, left=0x3FFF, right=0x3FFF)\n"}, none},
        {"StDmaWrite", RPC_80000601_OsdSnd, 0x501A, words(1, 2, 3), {"[RPC:osdsnd] StDmaWrite(1, 2, 3)\n"}, none},
        {"StSePlay", RPC_80000601_OsdSnd, 0x5200, words(0, 9), {"[RPC:osdsnd] StSePlay(CORE0, 9)\n"}, 1},
        {"StSetSeVol", RPC_80000601_OsdSnd, 0x5201, words(1, 8), {"[RPC:osdsnd] StSetSeVol(CORE1, 8)\n"}, 1},
        {"transfer callback", RPC_80000601_OsdSnd, 0x8100, {}, {"[RPC:osdsnd] SpuSetTransferCallback() DUMMY\n"}, none},
        {"IRQ callback", RPC_80000601_OsdSnd, 0x8200, {}, {"[RPC:osdsnd] SpuSetIRQCallback() DUMMY\n"}, none},
        {"AutoDMA callback", RPC_80000601_OsdSnd, 0x8600, {}, {"[RPC:osdsnd] SpuAutoDMASetCallback() DUMMY\n"}, none},
        {"start thread", RPC_80000601_OsdSnd, 0xE621, {}, {"[RPC:osdsnd] _spu_start_thread()\n"}, none},
    });
}

// Each print call logs its call line, then the guest's text as a line of its own. sjpcm and
// wendrel add a newline to the text, while amigamod logs the text exactly as sent.
TEST_F(ServicesTest, HomebrewServersPrintTheirTexts) {
    const u32 none = UNTOUCHED;
    // Most SjPCM calls are logged as DUMMY and leave the receive word. Init answers 1, and
    // Available and Buffered answer 0.
    expectCases({
        {"Puts", RPC_0B001337_SjPCM, 1, Send().Text(0, "hi there"),
         {"[RPC:sjpcm] SjPCM_Puts(\"hi there\", ...)\n", "hi there\n"}, none},
        {"Init", RPC_0B001337_SjPCM, 2, Send().Word(3), {"[RPC:sjpcm] SjPCM_Init(3)\n"}, 1},
        {"Play", RPC_0B001337_SjPCM, 3, {}, {"[RPC:sjpcm] SjPCM_Play() DUMMY\n"}, none},
        {"Pause", RPC_0B001337_SjPCM, 4, {}, {"[RPC:sjpcm] SjPCM_Pause() DUMMY\n"}, none},
        {"Setvol", RPC_0B001337_SjPCM, 5, Send().Word(0x3FFF), {"[RPC:sjpcm] SjPCM_Setvol(0x00003FFF) DUMMY\n"}, none},
        {"Enqueue", RPC_0B001337_SjPCM, 6, Send().Word(0x100).Word(0x200).Word(800).Word(1),
         {"[RPC:sjpcm] SjPCM_Enqueue(left=0x00000100, right=0x00000200, size=800, wait=1) DUMMY\n"}, none},
        {"Clearbuff", RPC_0B001337_SjPCM, 7, {}, {"[RPC:sjpcm] SjPCM_Clearbuff() DUMMY\n"}, none},
        {"Quit", RPC_0B001337_SjPCM, 8, {}, {"[RPC:sjpcm] SjPCM_Quit() DUMMY\n"}, none},
        {"Available", RPC_0B001337_SjPCM, 9, {}, {"[RPC:sjpcm] SjPCM_Available() DUMMY\n"}, 0},
        {"Buffered", RPC_0B001337_SjPCM, 16, {}, {"[RPC:sjpcm] SjPCM_Buffered() DUMMY\n"}, 0},
        {"amigamod puts", RPC_0B0110C5_AmigaMod, 0x900, Send().Text(0, "mod"),
         {"[RPC:amigamod] Amigamod_PUTS(\"mod\", ...)\n", "mod"}, none},
        {"wendrel print", RPC_014D704E_Wendrel, 1, Send().Text(0, "pc text"), {"[RPC:Wendrel] print()\n", "pc text\n"}, none},
    });
}

// A 2000-byte text gives two log lines, each exactly 1023 characters long: the call line that
// quotes the text, and the echoed text itself. Both are cut to the same length.
TEST_F(ServicesTest, LongAndUnterminatedTextsAreCut) {
    std::string text(2000, 'x');
    CallService(RPC_0B001337_SjPCM, 1, Send().Text(0, text));
    ASSERT_EQ(LogLines().size(), 2u);
    EXPECT_EQ(LogLines()[0].size(), 1023u);
    EXPECT_EQ(LogLines()[1].size(), 1023u);
    // A send buffer that ends with the store: the text stops there.
    PutGuestBytes(GUEST_RAM_SIZE - 6, "abcdef");
    LogLines().clear();
    // The handler is called directly here rather than through CallService, so the function number
    // is written into the packet by hand. Calling it directly lets the send pointer sit six bytes
    // before the end of RAM.
    PutGuestWord(PACKET_ADDRESS + RPC_PACKET_FUNCTION, 0x900);
    RPC_0B0110C5_AmigaMod(GuestRam() + PACKET_ADDRESS, GuestRam() + GUEST_RAM_SIZE - 6, GuestRam() + RECV_ADDRESS);
    // The echoed text stops at the last byte of RAM. Since amigamod adds no newline, exactly the
    // six letters are logged.
    EXPECT_EQ(LogLines().back(), "abcdef");
}

// Buffers on the test's own stack lie outside guest RAM. Every registered service and the default
// handler are called with them, and the receive bytes must keep their 0x5A fill.
TEST_F(ServicesTest, PointersOutsideGuestRamAreNeitherReadNorWritten) {
    u8 packet[64] = {}, send[64] = {}, recv[16];
    packet[RPC_PACKET_FUNCTION] = 255;
    std::memset(recv, 0x5A, sizeof recv);
    // The whole NimbrelServices table is walked, so a service added to it is covered here without
    // a new row.
    for (const NimbrelService& service : NimbrelServices) service.handler(packet, send, recv);
    RPC_Default(packet, send, recv);
    // 0x5A in every byte shows that no handler wrote through the out-of-RAM receive pointer.
    for (u8 byte : recv) EXPECT_EQ(byte, 0x5A);
    // The last word of RAM as the receive buffer: whole words only, nothing past the end.
    RPC_Default(GuestRam() + PACKET_ADDRESS, GuestRam() + SEND_ADDRESS, GuestRam() + GUEST_RAM_SIZE - 2);
}

TEST_F(ServicesTest, ModuleLoaderLogsAndAnswers) {
    // The text at offset 8 is the module path. The text at offset 260 names the data file, which
    // loading this module records.
    Send module = Send().Text(8, "cdrom0:\\MODULES\\SJDATA.IRX;1").Text(260, "cdrom0:\\DATA\\GAME.SJD");
    expectCases({
        {"loadModule host", RPC_80000006_LoadFile, 0, Send().Text(8, "host0:pad.irx"),
         {"loadModule host0:pad.irx\n", "opening host\\pad.irx\n"}, 0},
        {"loadModule rom", RPC_80000006_LoadFile, 0, Send().Text(8, "rom0:SIO2MAN"), {"loadModule rom0:SIO2MAN\n"}, 0},
        {"loadModule sjdata", RPC_80000006_LoadFile, 0, module,
         {"loadModule cdrom0:\\MODULES\\SJDATA.IRX;1\n", "opening host\\\\MODULES\\SJDATA.IRX;1\n"}, 0},
        {"LoadElfPart", RPC_80000006_LoadFile, 1, Send().Text(8, "host:a.elf").Text(260, "all"),
         {"sceSifLoadElfPart: host:a.elf, all\n"}, 1},
        {"LoadModuleBuffer", RPC_80000006_LoadFile, 6, Send().Word(0x1234AB).Word(0), {"sceSifLoadModuleBuffer: 1234AB, 8\n"}, 1},
        {"moduleVersion", RPC_80000006_LoadFile, 255, {}, {"[RPC:loadfile] moduleVersion=2000\n"}, 0x30303032},
    });
    // The recorded name is the text from offset 260 without its cdrom0: device, keeping the
    // leading backslash.
    EXPECT_EQ(SjdataDataFile, "\\DATA\\GAME.SJD");
}

// Sizes are rounded up to whole 256-byte units. 300 bytes takes 512, so b starts at a + 512. A
// 1-byte request still takes 256, which puts c at b + 256.
TEST_F(ServicesTest, IopHeapAllocatesFirstFitInUnitsOf256) {
    auto alloc = [](u32 size, u32 mode = 0) { return CallService(RPC_80000003_SysMem, 1, Send().Word(mode).Word(size)); };
    auto release = [](u32 address) { return s32(CallService(RPC_80000003_SysMem, 2, Send().Word(address))); };
    u32 a = alloc(300);
    EXPECT_NE(a, 0u);
    EXPECT_EQ(a % 256, 0u);
    // a lies at least 0x200000 bytes below the end of IOP memory, leaving room for the whole 2 MB
    // heap from there on.
    EXPECT_LE(a + 0x200000, IOP_MEMORY_SIZE);
    EXPECT_EQ(LogLines()[0], "[RPC:sysmem] AllocSysMemory(ALLOC_FIRST, size=300, NULL)\n");
    u32 b = alloc(1);
    EXPECT_EQ(b, a + 512);
    u32 c = alloc(256);
    EXPECT_EQ(c, b + 256);
    LogLines().clear();
    // Freeing a + 256 points inside the 512-byte block at a and is refused with -1. The call is
    // still logged, with the address as eight hex digits.
    EXPECT_EQ(release(a + 256), -1);  // inside a block
    EXPECT_EQ(LogLines()[0], "[RPC:sysmem] FreeSysMemory(addr=0x" + [&] {
        char hex[9];
        std::snprintf(hex, sizeof hex, "%08X", a + 256);
        return std::string(hex);
    }() + ")\n");
    EXPECT_EQ(release(a + 1), -1);    // not a multiple of 256
    EXPECT_EQ(release(0x3FFF00), -1); // never allocated
    EXPECT_EQ(release(b), 0);
    EXPECT_EQ(release(b), -1);        // already free
    // Once b is free, freeing a joins a's 512 bytes with b's 256 into one 768-byte gap ahead of c.
    // The next 768-byte request fills that gap exactly, at a.
    EXPECT_EQ(release(a), 0);         // merges with b's space
    EXPECT_EQ(alloc(768), a);         // first fit: the merged 768 bytes
    // A zero size, any mode other than 0, more than the 2 MB heap, and the largest u32 size all
    // answer 0.
    EXPECT_EQ(alloc(0), 0u);
    EXPECT_EQ(alloc(256, 1), 0u);     // only first fit is served
    EXPECT_EQ(alloc(0x200001), 0u);   // more than the heap
    EXPECT_EQ(alloc(0xFFFFFFFF), 0u);
}

// The SDK's library sends 4 bytes, the size alone; 8 bytes are our runtime's
// mode and size. Both allocate from the same heap.
TEST_F(ServicesTest, IopHeapAllocationTakesTheSizeAloneFromTheSdk) {
    // sendSize chooses the layout. With 4 bytes the first word is the size and any later word is
    // ignored, such as the 0xDEAD here. With 8 bytes the first word is the mode and the second the
    // size. Sizes are logged as signed numbers, so 0xFFFFFFFF shows as -1.
    struct Case {
        Send send;
        u32 sendSize;
        const char* line;
        bool allocates;
    } cases[] = {
        {Send().Word(300), 4, "[RPC:sysmem] AllocSysMemory(ALLOC_FIRST, size=300, NULL)\n", true},
        {Send().Word(0x10000).Word(0xDEAD), 4, "[RPC:sysmem] AllocSysMemory(ALLOC_FIRST, size=65536, NULL)\n", true},
        {Send().Word(0).Word(300), 8, "[RPC:sysmem] AllocSysMemory(ALLOC_FIRST, size=300, NULL)\n", true},
        {Send().Word(0), 4, "[RPC:sysmem] AllocSysMemory(ALLOC_FIRST, size=0, NULL)\n", false},
        {Send().Word(0xFFFFFFFF), 4, "[RPC:sysmem] AllocSysMemory(ALLOC_FIRST, size=-1, NULL)\n", false},
    };
    // Nothing is freed between the rows, so each new address only has to be nonzero, a multiple of
    // 256, and above the one before.
    u32 previous = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        LogLines().clear();
        // The send size is passed explicitly, and it alone decides whether the same words are read
        // as size-only or as mode and size.
        u32 address = CallService(RPC_80000003_SysMem, 1, c.send, c.sendSize);
        EXPECT_EQ(LogLines()[0], c.line);
        if (!c.allocates) {
            EXPECT_EQ(address, 0u);
            continue;
        }
        EXPECT_NE(address, 0u);
        EXPECT_EQ(address % 256, 0u);
        EXPECT_GT(address, previous);
        previous = address;
    }
}

// Eight 256 KB blocks make up the whole 2 MB, after which even one byte fails. Freeing the fourth
// block leaves a 256 KB hole. A request one byte larger cannot use it, because rounding makes it
// 0x40100. An exact 256 KB request fills the hole at the same address.
TEST_F(ServicesTest, IopHeapFillsToTwoMegabytesAndNoMore) {
    std::vector<u32> blocks;
    // The heap is called directly, without the sysmem service or its log line.
    for (int i = 0; i < 8; ++i) blocks.push_back(IopHeapAlloc(0x40000));
    for (u32 address : blocks) {
        EXPECT_NE(address, 0u);
        EXPECT_LE(address + 0x40000, IOP_MEMORY_SIZE);
    }
    EXPECT_EQ(IopHeapAlloc(1), 0u);
    EXPECT_EQ(IopHeapFree(blocks[3]), 0);
    EXPECT_EQ(IopHeapAlloc(0x40001), 0u);
    EXPECT_EQ(IopHeapAlloc(0x40000), blocks[3]);
}

// LoadIopHeap takes the load address from word 0 and the path from offset 4. mc0 is refused with
// an "unsuported device" line. host0 and cdrom0 paths reach a lookup and fail with their own
// lines. All three answer RPC_ERROR. Function 4 logs an address line and leaves the receive word.
TEST_F(ServicesTest, LoadIopHeapChecksTheDevice) {
    expectCases({
        {"bad device", RPC_80000003_SysMem, 3, Send().Word(0x1000).Text(4, "mc0:x.img"),
         {"[RPC:sysmem] LoadIopHeap(\"mc0:x.img\", addr=0x00001000)\n", "             unsuported device: \"mc0\"\n"}, RPC_ERROR},
        {"missing file", RPC_80000003_SysMem, 3, Send().Word(0x1000).Text(4, "host0:no/such/file.img"),
         {"[RPC:sysmem] LoadIopHeap(\"host0:no/such/file.img\", addr=0x00001000)\n", "             failed\n"}, RPC_ERROR},
        {"disc", RPC_80000003_SysMem, 3, Send().Word(0x1000).Text(4, "cdrom0:\\X.IMG"),
         {"[RPC:sysmem] LoadIopHeap(\"cdrom0:\\X.IMG\", addr=0x00001000)\n", "Could not get CD Volume Descriptor\n",
          "             failed\n"},
         RPC_ERROR},
        {"function 4", RPC_80000003_SysMem, 4, {}, {"             addr=0xCDCDCDCD\n"}, UNTOUCHED},
    });
}

// The number after the semicolon in the log is the send size in bytes: eight words give 0x20, one
// word 0x4, none 0. getinfo logs its send words in decimal. type is the sixth word, 0x308 = 776,
// and free and format are the fifth and fourth, 772 and 768.
TEST_F(ServicesTest, MemoryCardServerAnswers) {
    const u32 none = UNTOUCHED;
    Send info = Send().Word(0).Word(1).Word(0).Word(0x300).Word(0x304).Word(0x308).Word(0).Word(0x60000);
    // 160 bytes of 0x77 mark the destination, so the end of what getinfo writes can be seen below.
    std::memset(GuestRam() + 0x60000, 0x77, 160);
    expectCases({
        {"getinfo", RPC_80000400_McServ, 1, info,
         {"[RPC:mcserv;0x00000020] mc2serv_getinfo(PORT1, slot=0, type=776, free=772, format=768, dest=0x00060000)\n"}, 0},
        {"open", RPC_80000400_McServ, 2, Send().Word(0).Word(0).Word(1).Word(0).Text(16, "/BESAVE/icon.sys"),
         {"[RPC:mcserv] sceMcOpen(port=0, slot=0, \"/BESAVE/icon.sys\", mode=0x00000001)\n"}, 4},
        {"open 113", RPC_80000400_McServ, 113, Send().Word(1).Word(0).Word(0x200).Word(0).Text(16, "a"),
         {"[RPC:mcserv] sceMcOpen(port=1, slot=0, \"a\", mode=0x00000200)\n"}, 4},
        {"close", RPC_80000400_McServ, 3, Send().Word(4), {"[RPC:mcserv] sceMcClose(fd=4)\n"}, 0},
        {"close 114", RPC_80000400_McServ, 114, Send().Word(4), {"[RPC:mcserv] sceMcClose(fd=4)\n"}, 0},
        {"seek", RPC_80000400_McServ, 4, Send().Word(0), {"[RPC:mcserv;0x00000004] mc2serv_seek()\n"}, none},
        {"read", RPC_80000400_McServ, 5, Send().Word(0), {"[RPC:mcserv;0x00000004] mc2serv_read()\n"}, none},
        {"write", RPC_80000400_McServ, 6, Send().Word(0), {"[RPC:mcserv;0x00000004] mc2serv_write()\n"}, none},
        {"sceMcRead", RPC_80000400_McServ, 115, {}, {"[RPC:mcserv;0x00000000] sceMcRead()\n"}, none},
        {"sceMcWrite", RPC_80000400_McServ, 116, {}, {"[RPC:mcserv;0x00000000] sceMcWrite()\n"}, none},
        {"sceMcSeek", RPC_80000400_McServ, 117, {}, {"[RPC:mcserv;0x00000000] sceMcSeek()\n"}, none},
        {"sceMcGetDir", RPC_80000400_McServ, 118, {}, {"[RPC:mcserv;0x00000000] sceMcGetDir()\n"}, none},
        {"sceMcFormat", RPC_80000400_McServ, 119, {}, {"[RPC:mcserv;0x00000000] sceMcFormat()\n"}, none},
        {"sceMcGetInfo", RPC_80000400_McServ, 120, {}, {"[RPC:mcserv;0x00000000] sceMcGetInfo()\n"}, none},
    });
    // getinfo writes 148 bytes at dest: 2 in the first word, zeros from offset 8 up to 144, then 1
    // at offset 144. The word at 148 keeps its 0x77 fill.
    EXPECT_EQ(GuestWord(0x60000), 2u);
    EXPECT_EQ(GuestWord(0x60004), 0u);
    for (u32 offset = 8; offset < 144; offset += 4) EXPECT_EQ(GuestWord(0x60000 + offset), 0u) << offset;
    EXPECT_EQ(GuestWord(0x60000 + 144), 1u);
    EXPECT_EQ(GuestWord(0x60000 + 148), 0x77777777u);  // 148 bytes, no more
}

// sceMcInit writes 0 to word 0. It writes 527 to each following word only when recvSize holds all
// four of its bytes. 8 or 11 bytes give one version word, 12 bytes give two, and 4 or 7 bytes give
// none.
TEST_F(ServicesTest, SceMcInitAnswersVersionsWhereTheReceiveBufferHasRoom) {
    struct Case {
        u32 function, recvSize;
        u32 words[3];
    } cases[] = {{112, 4, {0, UNTOUCHED, UNTOUCHED}}, {112, 8, {0, 527, UNTOUCHED}}, {254, 12, {0, 527, 527}},
                 {254, 11, {0, 527, UNTOUCHED}}, {112, 7, {0, UNTOUCHED, UNTOUCHED}}};
    for (const Case& c : cases) {
        LogLines().clear();
        CallService(RPC_80000400_McServ, c.function, {}, 0, c.recvSize);
        for (u32 i = 0; i < 3; ++i) EXPECT_EQ(RecvWord(i), c.words[i]) << c.function << "/" << c.recvSize << " word " << i;
        EXPECT_EQ(LogLines(), std::vector<std::string>{"[RPC:mcserv] sceMcInit()\n"});
    }
}

// Each pad command sets exactly one of the first eight receive words and logs nothing. Pad1's
// commands carry 0x80000100 in their high bits, while XPad1's are small numbers. For example,
// Pad1's 0x80000105 and XPad1's 6 both set word 5 to 4.
TEST_F(ServicesTest, PadServersAnswerTheirCommands) {
    struct Case {
        RpcHandler handler;
        u32 command;
        u32 word, value;  // the receive word set and its value
    } cases[] = {
        {RPC_8000010F_Pad1, 0x80000100, 2, 1}, {RPC_8000010F_Pad1, 0x80000105, 5, 4}, {RPC_8000010F_Pad1, 0x8000010B, 3, 2},
        {RPC_8000010F_Pad1, 0x8000010C, 3, 1}, {RPC_80000100_XPad1, 1, 2, 1},          {RPC_80000100_XPad1, 6, 5, 4},
        {RPC_80000100_XPad1, 12, 3, 2},        {RPC_80000100_XPad1, 13, 3, 1},         {RPC_80000100_XPad1, 18, 3, 768},
    };
    for (const Case& c : cases) {
        LogLines().clear();
        // The command is send word 0 and the area address is send word 4. 0x70000 lies inside
        // guest RAM, so the open commands can prepare their areas there.
        CallService(c.handler, 1, Send().Word(c.command).Word(0).Word(0).Word(0).Word(0x70000));
        for (u32 i = 0; i < 8; ++i) EXPECT_EQ(RecvWord(i), i == c.word ? c.value : UNTOUCHED) << std::hex << c.command << " " << i;
        EXPECT_TRUE(LogLines().empty());
    }
    // An unrecognised command, 0x12345, leaves every receive word as it was on both servers.
    for (RpcHandler handler : {RPC_8000010F_Pad1, RPC_80000100_XPad1}) {
        CallService(handler, 1, Send().Word(0x12345));
        for (u32 i = 0; i < 8; ++i) EXPECT_EQ(RecvWord(i), UNTOUCHED);
    }
}

// Opening a port prepares areas at the address from send word 4. The 0x55 fill shows which bytes
// were set. It also shows that nothing from 0x70080 on is touched, so the two 64-byte areas end
// there.
TEST_F(ServicesTest, PadOpensPrepareTheAreas) {
    std::memset(GuestRam() + 0x70000, 0x55, 0x100);
    CallService(RPC_8000010F_Pad1, 1, Send().Word(0x80000100).Word(0).Word(0).Word(0).Word(0x70000));
    EXPECT_EQ(GuestWord(0x70000), 0u);
    EXPECT_EQ(GuestRam()[0x70004], 6);
    EXPECT_EQ(GuestRam()[0x70005], 0);
    EXPECT_EQ(GuestRam()[0x70008], 0);
    EXPECT_EQ(GuestRam()[0x7000A], 0xFF);
    EXPECT_EQ(GuestRam()[0x7000B], 0xFF);
    EXPECT_EQ(GuestWord(0x70028), 0x20u);
    EXPECT_EQ(GuestWord(0x70040), 0u);
    EXPECT_EQ(GuestRam()[0x70080], 0x55);  // two 64-byte areas, nothing more

    std::memset(GuestRam() + 0x70000, 0x55, 0x100);
    // XPad1 writes the same kinds of values at other offsets. The 6 is at 0x70070 rather than
    // 0x70004, and the 0x20 word is at 0x70060 rather than 0x70028.
    CallService(RPC_80000100_XPad1, 1, Send().Word(1).Word(0).Word(0).Word(0).Word(0x70000));
    EXPECT_EQ(GuestRam()[0x70000], 0);
    EXPECT_EQ(GuestRam()[0x70002], 0xFF);
    EXPECT_EQ(GuestRam()[0x70003], 0xFF);
    EXPECT_EQ(GuestWord(0x70058), 0u);
    EXPECT_EQ(GuestWord(0x70060), 0x20u);
    EXPECT_EQ(GuestRam()[0x70070], 6);
    EXPECT_EQ(GuestRam()[0x70071], 0);
    EXPECT_EQ(GuestRam()[0x70080], 0x55);

    // Areas that would run past the store are left alone, with a line that says so.
    LogLines().clear();
    // GUEST_RAM_SIZE - 64 leaves room for one 64-byte area but not two, so nothing is written and
    // a line names the address. The open still answers 1 in receive word 2, as XPad1 command 1
    // does in the table above.
    CallService(RPC_80000100_XPad1, 1, Send().Word(1).Word(0).Word(0).Word(0).Word(GUEST_RAM_SIZE - 64));
    EXPECT_EQ(LogLines(), std::vector<std::string>{"pad areas at 0x01FFFFC0 run past the end of guest memory\n"});
    EXPECT_EQ(RecvWord(2), 1u);
}

}  // namespace
}  // namespace sif_test
