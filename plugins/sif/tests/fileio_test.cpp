// The file service on a temporary host folder: plain and asynchronous
// requests, the read-data and completion records, the descriptor table, and
// guest sizes that would run past the end of guest RAM (the guard page).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <utility>
#include <vector>

#include "plugins/sif/host_files.h"
#include "plugins/sif/nimbrel_host.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/nimbrel_version.h"
#include "sif_test_support.h"

namespace sif_test {
namespace {

// Function numbers of the file service. FSINIT registers the guest area where asynchronous
// completions are written.
constexpr u32 OPEN = 0, CLOSE = 1, READ = 2, WRITE = 3, LSEEK = 4, FSINIT = 255;
constexpr u32 COMPLETION_AREA = 0x30000;
// Asynchronous requests pass this address with 0xA0000000 set. The result word is then expected at
// the plain address.
constexpr u32 RESULT_ADDRESS = 0x31000;

// Relative paths resolve under root/host and absolute ones under root/host0, each with a data
// subfolder for the tests.
class FileioTest : public SifTest {
protected:
    std::string root;

    void SetUp() override {
        SifTest::SetUp();
        root = MakeTempFolder();
        mkdir((root + "/host").c_str(), 0700);
        mkdir((root + "/host/data").c_str(), 0700);
        mkdir((root + "/host0").c_str(), 0700);
        mkdir((root + "/host0/data").c_str(), 0700);
        HostFilesSetRoot(root.c_str());
    }
    // The whole temporary tree is removed after each test, and rm is expected to exit with 0.
    void TearDown() override {
        SifTest::TearDown();
        std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }

    // Version "2000" and below take the path from byte 4 of the plain form.
    s32 open(const std::string& path, u32 mode) {
        return s32(CallService(RPC_80000001_FileIO, OPEN, Send().Word(mode).Text(4, path)));
    }
    // Plain reads also pass the guest address of a read-data record; 0x40000 unless a test chooses
    // another.
    s32 read(u32 fd, u32 buffer, u32 size, u32 readData = 0x40000) {
        return s32(CallService(RPC_80000001_FileIO, READ, Send().Word(fd).Word(buffer).Word(size).Word(readData)));
    }
    s32 write(u32 fd, u32 buffer, u32 size) {
        return s32(CallService(RPC_80000001_FileIO, WRITE, Send().Word(fd).Word(buffer).Word(size).Word(0)));
    }
    s32 lseek(u32 fd, s32 offset, u32 whence) {
        // A negative offset travels as its two's-complement word, so -5 becomes 0xFFFFFFFB.
        return s32(CallService(RPC_80000001_FileIO, LSEEK, Send().Word(fd).Word(u32(offset)).Word(whence)));
    }
    s32 close(u32 fd) { return s32(CallService(RPC_80000001_FileIO, CLOSE, Send().Word(fd))); }
    void fsInit() { CallService(RPC_80000001_FileIO, FSINIT, Send().Word(COMPLETION_AREA)); }
    // The asynchronous form: semaphore, result address, result size, then the plain arguments.
    Send async(s32 sema, u32 resultSize = 4) {
        // The asynchronous header is three words, 12 bytes, so each plain argument moves 12 bytes
        // further in. An open's path therefore moves from byte 8 to byte 20.
        return Send().Word(u32(sema)).Word(RESULT_ADDRESS | 0xA0000000).Word(resultSize);
    }
};

TEST_F(FileioTest, RelativePathsOpenBelowHostAndAbsoluteOnesBelowTheDeviceFolder) {
    WriteHostFile(root + "/host/data/a.bin", "relative");
    WriteHostFile(root + "/host0/data/a.bin", "absolute");
    struct Case {
        const char* path;
        const char* content;
    } cases[] = {{"host0:data/a.bin", "relative"}, {"host0:/data/a.bin", "absolute"}, {"host0:data\\a.bin", "relative"},
                 {"host0:\\data\\a.bin", "absolute"}, {"host:./data//a.bin", "relative"}};
    for (const Case& c : cases) {
        s32 fd = open(c.path, 1);
        // Descriptors 0 to 2 belong to the standard streams, so a host file opens at 3 or above.
        ASSERT_GE(fd, 3) << c.path;
        EXPECT_EQ(read(u32(fd), 0x50000, 64), s32(std::strlen(c.content))) << c.path;
        EXPECT_EQ(GuestBytes(0x50000, u32(std::strlen(c.content))), c.content) << c.path;
        EXPECT_EQ(close(u32(fd)), 0);
    }
}

TEST_F(FileioTest, OpenLogsTheCallAndTheDescriptor) {
    WriteHostFile(root + "/host/data/a.bin", "x");
    s32 fd = open("host0:data/a.bin", 1);
    ASSERT_EQ(LogLines().size(), 2u);
    EXPECT_EQ(LogLines()[0], "[RPC:fileio] open(\"host0:data/a.bin\", mode=00000001)\n");
    char expected[80];
    // The second line gives the device, the path after the colon and the descriptor in eight hex
    // digits.
    std::snprintf(expected, sizeof expected, "             [host0] data/a.bin => fd=0x%08X\n", u32(fd));
    EXPECT_EQ(LogLines()[1], expected);
}

TEST_F(FileioTest, OpenFailuresAnswerMinusOneWithTheirLines) {
    struct Case {
        const char* path;
        u32 mode;
        const char* line;
    } cases[] = {
        {"host0:data/a.bin", 0x10, "             unsuported flags: 0x00000010\n"},
        {"host0:data/a.bin", 0x80000001, "             unsuported flags: 0x80000000\n"},
        {"tty0:data/a.bin", 1, "             unsuported device: \"tty0\"\n"},
        {"host0:missing.bin", 1, "             ENOENT File or path not found\n"},
        {"host0:data", 1, "             EACCES Tried to open read-only file for writing, or file\u2019s sharing mode does "
                          "not allow specified operations, or given path is directory\n"},
        // Without a disc every lookup fails at the volume descriptor.
        {"cdrom0:\\SYSTEM.CNF;1", 1, "Could not get CD Volume Descriptor\n"},
        {"sjdata:music.bin", 1, "[SjDATA:    ] Nimbrel sjdata driver v1.00\n"},
    };
    for (const Case& c : cases) {
        LogLines().clear();
        EXPECT_EQ(open(c.path, c.mode), -1) << c.path;
        ASSERT_GE(LogLines().size(), 2u) << c.path;
        EXPECT_EQ(LogLines()[1], c.line) << c.path;
    }
}

// rom0: is the console's ROM, served by the plugin: ROMVER reads as the
// console's version text even with a host file of that name beside it, other
// names are not found, and nothing opens for writing or writes.
TEST_F(FileioTest, Rom0ServesTheVersionFileReadOnly) {
    mkdir((root + "/rom0").c_str(), 0700);
    WriteHostFile(root + "/host/ROMVER", "host file, not the ROM");
    WriteHostFile(root + "/rom0/ROMVER", "host file, not the ROM");
    // 14 visible characters, a newline and a NUL make 16 bytes.
    const std::string romver("0160EC20010704\n\0", 16);
    for (const char* path : {"rom0:ROMVER", "rom0:/ROMVER", "rom:\\ROMVER"}) {
        SCOPED_TRACE(path);
        s32 fd = open(path, 1);
        ASSERT_GE(fd, 0);
        // The area is filled with '#' so the check below can see that the 17th byte was left
        // alone.
        PutGuestBytes(0x50000, std::string(32, '#'));
        EXPECT_EQ(read(u32(fd), 0x50000, 32), 16);
        EXPECT_EQ(GuestBytes(0x50000, 17), romver + "#");
        EXPECT_EQ(read(u32(fd), 0x50000, 32), 0);  // at the end
        // 16 - 2 = 14. Seeks clamp to the file: 100 from the start gives 16, and -100 from the
        // current position gives 0.
        EXPECT_EQ(lseek(u32(fd), -2, 2), 14);
        EXPECT_EQ(read(u32(fd), 0x50000, 32), 2);
        EXPECT_EQ(lseek(u32(fd), 100, 0), 16);     // clamped to the file
        EXPECT_EQ(lseek(u32(fd), -100, 1), 0);
        EXPECT_EQ(lseek(u32(fd), 0, 3), -1);
        EXPECT_EQ(write(u32(fd), 0x50000, 4), -1);
        EXPECT_EQ(close(u32(fd)), 0);
        EXPECT_EQ(close(u32(fd)), -1);
        EXPECT_EQ(read(u32(fd), 0x50000, 4), -1);
    }
    struct Refusal {
        const char* path;
        u32 mode;
        const char* line;
    } refusals[] = {
        {"rom0:OSDSYS", 1, "             ENOENT File or path not found\n"},
        {"rom0:romver", 1, "             ENOENT File or path not found\n"},
        {"rom0:../host/ROMVER", 1, "             ENOENT File or path not found\n"},
        {"rom0:", 1, "             ENOENT File or path not found\n"},
        {"rom0:ROMVER", 2, "             EACCES Tried to open read-only file for writing, or file\u2019s sharing mode "
                           "does not allow specified operations, or given path is directory\n"},
        {"rom0:ROMVER", 0x201, "             EACCES Tried to open read-only file for writing, or file\u2019s sharing "
                               "mode does not allow specified operations, or given path is directory\n"},
    };
    for (const Refusal& r : refusals) {
        LogLines().clear();
        EXPECT_EQ(open(r.path, r.mode), -1) << r.path;
        ASSERT_GE(LogLines().size(), 2u) << r.path;
        EXPECT_EQ(LogLines()[1], r.line) << r.path;
    }
    // The refused opens created nothing on the host and left the host's rom0 file unchanged.
    EXPECT_FALSE(HostFileExists(root + "/host/OSDSYS"));
    EXPECT_EQ(ReadHostFile(root + "/rom0/ROMVER"), "host file, not the ROM");
}

TEST_F(FileioTest, Rom0DescriptorsRunOut) {
    std::vector<s32> fds;
    // Sixteen rom0: opens succeed; the next answers -1.
    for (int i = 0; i < 16; ++i) fds.push_back(open("rom0:ROMVER", 1));
    for (s32 fd : fds) EXPECT_GE(fd, 0);
    EXPECT_EQ(open("rom0:ROMVER", 1), -1);
    EXPECT_EQ(close(u32(fds[3])), 0);
    // The freed slot is the one handed out again.
    EXPECT_EQ(open("rom0:ROMVER", 1), fds[3]);
}

TEST_F(FileioTest, VersionsAbove2100TakeThePlainPathFromByte8) {
    WriteHostFile(root + "/host/a.bin", "x");
    // Five bytes copy the NUL too. The version text decides where the plain open reads its path:
    // byte 8 for "2300", byte 4 for "2100".
    std::memcpy(IopVersion, "2300", 5);
    EXPECT_GE(s32(CallService(RPC_80000001_FileIO, OPEN, Send().Word(1).Word(0).Text(8, "host0:a.bin"))), 3);
    std::memcpy(IopVersion, "2100", 5);
    EXPECT_GE(s32(CallService(RPC_80000001_FileIO, OPEN, Send().Word(1).Text(4, "host0:a.bin"))), 3);
}

TEST_F(FileioTest, WriteCreateSeekAndCloseOnAHostFile) {
    s32 fd = open("host0:out.txt", 0x602);  // create, truncate, write
    ASSERT_GE(fd, 3);
    PutGuestBytes(0x50000, "hello world");
    EXPECT_EQ(write(u32(fd), 0x50000, 11), 11);
    // After writing 11 bytes the position is 11. Then -5 from the end (whence 2) gives 6.
    EXPECT_EQ(lseek(u32(fd), 0, 1), 11);
    EXPECT_EQ(LogLines().back(), "[RPC:fileio] lseek(fd=0x00000003, off=0, SEEK_CUR) => 11(0x0000000B)\n");
    EXPECT_EQ(lseek(u32(fd), -5, 2), 6);
    EXPECT_EQ(lseek(u32(fd), 2, 0), 2);
    EXPECT_EQ(lseek(u32(fd), 0, 3), -1);
    EXPECT_EQ(close(u32(fd)), 0);
    EXPECT_EQ(ReadHostFile(root + "/host/out.txt"), "hello world");
    struct stat info;
    ASSERT_EQ(stat((root + "/host/out.txt").c_str(), &info), 0);
    // A file created by the service gets permission bits 0600.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(FileioTest, PlainReadWritesTheReadDataRecord) {
    std::string content;
    for (int i = 0; i < 100; ++i) content += char('A' + i % 26);
    WriteHostFile(root + "/host/r.bin", content);
    s32 fd = open("host0:r.bin", 1);
    LogLines().clear();
    // 0x100008 is 8 bytes short of 0x100010, and 0x100008 + 100 = 0x10006C lies 12 bytes past
    // 0x100060. That gives start size 8, end size 12, and 80 bytes in between, as the log line
    // shows.
    EXPECT_EQ(read(u32(fd), 0x80100008, 100, 0x40000), 100);  // bit 31 of the buffer is dropped
    EXPECT_EQ(GuestBytes(0x100008, 100), content);
    EXPECT_EQ(GuestWord(0x40000), 8u);          // start size
    EXPECT_EQ(GuestWord(0x40004), 12u);         // end size
    EXPECT_EQ(GuestWord(0x40008), 0x100008u);   // start address
    EXPECT_EQ(GuestWord(0x4000C), 0x100060u);   // end address
    // The record's four words are followed by the first 16 bytes read and then the last 12.
    EXPECT_EQ(GuestBytes(0x40010, 16), content.substr(0, 16));
    EXPECT_EQ(GuestBytes(0x40020, 12), content.substr(88, 12));
    ASSERT_EQ(LogLines().size(), 2u);
    EXPECT_EQ(LogLines()[0], "[RPC:fileio] read(fd=0x00000003, buf=0x80100008, size=100)(_intr_data=0x00040000)\n");
    EXPECT_EQ(LogLines()[1], "                  startsize=8|0x00100010<-80->0x00100060|endsize=12\n");
}

// The guest's library copies the record's start and end sizes back by hand,
// whatever the count: a failed read (from descriptor -1, as start-up code does
// when rom0:ROMVER is missing) must say 0 and 0, never a negative size, and a
// short read never more than it moved. A stale record is overwritten.
TEST_F(FileioTest, EveryPlainReadRecordStaysWithinTheBytesMoved) {
    WriteHostFile(root + "/host/three.bin", "xyz");
    WriteHostFile(root + "/host/empty.bin", "");
    u32 three = u32(open("host0:three.bin", 1)), empty = u32(open("host0:empty.bin", 1));
    struct Case {
        const char* what;
        u32 fd, buffer, size;
        s32 count;
        u32 startSize, endSize, endAddress;
    } cases[] = {
        {"descriptor -1", 0xFFFFFFFF, 0x100008, 16, -1, 0, 0, 0x100010},
        {"descriptor 0", 0, 0x100008, 16, -1, 0, 0, 0x100010},
        {"negative size", three, 0x100008, 0x80000000, -1, 0, 0, 0x100010},
        {"end of file", empty, 0x100008, 16, 0, 0, 0, 0x100010},
        {"shorter than the head", three, 0x100008, 16, 3, 3, 0, 0x100010},
        {"aligned and short", three, 0x100010, 16, 3, 0, 3, 0x100010},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case rewinds three.bin, so the short reads see all three bytes.
        EXPECT_EQ(lseek(three, 0, 0), 0);
        // Nonsense values are planted so the checks prove that each read rewrote the record.
        const u32 stale[] = {0xFFFFFFF8, 0xFFFFFFF0, 0x1234, 0x5678};
        for (u32 i = 0; i < 4; ++i) PutGuestWord(0x40000 + i * 4, stale[i]);
        EXPECT_EQ(read(c.fd, c.buffer, c.size, 0x40000), c.count);
        EXPECT_EQ(GuestWord(0x40000), c.startSize);
        EXPECT_EQ(GuestWord(0x40004), c.endSize);
        EXPECT_EQ(GuestWord(0x40008), c.buffer);
        EXPECT_EQ(GuestWord(0x4000C), c.endAddress);
    }
}

TEST_F(FileioTest, AFailedAsynchronousReadCompletesWithNothingMoved) {
    fsInit();
    std::memset(GuestRam() + COMPLETION_AREA, 0xEE, 200);
    // Descriptor -1 cannot be read. The 32 passed to CallService is the request's size in bytes.
    Send request = async(3).Word(0xFFFFFFFF).Word(0x100008).Word(64).Word(0);
    EXPECT_EQ(CallService(RPC_80000001_FileIO, READ, request, 32), RPC_ERROR);
    EXPECT_EQ(SignalledSemas(), std::vector<s32>{3});
    // The completion holds the semaphore, the function (2), the result address and size, the
    // result, then start size 0, end size 0, the buffer and the buffer rounded up to 16.
    const u32 expected[] = {3, 2, RESULT_ADDRESS | 0xA0000000, 4, RPC_ERROR, 0, 0, 0x100008, 0x100010};
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(GuestWord(COMPLETION_AREA + i * 4), expected[i]) << i;
}

TEST_F(FileioTest, DescriptorsNotOpenedByTheServiceAreRefused) {
    // The service did not open this descriptor, so each call on it must fail and leave it open.
    int probe = ::open("/dev/null", O_RDONLY);  // a descriptor of the host's own
    ASSERT_GE(probe, 0);
    struct Case {
        u32 fd;
        u32 op;
        s32 result;
    } cases[] = {{0, CLOSE, -1}, {1, CLOSE, -1}, {2, CLOSE, -1}, {u32(probe), CLOSE, -1}, {u32(probe), READ, -1},
                 {u32(probe), WRITE, -1}, {u32(probe), LSEEK, -1}, {0, READ, -1}, {0, WRITE, -1}, {31, READ, -1},
                 {0x1F, CLOSE, -1}, {0xFFFFFFFF, CLOSE, -1}, {0x80, READ, -1}, {0x12345678, WRITE, -1}};
    for (const Case& c : cases) {
        s32 result = c.op == CLOSE ? close(c.fd) : c.op == READ ? read(c.fd, 0x50000, 4)
                                 : c.op == WRITE ? write(c.fd, 0x50000, 4) : lseek(c.fd, 0, 0);
        EXPECT_EQ(result, c.result) << c.fd << " op " << c.op;
    }
    // The refused close calls left both the probe and standard output open.
    EXPECT_NE(fcntl(probe, F_GETFD), -1);  // still open, untouched
    EXPECT_NE(fcntl(1, F_GETFD), -1);
    ::close(probe);
}

// Counts calls to the program-output hook; reset before each call below.
int outputCalls;

// Bits 5 and 6 of a descriptor name its driver (none: host, 0x20 sjdata, 0x40
// disc, both: rom0:), the low five bits its slot there, and anything from 0x80
// up is no descriptor of ours. With nothing open every call fails, and the
// driver it reached shows in the lines it leaves (the service's own call lines
// left out) and in whether it writes to the program's output.
TEST_F(FileioTest, EveryDescriptorReachesTheDriverItsBitsName) {
    const std::string notOurs = "             fd=0x%08X was not opened by this service\n";
    const std::string notOpen = "File does not appear to be open!\n";
    struct Outcome {
        s32 result;
        std::vector<std::string> lines;  // "%08X" stands for the descriptor
    };
    struct Case {
        u32 fd;
        Outcome close, read, write, lseek;
    } cases[] = {
        {0x00, {-1, {}}, {-1, {notOurs}}, {-1, {}}, {-1, {notOurs}}},
        {0x02, {-1, {}}, {-1, {notOurs}}, {4, {"text\n"}}, {-1, {notOurs}}},
        {0x05, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}},
        {0x1F, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}},
        {0x21,
         {-1, {"[SjDATA:close] fd=1\n", "[SjDATA:      ] ERROR: " + notOpen}},
         {-1, {"[SjDATA:read] fd=1, buffer=0x00050000, size=4\n", "[SjDATA:    ] ERROR: " + notOpen}},
         {-1, {}},
         {-1, {"[SjDATA:seek] fd=1, offset=0, whence=SEEK_SET\n", "[SjDATA:lseek] ERROR: " + notOpen}}},
        {0x3F,
         {-1, {"[SjDATA:close] fd=31\n", "[SjDATA:      ] ERROR: " + notOpen}},
         {-1, {"[SjDATA:read] fd=31, buffer=0x00050000, size=4\n", "[SjDATA:    ] ERROR: " + notOpen}},
         {-1, {}},
         {-1, {"[SjDATA:seek] fd=31, offset=0, whence=SEEK_SET\n", "[SjDATA:lseek] ERROR: " + notOpen}}},
        {0x41, {-1, {"[CDVDisodrv:close] ERROR: " + notOpen}}, {-1, {"[CDVDisodrv:read] ERROR: " + notOpen}},
         {-1, {}}, {-1, {"[CDVDisodrv:lseek] ERROR: " + notOpen}}},
        {0x5F, {-1, {"[CDVDisodrv:close] ERROR: " + notOpen}}, {-1, {"[CDVDisodrv:read] ERROR: " + notOpen}},
         {-1, {}}, {-1, {"[CDVDisodrv:lseek] ERROR: " + notOpen}}},
        {0x61, {-1, {}}, {-1, {}}, {-1, {"             refused: rom0: is read-only\n"}}, {-1, {}}},
        {0x7F, {-1, {}}, {-1, {}}, {-1, {"             refused: rom0: is read-only\n"}}, {-1, {}}},
        {0x80, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}},
        {0xE1, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}},
        {0xFFFFFFFF, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}, {-1, {notOurs}}},
    };
    // A lambda with no captures converts to the plain function pointer the hook takes.
    NimbrelProgramOutputHook = [](s32, const void*, u32) { ++outputCalls; };
    PutGuestBytes(0x50000, std::string("text", 4));
    for (const Case& c : cases) {
        const std::pair<const char*, const Outcome*> calls[] = {
            {"close", &c.close}, {"read", &c.read}, {"write", &c.write}, {"lseek", &c.lseek}};
        for (const auto& [op, outcome] : calls) {
            SCOPED_TRACE(testing::Message() << op << " fd=0x" << std::hex << c.fd);
            LogLines().clear();
            outputCalls = 0;
            std::string name(op);
            s32 result = name == "close" ? close(c.fd) : name == "read" ? read(c.fd, 0x50000, 4)
                                      : name == "write" ? write(c.fd, 0x50000, 4) : lseek(c.fd, 0, 0);
            EXPECT_EQ(result, outcome->result);
            char fdText[9];
            std::snprintf(fdText, sizeof fdText, "%08X", c.fd);
            std::vector<std::string> expected;
            // The line is taken by value so the placeholder can be replaced in a copy.
            for (std::string line : outcome->lines) {
                size_t at = line.find("%08X");
                if (at != std::string::npos) line.replace(at, 4, fdText);
                expected.push_back(line);
            }
            std::vector<std::string> driverLines;
            // Lines starting with "[RPC:fileio]" come from the service itself and are left out.
            for (const std::string& line : LogLines())
                if (line.rfind("[RPC:fileio]", 0) != 0) driverLines.push_back(line);
            EXPECT_EQ(driverLines, expected);
            // Only a write to descriptor 1 or 2 reaches the program's output.
            EXPECT_EQ(outputCalls, name == "write" && (c.fd == 1 || c.fd == 2) ? 1 : 0);
        }
    }
    // The hook is a global, so clearing it keeps later tests from counting.
    NimbrelProgramOutputHook = nullptr;
}

TEST_F(FileioTest, StandardOutputWritesPrintAtMostSizeBytes) {
    struct Case {
        u32 fd;
        u32 address;
        std::string bytes;  // placed as they are, no terminator added
        u32 size;
        const char* line;
    } cases[] = {
        {1, 0x50000, "hello world!!!!", 5, "hello\n"},
        {2, 0x50000, std::string("abc\0def", 7), 7, "abc\n"},
        {1, GUEST_RAM_SIZE - 5, "abcde", 100, "abcde\n"},  // ends at the guard page
        {1, GUEST_RAM_SIZE - 5, "abcde", 0xFFFFFFFF, "\n"},
    };
    for (const Case& c : cases) {
        PutGuestBytes(c.address, c.bytes);
        LogLines().clear();
        EXPECT_EQ(write(c.fd, c.address, c.size), s32(c.size));
        ASSERT_EQ(LogLines().size(), 2u);
        EXPECT_EQ(LogLines()[1], c.line);
    }
}

// What the program writes to descriptors 1 and 2 reaches the host's output
// function byte for byte: NULs, missing or doubled newlines and writes longer
// than a log line intact, cut only at the end of guest RAM.
std::vector<std::pair<s32, std::string>> programOutput;
// Copies exactly size bytes, NULs included, so the checks see what was delivered.
void recordOutput(s32 fd, const void* bytes, u32 size) {
    programOutput.push_back({fd, std::string(static_cast<const char*>(bytes), size)});
}

TEST_F(FileioTest, StandardOutputBytesReachTheHostExactly) {
    std::string longText;
    for (int i = 0; i < 5000; ++i) longText += char('a' + i % 26);
    longText += "\n";
    struct Case {
        u32 fd;
        u32 address;
        std::string bytes;
        u32 size;
        // A 5001-byte write arrives in one piece. Size 0xFFFFFFFF at the end of guest RAM and size
        // 0 deliver nothing, while size 100 there delivers the 5 bytes left.
        std::string delivered;  // empty: nothing delivered
    } cases[] = {
        {1, 0x50000, "no newline", 10, "no newline"},
        {2, 0x50000, "to error\n", 9, "to error\n"},
        {1, 0x50000, std::string("a\0b\n\n", 5), 5, std::string("a\0b\n\n", 5)},
        {1, 0x50000, "\n", 1, "\n"},
        {1, 0x50000, longText, u32(longText.size()), longText},
        {1, GUEST_RAM_SIZE - 5, "abcde", 100, "abcde"},
        {1, GUEST_RAM_SIZE - 5, "abcde", 0xFFFFFFFF, ""},
        {2, 0x50000, "abc", 0, ""},
    };
    NimbrelProgramOutputHook = recordOutput;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delivered.substr(0, 20));
        PutGuestBytes(c.address, c.bytes);
        programOutput.clear();
        EXPECT_EQ(write(c.fd, c.address, c.size), s32(c.size));
        if (c.delivered.empty()) {
            EXPECT_TRUE(programOutput.empty());
            continue;
        }
        ASSERT_EQ(programOutput.size(), 1u);
        EXPECT_EQ(programOutput[0].first, s32(c.fd));
        EXPECT_EQ(programOutput[0].second, c.delivered);
    }
    // Files of the program are no output of its own.
    WriteHostFile(root + "/host/out.txt", "");
    s32 fd = open("host0:out.txt", 2);
    programOutput.clear();
    EXPECT_EQ(write(u32(fd), 0x50000, 3), 3);
    EXPECT_TRUE(programOutput.empty());
    NimbrelProgramOutputHook = nullptr;
}

// Every byte the service writes into guest RAM is reported to the host, so
// code translated from it can be dropped: the data read and the records.
std::vector<std::pair<u32, u32>> writtenRanges;
// Records each guest range the service reports as written.
void recordWrite(u32 address, u32 size) { writtenRanges.push_back({address, size}); }

TEST_F(FileioTest, WritesIntoGuestRamAreReported) {
    WriteHostFile(root + "/host/code.bin", std::string(100, 'c'));
    s32 fd = open("host0:code.bin", 1);
    writtenRanges.clear();
    NimbrelMemoryWrittenHook = recordWrite;
    EXPECT_EQ(read(u32(fd), 0x80100008, 100, 0x40000), 100);
    EXPECT_EQ(lseek(u32(fd), 0, 0), 0);
    EXPECT_EQ(read(u32(fd), GUEST_RAM_SIZE - 10, 100, 0x40000), 10);
    NimbrelMemoryWrittenHook = nullptr;
    // The record range is its 16 bytes of words plus 16 head and 16 tail bytes: 48 bytes from
    // 0x40000. The cut range is the 10 bytes left before the end of guest RAM.
    const std::pair<u32, u32> data{0x100008, 100}, record{0x40000, 16 + 2 * 16}, cut{GUEST_RAM_SIZE - 10, 10};
    // A range counts as reported if one reported range holds it whole, even when the service
    // reports a larger span.
    auto reported = [&](std::pair<u32, u32> range) {
        for (const auto& r : writtenRanges) {
            if (r.first <= range.first && range.first + range.second <= r.first + r.second) return true;
        }
        return false;
    };
    EXPECT_TRUE(reported(data));
    EXPECT_TRUE(reported(record));
    EXPECT_TRUE(reported(cut));
    // The sums are taken in u64 so a range ending exactly at the top of 32 bits cannot wrap and
    // pass.
    for (const auto& r : writtenRanges) EXPECT_LE(u64(r.first) + r.second, u64(GUEST_RAM_SIZE));
}

TEST_F(FileioTest, ReadsAndWritesAreCutAtTheEndOfGuestRam) {
    WriteHostFile(root + "/host/big.bin", std::string(100, 'z'));
    // Mode 3 opens for reading and writing, so the write below can land on the same file.
    s32 fd = open("host0:big.bin", 3);
    LogLines().clear();
    // Only 10 bytes remain from GUEST_RAM_SIZE - 10, so 10 are read. The record is put in the last
    // 4 bytes.
    EXPECT_EQ(read(u32(fd), GUEST_RAM_SIZE - 10, 100, GUEST_RAM_SIZE - 4), 10);
    EXPECT_EQ(GuestBytes(GUEST_RAM_SIZE - 10, 6), std::string(6, 'z'));
    EXPECT_EQ(GuestWord(GUEST_RAM_SIZE - 4), 10u);  // the record's first word, the rest cut off
    EXPECT_EQ(LogLines()[1], "             read size cut to 10 bytes at the end of guest memory\n");
    // Size 0x80000000 is negative as s32 and is refused.
    EXPECT_EQ(read(u32(fd), 0x50000, 0x80000000), -1);  // negative
    EXPECT_EQ(lseek(u32(fd), 0, 0), 0);
    // From GUEST_RAM_SIZE - 3 only 3 bytes exist, so a size of 0x7FFFFFFF writes 3.
    EXPECT_EQ(write(u32(fd), GUEST_RAM_SIZE - 3, 0x7FFFFFFF), 3);
}

// Positions travel as signed 32-bit words: a seek past 2 GiB of a (sparse)
// host file fails instead of answering a negative position, and the file
// stays where it was.
TEST_F(FileioTest, SeeksBeyondTwoGibibytesFail) {
    WriteHostFile(root + "/host/huge.bin", "");
    // truncate makes a 0x90000000-byte sparse file without writing its bytes.
    ASSERT_EQ(::truncate((root + "/host/huge.bin").c_str(), 0x90000000LL), 0);
    s32 fd = open("host0:huge.bin", 1);
    ASSERT_GE(fd, 3);
    EXPECT_EQ(lseek(u32(fd), 0x7FFFFFF0, 0), 0x7FFFFFF0);
    // 0x7FFFFFF0 + 0x20 = 0x80000010 no longer fits a signed 32-bit word, and neither does the end
    // at 0x90000000. Both seeks fail and the position stays at 0x7FFFFFF0.
    EXPECT_EQ(lseek(u32(fd), 0x20, 1), -1);
    EXPECT_EQ(lseek(u32(fd), 0, 2), -1);
    EXPECT_EQ(lseek(u32(fd), 0, 1), 0x7FFFFFF0);
    EXPECT_EQ(lseek(u32(fd), -0x10, 1), 0x7FFFFFE0);
}

TEST_F(FileioTest, TheDescriptorTableFillsUp) {
    WriteHostFile(root + "/host/a.bin", "x");
    std::vector<s32> fds;
    // Host descriptors run from 3 to 0x1F, 29 in all, handed out in order.
    for (s32 i = 3; i < 0x20; ++i) {
        fds.push_back(open("host0:a.bin", 1));
        EXPECT_EQ(fds.back(), i);
    }
    LogLines().clear();
    EXPECT_EQ(open("host0:a.bin", 1), -1);
    EXPECT_EQ(LogLines()[1], "             EMFILE No more file handles available (too many open files)\n");
    // The lowest free descriptor is reused, so after closing 10 the next open gets 10.
    EXPECT_EQ(close(10), 0);
    EXPECT_EQ(open("host0:a.bin", 1), 10);
}

TEST_F(FileioTest, SceFsInitKeepsTheAreasAndAnswersTheVersion) {
    // The answer's bytes, low first, are the characters "2000" that the log line prints. With one
    // word, addr2 repeats addr.
    EXPECT_EQ(CallService(RPC_80000001_FileIO, FSINIT, Send().Word(0x1000)), 0x30303032u);
    EXPECT_EQ(LogLines().back(), "[RPC:fileio] sceFsInit(addr=0x00001000, addr2=0x00001000) => 2000\n");
    CallService(RPC_80000001_FileIO, FSINIT, Send().Word(0x1000).Word(0x2000));
    EXPECT_EQ(LogLines().back(), "[RPC:fileio] sceFsInit(addr=0x00001000, addr2=0x00002000) => 2000\n");
}

TEST_F(FileioTest, AsynchronousOpenCloseAndSeekComplete) {
    WriteHostFile(root + "/host/a.bin", "0123456789");
    fsInit();
    Send openRequest = async(5).Word(1).Word(0).Text(20, "host0:a.bin");
    // 1048 is the request size. The completion holds the semaphore, the function (0 for open), the
    // result address, the result size and then the descriptor.
    s32 fd = s32(CallService(RPC_80000001_FileIO, OPEN, openRequest, 1048));
    ASSERT_GE(fd, 3);
    EXPECT_EQ(SignalledSemas(), std::vector<s32>{5});
    const u32 expected[] = {5, 0, RESULT_ADDRESS | 0xA0000000, 4, u32(fd)};
    for (u32 i = 0; i < 5; ++i) EXPECT_EQ(GuestWord(COMPLETION_AREA + i * 4), expected[i]) << i;
    EXPECT_EQ(GuestWord(RESULT_ADDRESS), u32(fd));

    // An asynchronous lseek answers 1, while the position it reached (4) goes into the completion
    // and the result word.
    EXPECT_EQ(CallService(RPC_80000001_FileIO, LSEEK, async(6).Word(u32(fd)).Word(4).Word(0), 28), 1u);
    EXPECT_EQ(GuestWord(COMPLETION_AREA + 4), 4u);
    EXPECT_EQ(GuestWord(COMPLETION_AREA + 16), 4u);
    EXPECT_EQ(GuestWord(RESULT_ADDRESS), 4u);

    EXPECT_EQ(s32(CallService(RPC_80000001_FileIO, CLOSE, async(7).Word(u32(fd)), 20)), 0);
    // The signalled semaphores add up over the test, one per completed request.
    EXPECT_EQ(SignalledSemas(), (std::vector<s32>{5, 6, 7}));
    EXPECT_EQ(GuestWord(COMPLETION_AREA + 4), 1u);
}

TEST_F(FileioTest, AsynchronousReadWritesTheLongRecord) {
    std::string content;
    for (int i = 0; i < 200; ++i) content += char(i);
    WriteHostFile(root + "/host/a.bin", content);
    fsInit();
    s32 fd = open("host0:a.bin", 1);
    std::memset(GuestRam() + COMPLETION_AREA, 0xEE, 200);
    // Result size 8. Buffer 0x100004 is 12 bytes short of 0x100010, and its end at 0x1000CC lies
    // 12 bytes past 0x1000C0, so both sizes are 12.
    Send request = async(2, 8).Word(u32(fd)).Word(0x100004).Word(200).Word(0);
    EXPECT_EQ(CallService(RPC_80000001_FileIO, READ, request, 32), 200u);
    const u32 expected[] = {2, 2, RESULT_ADDRESS | 0xA0000000, 8, 200, 12, 12, 0x100004, 0x1000C0};
    for (u32 i = 0; i < 9; ++i) EXPECT_EQ(GuestWord(COMPLETION_AREA + i * 4), expected[i]) << i;
    // After nine words the long record holds a 64-byte head area at byte 36 and a 64-byte tail
    // area at byte 100. The record ends at byte 164, where the 0xEE fill remains.
    EXPECT_EQ(GuestBytes(COMPLETION_AREA + 36, 64), content.substr(0, 64));
    EXPECT_EQ(GuestBytes(COMPLETION_AREA + 100, 12), content.substr(188, 12));
    EXPECT_EQ(GuestWord(COMPLETION_AREA + 164), 0xEEEEEEEEu);  // 164 bytes, no more
    EXPECT_EQ(GuestWord(RESULT_ADDRESS), 200u);
}

TEST_F(FileioTest, AsynchronousReadsCompleteUnlessNothingWasRead) {
    WriteHostFile(root + "/host/empty.bin", "");
    fsInit();
    s32 fd = open("host0:empty.bin", 1);
    // A read that moves nothing answers 0 and signals no semaphore.
    EXPECT_EQ(CallService(RPC_80000001_FileIO, READ, async(4).Word(u32(fd)).Word(0x100000).Word(16).Word(0), 32), 0u);
    EXPECT_TRUE(SignalledSemas().empty());
    // 0x1E is not open, so this read fails. The failure completes: semaphore 4 is signalled and
    // RPC_ERROR is written to the completion and the result word.
    EXPECT_EQ(CallService(RPC_80000001_FileIO, READ, async(4).Word(0x1E).Word(0x100000).Word(16).Word(0), 32), RPC_ERROR);
    EXPECT_EQ(SignalledSemas(), std::vector<s32>{4});
    EXPECT_EQ(GuestWord(COMPLETION_AREA + 16), RPC_ERROR);
    EXPECT_EQ(GuestWord(RESULT_ADDRESS), RPC_ERROR);
}

TEST_F(FileioTest, AsynchronousRequestsWithANegativeSemaphoreDoNotComplete) {
    WriteHostFile(root + "/host/a.bin", "x");
    fsInit();
    // The planted value shows that the result word stays untouched when the semaphore is negative.
    PutGuestWord(RESULT_ADDRESS, 0x11111111);
    s32 fd = s32(CallService(RPC_80000001_FileIO, OPEN, async(-1).Word(1).Word(0).Text(20, "host0:a.bin"), 1048));
    EXPECT_GE(fd, 3);
    EXPECT_TRUE(SignalledSemas().empty());
    EXPECT_EQ(GuestWord(RESULT_ADDRESS), 0x11111111u);
    // With semaphore -1 the lseek still answers 1, as a completed one does.
    EXPECT_EQ(CallService(RPC_80000001_FileIO, LSEEK, async(-1).Word(u32(fd)).Word(1).Word(0), 28), 1u);
}

}  // namespace
}  // namespace sif_test
