// The disc servers' fixed answers and log lines, the tray and media state,
// and sector reads without a disc.
#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/nimbrel_services.h"
#include "sif_test_support.h"

namespace sif_test {
namespace {

// Shutting the plugin down leaves each test with an empty drive, unless the test installs a disc
// itself.
class DiscServicesTest : public SifTest {
protected:
    void SetUp() override {
        SifTest::SetUp();
        CdvdPluginShutdown();
    }
};

// One call and its expected result: the server, the function number, the send bytes, every log
// line it leaves in order, and the answer.
struct Case {
    RpcHandler handler;
    u32 function;
    Send send;
    std::vector<std::string> lines;
    u32 answer;
};

// The log is cleared before each call, so the comparison covers exactly the lines that one call
// leaves. c.lines.front() labels a failure, so each case lists at least one line.
void expectCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) {
        LogLines().clear();
        EXPECT_EQ(CallService(c.handler, c.function, c.send), c.answer) << c.lines.front();
        EXPECT_EQ(LogLines(), c.lines);
    }
}

TEST_F(DiscServicesTest, FixedCommandsLogAndAnswer) {
    const RpcHandler s = RPC_80000593_CdvdSCommand, n = RPC_80000595_CdvdNCommand;
    expectCases({
        {RPC_80000592_CdvdInit, 0, Send().Word(0),
         {"[RPC:cdvdfsv2] sceCdInit(SCECdINIT)\n", "[CDVDisodrv:init] CDVD Filesystem v1.00\n",
          "[CDVDisodrv     ] Initializing 'cdfs' file driver.\n"},
         1},
        {RPC_80000592_CdvdInit, 0, Send().Word(1),
         {"[RPC:cdvdfsv2] sceCdInit(SCECdINoD)\n", "[CDVDisodrv:init] CDVD Filesystem v1.00\n",
          "[CDVDisodrv     ] Initializing 'cdfs' file driver.\n"},
         1},
        {RPC_80000592_CdvdInit, 0, Send().Word(5),
         {"[RPC:cdvdfsv2] sceCdInit(SCECdEXIT)\n", "[CDVDisodrv:init] CDVD Filesystem v1.00\n",
          "[CDVDisodrv     ] Initializing 'cdfs' file driver.\n"},
         1},
        {RPC_8000059A_CdvdReady, 0, {}, {"[RPC:cdvdfsvA] sceCdDiskReady()\n"}, 2},
        {RPC_80000596_CdvdPowerOff, 1, {}, {"[RPC:cdvdfsv6] PowerOffCB()\n"}, 0},
        {s, 1, {}, {"[RPC:cdvdfsv3] sceCdReadClock()\n"}, 0},
        {s, 2, {}, {"[RPC:cdvdfsv3] sceCdWriteClock()\n"}, 0},
        {s, 4, {}, {"[RPC:cdvdfsv3] sceCdGetError()\n"}, 0},
        {s, 6, {}, {"[RPC:cdvdfsv3] _sceCdRI()\n"}, 0},
        {s, 7, {}, {"[RPC:cdvdfsv3] sceCdWriteILinkID()\n"}, 0},
        {s, 8, {}, {"[RPC:cdvdfsv3] readNVM()\n"}, 0},
        {s, 9, {}, {"[RPC:cdvdfsv3] writeNVM()\n"}, 0},
        {s, 10, Send().Word(0xAB), {"[RPC:cdvdfsv3] DEC_SET(000000ab)\n"}, 0},
        {s, 11, {}, {"[RPC:cdvdfsv3] DEC_SETS()\n"}, 0},
        {s, 12, {}, {"[RPC:cdvdfsv3] sceCdStatus()\n"}, 10},
        {s, 13, {}, {"[RPC:cdvdfsv3] setHDMode()\n"}, 0},
        {s, 14, Send().Word(0x030201), {"[RPC:cdvdfsv3;4] sceCdOpenConfig(1, 2, 3, 12000)\n"}, 1},
        {s, 15, {}, {"[RPC:cdvdfsv3;0] sceCdCloseConfig()\n"}, 1},
        {s, 16, Send().Word(0), {"[RPC:cdvdfsv3;4] sceCdReadConfig()\n"}, 1},
        {s, 17, {}, {"[RPC:cdvdfsv3] sceCdWriteConfig() DUMMY\n"}, 0},
        {s, 18, {}, {"[RPC:cdvdfsv3] ReadConsole() DUMMY\n"}, 0},
        {s, 19, {}, {"[RPC:cdvdfsv3] WriteConsoleID() DUMMY\n"}, 0},
        {s, 20, {}, {"[RPC:cdvdfsv3] GetMecacon() DUMMY\n"}, 0},
        {s, 21, {}, {"[RPC:cdvdfsv3] CtrlAudioDigitalOut() DUMMY\n"}, 0},
        {s, 22, {}, {"[RPC:cdvdfsv3] sceCdBreak() DUMMY\n"}, 1},
        {s, 23, {}, {"[RPC:cdvdfsv3] ReadSUBQ() DUMMY\n"}, 0},
        {s, 24, {}, {"[RPC:cdvdfsv3] ForbidDVDP() DUMMY\n"}, 0},
        {s, 25, {}, {"[RPC:cdvdfsv3] AutoAdjustCtrl() DUMMY\n"}, 0},
        {s, 26, {}, {"[RPC:cdvdfsv3] _sceCdRM() DUMMY\n"}, 0},
        {s, 27, {}, {"[RPC:cdvdfsv3] _sceCdWM() DUMMY\n"}, 0},
        {s, 33, {}, {"[RPC:cdvdfsv3] sceCdPowerOff() DUMMY\n"}, 0},
        {s, 35, {}, {"[RPC:cdvdfsv3] sceCdChangeThreadPriority() DUMMY\n"}, 0},
        {n, 2, {}, {"[RPC:cdvdfsv5] cdvdman_call40() DUMMY\n"}, 0},
        {n, 4, {}, {"[RPC:cdvdfsv5] sceCdGetToc() DUMMY\n"}, 0},
        {n, 5, Send().Word(0x1234), {"[RPC:cdvdfsv5] sceCdSeek(lsn=0x00001234)\n"}, 1},
        {n, 6, {}, {"[RPC:cdvdfsv5] sceCdStandby()\n"}, 1},
        {n, 7, {}, {"[RPC:cdvdfsv5] sceCdStop()\n"}, 1},
        {n, 8, {}, {"[RPC:cdvdfsv5] sceCdPause()\n"}, 1},
        {n, 9, Send().Word(1).Word(8).Word(0x100).Word(3).Word(4),
         {"[RPC:cdvdfsv5] sceCdStRead(1, sect=8, buf=100, mode=3 err=4)\n"}, 8},
        {n, 10, {}, {"[RPC:cdvdfsv5] sceCdStReadA() DUMMY\n"}, 0},
        {n, 11, {}, {"[RPC:cdvdfsv5] READ_KEY() DUMMY\n"}, 0},
        {n, 12, {}, {"[RPC:cdvdfsv5] sceCdApplyNCmd() DUMMY\n"}, 0},
        {n, 14, {}, {"[RPC:cdvdfsv5] sceCdNcmdDiskReady()\n"}, 2},
        {n, 15, {}, {"[RPC:cdvdfsv5] sceCdReadChain() DUMMY\n"}, 0},
        {RPC_0BADCA11_HomebrewCd, 4, {}, {"[RPC:cdvd] CDVD_Stop()\n"}, UNTOUCHED},
        {RPC_0BADCA11_HomebrewCd, 6, Send().Word(1), {"[RPC:cdvd] CDVD_DiskReady(1) => 2\n"}, 2},
    });
}

// A number the S or N server has no command for logs the not-implemented
// line with the number in four hex digits and answers 0, however large.
TEST_F(DiscServicesTest, NumbersWithoutACommandAreNotImplemented) {
    // served lists the function numbers each server implements. Any other number must give the
    // not-implemented line.
    struct Server {
        RpcHandler handler;
        const char* tag;
        std::vector<u32> served;
    } servers[] = {
        {RPC_80000593_CdvdSCommand, "cdvdfsv3", {1, 2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                                                 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 33, 34, 35}},
        {RPC_80000595_CdvdNCommand, "cdvdfsv5", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
    };
    // Numbers above 0xFFFF are included. "%04X" pads only to four digits, so 0x10000 prints as
    // 10000 and 0xFFFFFFFF as FFFFFFFF.
    std::vector<u32> numbers = {0x100, 0x1234, 0xFFFF, 0x10000, 0xFFFFFFFF};
    // 0 to 63 covers every served number and the gaps between them, such as 28 to 32 on the S
    // server.
    for (u32 n = 0; n < 64; ++n) numbers.push_back(n);
    for (const Server& server : servers) {
        for (u32 n : numbers) {
            bool served = false;
            for (u32 s : server.served) served = served || s == n;
            LogLines().clear();
            u32 answer = CallService(server.handler, n, Send().Word(0));
            // Each call, served or not, logs at least one line; served calls are checked here only
            // for not carrying the not-implemented text.
            ASSERT_FALSE(LogLines().empty()) << server.tag << " " << n;
            bool notImplemented = LogLines().front().find("function is not implemented") != std::string::npos;
            EXPECT_EQ(notImplemented, !served) << server.tag << " " << n;
            if (served) continue;
            char line[64];
            std::snprintf(line, sizeof line, "[RPC:%s] <%04X> function is not implemented\n", server.tag, n);
            // An unserved number leaves exactly this one line.
            EXPECT_EQ(LogLines(), std::vector<std::string>{line}) << n;
            EXPECT_EQ(answer, 0u) << server.tag << " " << n;
        }
    }
}

// Sectors of a disc in the drive; what they hold does not matter here.
s32 anySector(u8*) { return 0; }
u8* sectorBytes() {
    static u8 sector[CDVD_RAW_SECTOR];
    return sector;
}

TEST_F(DiscServicesTest, MediaModeAndTrayStateCarryBetweenCalls) {
    const RpcHandler s = RPC_80000593_CdvdSCommand;
    // With these entries in place the drive holds a disc, so the disc type follows the media mode.
    CdvdPluginUseEntries(anySector, sectorBytes);
    expectCases({
        {s, 3, {}, {"[RPC:cdvdfsv3] sceCdGetDiskType() => 12\n"}, 0x12},
        {s, 34, Send().Word(2), {"[RPC:cdvdfsv3] sceCdMmode(SCECdDVD)\n"}, 1},
        {s, 3, {}, {"[RPC:cdvdfsv3] sceCdGetDiskType() => 14\n"}, 0x14},
        {s, 34, Send().Word(1), {"[RPC:cdvdfsv3] sceCdMmode(SCECdCD)\n"}, 1},
        {s, 3, {}, {"[RPC:cdvdfsv3] sceCdGetDiskType() => 12\n"}, 0x12},
        {s, 5, Send().Word(2),
         {"[RPC:cdvdfsv3] sceCdTrayReq(mode=2, &traycnt) get tray state change: Not performing an open\n"}, 1},
        {s, 5, Send().Word(0), {"[RPC:cdvdfsv3] sceCdTrayReq(mode=0, &traycnt) open tray\n"}, 1},
        {s, 5, Send().Word(1), {"[RPC:cdvdfsv3] sceCdTrayReq(mode=1, &traycnt) close tray\n"}, 1},
    });
    // expectCases has finished, so the check looks at the last log line. The flag comes back in
    // the second word received: 1 the first time, 0 on the next query.
    EXPECT_EQ(CallService(s, 5, Send().Word(2)), 1u);
    EXPECT_EQ(LogLines().back(), "[RPC:cdvdfsv3] sceCdTrayReq(mode=2, &traycnt) get tray state change: Performed an open\n");
    EXPECT_EQ(RecvWord(1), 1u);
    EXPECT_EQ(CallService(s, 5, Send().Word(2)), 1u);
    EXPECT_EQ(RecvWord(1), 0u) << "the flag is cleared once reported";
}

// An empty drive reports no disc whatever the media mode, and so does a
// plugin whose CDVDopen found no image; the disc type returns with a disc.
TEST_F(DiscServicesTest, WithoutADiscTheDiskTypeIsNoDisc) {
    // The media mode is set to DVD (2) here and stays set. That is why installing entries below
    // makes the disc type 0x14 rather than 0x12.
    const RpcHandler s = RPC_80000593_CdvdSCommand;
    expectCases({
        {s, 3, {}, {"[RPC:cdvdfsv3] sceCdGetDiskType() => 0\n"}, 0},
        {s, 34, Send().Word(2), {"[RPC:cdvdfsv3] sceCdMmode(SCECdDVD)\n"}, 1},
        {s, 3, {}, {"[RPC:cdvdfsv3] sceCdGetDiskType() => 0\n"}, 0},
    });
    // With no image set, CdvdPluginOpen answers -1, and the disc type stays 0.
    EXPECT_EQ(CdvdPluginOpen(), -1);
    EXPECT_EQ(CallService(s, 3), 0u);
    CdvdPluginUseEntries(anySector, sectorBytes);
    EXPECT_EQ(CallService(s, 3), 0x14u);
    // After a shutdown the drive is empty again, so the type returns to 0.
    CdvdPluginShutdown();
    EXPECT_EQ(CallService(s, 3), 0u);
}

TEST_F(DiscServicesTest, WithoutADiscReadsAndSearchesFail) {
    // The same six-word read request is sent to functions 1, 3 and 13. With no disc, each answers
    // 0.
    Send read = Send().Word(16).Word(1).Word(0x100000).Word(0).Word(0x50000).Word(0x50100);
    EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 1, read), 0u);
    EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 3, read), 0u);
    EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 13, read), 0u);
    LogLines().clear();
    // Without a disc the find call answers RPC_ERROR. Its log line is split across three entries:
    // the call, the descriptor error, and the closing "not found".
    EXPECT_EQ(CallService(RPC_0BADCA11_HomebrewCd, 1, Send().Text(0, "\\SYSTEM.CNF")), RPC_ERROR);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[RPC:cdvd] CDVD_FindFile(\"\\SYSTEM.CNF\") => ",
                                                    "Could not get CD Volume Descriptor\n", "not found\n"}));
    LogLines().clear();
    // The listing call fails the same way, but leaves only the descriptor error line.
    EXPECT_EQ(CallService(RPC_0BADCA11_HomebrewCd, 2, Send().Word(0).Text(4, "\\")), RPC_ERROR);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"[RPC:cdvd] Could not get CD Volume Descriptor\n"}));
}

}  // namespace
}  // namespace sif_test
