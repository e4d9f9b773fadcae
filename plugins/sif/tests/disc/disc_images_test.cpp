// The disc reader, the disc file driver and the disc servers against images
// made here by genisoimage, served by CDVDBin.so, checked against isoinfo.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/disc_files.h"
#include "plugins/sif/disc_reader.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/sjdata_files.h"
#include "sif_test_support.h"

namespace sif_test {
namespace {

// Runs the command through the shell and returns everything it wrote to standard output. A failed
// popen gives an empty string, and the exit status is never checked. Standard error is captured
// only when the command redirects it, as makeImage does with 2>&1.
std::string run(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t got;
    while ((got = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, got);
    pclose(pipe);
    return out;
}

// Builds a repeatable byte pattern for a size and seed. The i >> 8 term shifts each 256-byte
// block, so a read from the wrong place shows up. With seed 1, byte 0 is 7 and byte 256 is 8,
// although i * 131 is 0 modulo 256 at both positions.
std::string pattern(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = char((i * 131 + seed * 7 + (i >> 8)) & 0xFF);
    return bytes;
}

// A tree with nested folders, a file named like a prefix of another, and
// files that span several sectors.
std::string makeTree() {
    // The files go into a "tree" subfolder so that disc.iso, which makeImage writes into the
    // folder itself, is not packed into the image.
    std::string folder = MakeTempFolder();
    std::string tree = folder + "/tree";
    run("mkdir -p '" + tree + "/DATA/SUB'");
    WriteHostFile(tree + "/SYSTEM.CNF", "BOOT2 = cdrom0:\\MAIN.ELF;1\n");
    // "S" is a prefix of "SYSTEM.CNF", so a lookup that matched prefixes would confuse the two; on
    // the disc it appears as "S.;1".
    WriteHostFile(tree + "/S", "s");
    WriteHostFile(tree + "/README.TXT", "text");
    // 5000 bytes take three 2048-byte sectors, and the 70000 bytes below take 35, so reads must
    // cross sector boundaries.
    WriteHostFile(tree + "/DATA/BIG.BIN", pattern(5000, 1));
    WriteHostFile(tree + "/DATA/SUB/DEEP.TXT", pattern(70000, 2));
    return folder;
}

// The && chain stops at the first failing step. CdvdPluginOpen answers 0 on success.
bool loadImage(const std::string& image) {
    return CdvdPluginSetImage(image.c_str()) && CdvdPluginLoad(CDVDBIN_LIBRARY) && CdvdPluginOpen() == 0;
}

// One regular file as isoinfo lists it: the path includes its folder and version, the sector is
// the listed extent, and the size is in bytes.
struct IsoinfoFile {
    std::string path;  // "/DATA/BIG.BIN;1"
    u32 sector, size;
};

// Files (not folders) of isoinfo -l: "... size date [ extent flags]  NAME".
std::vector<IsoinfoFile> isoinfoFiles(const std::string& image, const char* tree) {
    // v.isoinfo adds an option such as -J so that isoinfo reads the same name tree the image was
    // built with.
    std::istringstream listing(run(std::string("isoinfo ") + tree + " -l -i '" + image + "'"));
    std::vector<IsoinfoFile> files;
    std::string line, folder;
    while (std::getline(listing, line)) {
        // "Directory listing of " is 21 characters long; the rest of that header line becomes the
        // prefix for the names listed below it.
        if (line.rfind("Directory listing of ", 0) == 0) folder = line.substr(21);
        size_t open = line.find('[');
        // Lines without a '[' carry no extent, and entries whose mode string starts with 'd' are
        // folders; both are skipped.
        if (open == std::string::npos || line[0] == 'd') continue;
        // Only the text before the bracket is split into fields; fields[4], the fifth field, is
        // taken as the size.
        std::istringstream head(line.substr(0, open));
        std::string field;
        std::vector<std::string> fields;
        while (head >> field) fields.push_back(field);
        unsigned extent = 0, flags = 0;
        // Inside the brackets the extent is read as decimal and the flags as hex.
        std::sscanf(line.c_str() + open + 1, "%u %x", &extent, &flags);
        // The name starts three characters after the ']', skipping the bracket and two spaces;
        // trailing spaces are trimmed below.
        std::string name = line.substr(line.find(']') + 3);
        while (!name.empty() && name.back() == ' ') name.pop_back();
        files.push_back({folder + name, extent, u32(std::stoul(fields[4]))});
    }
    return files;
}

// Drops everything from the last ';', so "/DATA/BIG.BIN;1" becomes "/DATA/BIG.BIN". A path without
// ';' comes back unchanged.
std::string withoutVersion(const std::string& path) {
    size_t semicolon = path.rfind(';');
    return semicolon == std::string::npos ? path : path.substr(0, semicolon);
}

// Each test gets a fresh temporary folder holding the tree from makeTree.
class DiscImageTest : public SifTest {
protected:
    void SetUp() override {
        SifTest::SetUp();
        folder = makeTree();
    }
    // Every call writes the same disc.iso, so a later image replaces an earlier one. genisoimage's
    // messages, including errors, end up in the discarded output.
    std::string makeImage(const char* options) {
        std::string image = folder + "/disc.iso";
        run(std::string("genisoimage -quiet ") + options + " -o '" + image + "' '" + folder + "/tree' 2>&1");
        return image;
    }
    std::string folder;
};

// The image variants: plain ISO 9660, with Joliet names, without version suffixes.
struct Variant {
    const char* genisoimage;
    const char* isoinfo;
};
// The third variant leaves out version suffixes (-N). Its listing is read without options, like
// the plain image.
constexpr Variant VARIANTS[] = {{"", ""}, {"-J", "-J"}, {"-N -relaxed-filenames", ""}};

TEST_F(DiscImageTest, LookupAndReadsAgreeWithIsoinfo) {
    for (const Variant& v : VARIANTS) {
        std::string image = makeImage(v.genisoimage);
        ASSERT_TRUE(loadImage(image)) << v.genisoimage;
        std::vector<IsoinfoFile> files = isoinfoFiles(image, v.isoinfo);
        // Five is the number of regular files makeTree writes.
        ASSERT_GE(files.size(), 5u) << v.genisoimage;
        for (const IsoinfoFile& file : files) {
            std::string name = withoutVersion(file.path);
            DiscEntry entry;
            // DiscLookup answers 1 when it finds the entry.
            ASSERT_EQ(DiscLookup(name, entry), 1) << v.genisoimage << " " << name;
            EXPECT_EQ(entry.sector, file.sector) << name;
            EXPECT_EQ(entry.size, file.size) << name;
            // isoinfo -x writes one file's bytes to standard output. It needs the versioned path
            // exactly as listed.
            std::string expected = run("isoinfo " + std::string(v.isoinfo) + " -i '" + image + "' -x '" + file.path + "'");
            s32 fd = DiscFileOpen(name.c_str(), DISC_OPEN_READ);
            ASSERT_GE(fd, 0) << name;
            std::string got(file.size, '\0');
            // The request asks for 100 bytes more than the file holds, and the expected count is
            // exactly the file size.
            EXPECT_EQ(DiscFileReadInto(fd, reinterpret_cast<u8*>(got.data()), file.size + 100), s32(file.size)) << name;
            EXPECT_EQ(got, expected) << v.genisoimage << " " << name;
            EXPECT_EQ(DiscFileClose(fd), 0);
        }
    }
}

// The file service hands out disc descriptors with bit 0x40 and sjdata ones
// with bit 0x20; every later call on such a descriptor reaches the same file.
TEST_F(DiscImageTest, TheFileServiceServesDiscAndDataFilesThroughTheirDescriptors) {
    const std::string music = pattern(0x9000, 3);
    WriteHostFile(folder + "/music.bin", music);
    // The tool packs music.bin into DATA.SJD inside the tree before the image is built, so the
    // disc carries it.
    run(std::string("python3 '") + SJDF_TOOL + "' '" + folder + "/tree/DATA.SJD' '" + folder + "/music.bin'");
    ASSERT_TRUE(loadImage(makeImage("")));
    // The sjdata driver takes its entries from this disc file.
    SjdataDataFile = "\\DATA.SJD;1";
    // The function numbers match the file service's: 0 open, 1 close, 2 read, 3 write, 4 lseek.
    auto call = [](u32 function, const Send& send) { return s32(CallService(RPC_80000001_FileIO, function, send)); };
    struct Case {
        const char* path;
        s32 fd;
        std::string content;
    } cases[] = {
        {"cdrom0:\\DATA\\BIG.BIN;1", 0x40, pattern(5000, 1)},
        {"cdfs:\\DATA\\SUB\\DEEP.TXT", 0x41, pattern(70000, 2)},
        {"sjdata:music.bin", 0x20, music},
    };
    // Nothing is closed until all three files are open. The second disc file therefore takes slot
    // 1 (0x41) while 0x40 is still held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(call(0, Send().Word(1).Text(4, c.path)), c.fd);
        const u32 fd = u32(c.fd);
        // Seek to byte 100 from the start. The read of 300 bytes that follows must return bytes
        // 100 to 399.
        EXPECT_EQ(call(4, Send().Word(fd).Word(100).Word(0)), 100);
        std::memset(GuestRam() + 0x100000, 0, 300);
        EXPECT_EQ(call(2, Send().Word(fd).Word(0x100000).Word(300).Word(0x40000)), 300);
        EXPECT_EQ(GuestBytes(0x100000, 300), c.content.substr(100, 300));
        // Whence 2 with offset 0 lands on the end, so the answer is the file's length.
        EXPECT_EQ(call(4, Send().Word(fd).Word(0).Word(2)), s32(c.content.size()));
        // These drivers refuse a 4-byte write with -1, but a 0-byte write answers 0.
        EXPECT_EQ(call(3, Send().Word(fd).Word(0x100000).Word(4).Word(0)), -1);
        EXPECT_EQ(call(3, Send().Word(fd).Word(0x100000).Word(0).Word(0)), 0);
    }
    for (const Case& c : cases) {
        EXPECT_EQ(call(1, Send().Word(u32(c.fd))), 0) << c.path;
        // A second close of the same descriptor answers -1, because the first close freed it.
        EXPECT_EQ(call(1, Send().Word(u32(c.fd))), -1) << c.path;
    }
}

// File names compare whole and ignore case, with or without ";1", and a bare "S" matches the
// stored "S.;1". A missing file in an existing folder answers 0. A folder that is not found
// answers -1, and that includes "data" written in lower case.
TEST_F(DiscImageTest, NamesMatchWholeLessVersionAndTrailingDotWithoutCase) {
    ASSERT_TRUE(loadImage(makeImage("")));
    struct Case {
        const char* path;
        s32 found;
        const char* name;
    } cases[] = {
        {"\\SYSTEM.CNF", 1, "SYSTEM.CNF;1"},     {"\\system.cnf;1", 1, "SYSTEM.CNF;1"},
        {"\\S", 1, "S.;1"},                      {"\\SYS.CNF", 0, ""},
        {"\\SYSTEM.CNF.BAK", 0, ""},             {"\\SYSTEM.CN", 0, ""},
        {"/DATA/SUB/DEEP.TXT", 1, "DEEP.TXT;1"}, {"\\data\\BIG.BIN", -1, ""},
        {"\\NOPE\\BIG.BIN", -1, ""},
    };
    for (const Case& c : cases) {
        // Zero-filled, so the name check cannot pass on leftover bytes.
        DiscEntry entry{};
        EXPECT_EQ(DiscLookup(c.path, entry), c.found) << c.path;
        if (c.found == 1) {
            EXPECT_STREQ(entry.name, c.name) << c.path;
        }
    }
}

// Spans: {2040, 16} crosses the first sector boundary, {100, 9000} covers five sectors, and
// {69000, 5000} runs past the end. The last one gets 70000 - 69000 = 1000 bytes.
TEST_F(DiscImageTest, DriverReadsAcrossSectorsSeeksClampedAndRefusesTheSeventeenthOpen) {
    ASSERT_TRUE(loadImage(makeImage("")));
    std::string deep = pattern(70000, 2);
    s32 fd = DiscFileOpen("\\DATA\\SUB\\DEEP.TXT", DISC_OPEN_READ);
    ASSERT_GE(fd, 0);
    struct Span {
        u32 position, size;
    } spans[] = {{0, 10}, {10, 2048}, {2040, 16}, {2048, 4096}, {100, 9000}, {69990, 10}, {69000, 5000}};
    for (const Span& s : spans) {
        EXPECT_EQ(DiscFileSeek(fd, s32(s.position), 0), s32(s.position));
        std::string got(s.size, '\0');
        u32 expectedSize = std::min<u32>(s.size, 70000 - s.position);
        EXPECT_EQ(DiscFileReadInto(fd, reinterpret_cast<u8*>(got.data()), s.size), s32(expectedSize)) << s.position;
        EXPECT_EQ(got.substr(0, expectedSize), deep.substr(s.position, expectedSize)) << s.position;
    }
    // Seeks clamp into the file. -5 from the start gives 0, and 80000 gives 70000. -10 from the
    // end (whence 2) gives 69990, and then +3 from the current position gives 69993. Whence 3 is
    // rejected with -1.
    EXPECT_EQ(DiscFileSeek(fd, -5, 0), 0);
    EXPECT_EQ(DiscFileSeek(fd, 80000, 0), 70000);
    EXPECT_EQ(DiscFileSeek(fd, -10, 2), 69990);
    EXPECT_EQ(DiscFileSeek(fd, 3, 1), 69993);
    EXPECT_EQ(DiscFileSeek(fd, 0, 3), -1);
    // Mode 2 asks for writing, which the disc driver refuses with -2.
    EXPECT_EQ(DiscFileOpen("\\SYSTEM.CNF", 2), -2);
    // DEEP.TXT still holds slot 0, so these opens take slots 1 and up in order. Once all
    // DISC_FILE_SLOTS slots are taken, the next open answers -3.
    for (int i = 1; i < DISC_FILE_SLOTS; ++i) EXPECT_EQ(DiscFileOpen("\\SYSTEM.CNF", DISC_OPEN_READ), i);
    EXPECT_EQ(DiscFileOpen("\\SYSTEM.CNF", DISC_OPEN_READ), -3);
    EXPECT_EQ(DiscFileClose(3), 0);
    EXPECT_EQ(DiscFileClose(3), -1);
    // Slot 3 was just closed and 16 is not an open slot; seeking on either answers -1.
    EXPECT_EQ(DiscFileSeek(3, 0, 0), -1);
    EXPECT_EQ(DiscFileSeek(16, 0, 0), -1);
}

TEST_F(DiscImageTest, SearchFileFillsItsRecordForEachSendSize) {
    ASSERT_TRUE(loadImage(makeImage("")));
    DiscEntry entry;
    ASSERT_EQ(DiscLookup("\\DATA\\BIG.BIN", entry), 1);
    struct Form {
        u32 sendSize, pathOffset, resultOffset;
    } forms[] = {{292, 32, 288}, {296, 36, 292}, {300, 36, 292}};
    for (const Form& f : forms) {
        // 0xEE fills 64 bytes so that any write past the 32-byte record shows up.
        std::memset(GuestRam() + 0x40000, 0xEE, 64);
        Send send;
        send.Text(f.pathOffset, "\\DATA\\BIG.BIN;1").WordAt(f.resultOffset, 0x40000);
        send.bytes.resize(f.sendSize);
        EXPECT_EQ(CallService(RPC_80000597_CdvdSearchFile, 0, send, f.sendSize), 1u) << f.sendSize;
        std::string record = GuestBytes(0x40000, 32);
        // The record starts with the sector and the size, and the versioned name with its NUL
        // follows at byte 8.
        EXPECT_EQ(GuestWord(0x40000), entry.sector);
        EXPECT_EQ(GuestWord(0x40004), 5000u);
        EXPECT_EQ(record.substr(8, 10), std::string("BIG.BIN;1\0", 10));
        EXPECT_EQ(u8(record[24]), entry.date[5]);
        EXPECT_EQ(u8(record[28]), entry.date[1]);
        // Years are held as an offset from 1900. The four decimal digits are packed two per byte,
        // thousands and hundreds first.
        u32 year = 1900 + entry.date[0];
        EXPECT_EQ(u8(record[29]), ((year / 1000) << 4) | (year / 100 % 10));
        EXPECT_EQ(u8(record[30]), ((year / 10 % 10) << 4) | (year % 10));
        // Bytes 32 to 35 keep their 0xEE, so only 32 bytes of record were written.
        EXPECT_EQ(GuestBytes(0x40020, 4), std::string(4, '\xEE'));
        // The same 32-byte record is also copied back over the start of the send buffer.
        EXPECT_EQ(GuestBytes(SEND_ADDRESS, 32), record);
    }
    std::memset(GuestRam() + 0x40000, 0xEE, 64);
    Send other;
    other.Text(36, "\\DATA\\BIG.BIN").WordAt(292, 0x40000);
    other.bytes.resize(304);
    // A 304-byte send matches none of the layouts above, and it asks for the path without ";1".
    // The call answers 0 and leaves both the guest area and the send bytes as they were.
    EXPECT_EQ(CallService(RPC_80000597_CdvdSearchFile, 0, other, 304), 0u);
    EXPECT_EQ(GuestBytes(0x40000, 64), std::string(64, '\xEE'));
    EXPECT_EQ(GuestBytes(SEND_ADDRESS, 304), std::string(other.bytes.begin(), other.bytes.end()));
}

TEST_F(DiscImageTest, SectorReadsCopyEachModeAndRefuseToPassTheirStores) {
    std::string image = makeImage("");
    ASSERT_TRUE(loadImage(image));
    std::string iso = ReadHostFile(image);
    // The count of whole 2048-byte sectors in the image, used below to ask for one sector past its
    // end.
    u32 sectors = u32(iso.size() / 2048);
    // Mode 0: the user data of sectors 16 and 17, and the read-data record.
    Send read = Send().Word(16).Word(2).Word(0x80100008).Word(0).Word(0x80050000).Word(0x80050100);
    EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 1, read), 1u);
    EXPECT_EQ(GuestBytes(0x100008, 4096), iso.substr(16 * 2048, 4096));
    // 0x100008 is 8 bytes short of the 16-byte boundary at 0x100010, so the start size is 8. The
    // end is 0x100008 + 4096 = 0x101008, which lies 8 bytes past 0x101000.
    EXPECT_EQ(GuestWord(0x50000), 8u);
    EXPECT_EQ(GuestWord(0x50004), 8u);
    EXPECT_EQ(GuestWord(0x50008), 0x100008u);
    EXPECT_EQ(GuestWord(0x5000C), 0x101000u);
    // Following its four words, the record repeats the first bytes of the buffer.
    EXPECT_EQ(GuestBytes(0x50010, 16), GuestBytes(0x100008, 16));
    EXPECT_EQ(GuestWord(0x50100), 4096u);
    // Mode 2: 2340 bytes from the sync's end: header, subheader, data.
    read = Send().Word(16).Word(1).Word(0x100000).Word(2 << 16).Word(0x50000).Word(0x50100);
    EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 1, read), 1u);
    EXPECT_EQ(GuestBytes(0x100000 + 12, 2048), iso.substr(16 * 2048, 2048));
    EXPECT_EQ(GuestWord(0x50100), 2340u);
    // Past the image, past guest RAM, past the IOP image: each fails.
    u32 past[][3] = {{1, sectors, 0x100000}, {16, 2, GUEST_RAM_SIZE - 4000}, {0, 0x10000000, 0x100000}};
    for (auto& p : past) {
        read = Send().Word(p[0]).Word(p[1]).Word(p[2]).Word(0).Word(0x50000).Word(0x50100);
        EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 1, read), 0u) << p[1];
    }
    // Function 13 reads into IOP memory rather than guest RAM. Two sectors do not fit into the
    // last 4000 bytes, so the call fails.
    read = Send().Word(16).Word(2).Word(IOP_MEMORY_SIZE - 4000).Word(0).Word(0x50000).Word(0x50100);
    EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 13, read), 0u);
    read = Send().Word(16).Word(1).Word(0x1000).Word(0).Word(0x50000).Word(0x50100);
    EXPECT_EQ(CallService(RPC_80000595_CdvdNCommand, 13, read), 1u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(IopMemory() + 0x1000), 2048), iso.substr(16 * 2048, 2048));
    // After one sector read from 16, the result word holds 17.
    EXPECT_EQ(GuestWord(0x50100), 17u);
    // Sectors the minute byte cannot address fail with a line.
    EXPECT_EQ(CdvdPluginReadSector(CDVD_LAST_ADDRESSABLE + 1), nullptr);
}

TEST_F(DiscImageTest, HomebrewListingFiltersByExtensionAndFetchesInOrder) {
    ASSERT_TRUE(loadImage(makeImage("")));
    struct Case {
        const char* path;
        u32 directories;
        const char* extensions;
        u32 count;
        std::vector<std::string> names;
    } cases[] = {
        {"\\", 1, "", 4, {"DATA", "README.TXT;1", "S.;1", "SYSTEM.CNF;1"}},
        {"\\", 0, "txt, cnf", 2, {"README.TXT;1", "SYSTEM.CNF;1"}},
        {"\\DATA", 0, "bin", 1, {"BIG.BIN;1"}},
        {"\\DATA\\SUB", 1, "BIN", 0, {}},
    };
    for (const Case& c : cases) {
        // Word 0 is the folders flag, the path starts at byte 4 and the extension list at byte
        // 1024.
        Send list = Send().Word(c.directories).Text(4, c.path).Text(1024, c.extensions);
        EXPECT_EQ(CallService(RPC_0BADCA11_HomebrewCd, 2, list), c.count) << c.path << c.extensions;
        Send fetch = Send().Word(200);
        // Fetched entries are 148 bytes each, starting at byte 1024 of the send area. Each name
        // starts 12 bytes into its entry and is read as a C string of up to 128 bytes.
        fetch.bytes.resize(1024 + 148 * 8);
        EXPECT_EQ(CallService(RPC_0BADCA11_HomebrewCd, 3, fetch), c.count) << c.path;
        for (size_t i = 0; i < c.names.size(); ++i)
            EXPECT_EQ(std::string(GuestBytes(SEND_ADDRESS + 1024 + u32(i) * 148 + 12, 128).c_str()), c.names[i]) << c.path;
        // A fetch resumes after the last entry it returned, so once the listing is exhausted the
        // next fetch answers 0.
        EXPECT_EQ(CallService(RPC_0BADCA11_HomebrewCd, 3, fetch), 0u) << "a second fetch continues after the last";
    }
}

TEST_F(DiscImageTest, SjdataDecodesEntriesMadeByOurTool) {
    std::string tree = folder + "/tree";
    std::string music = pattern(0x9000, 3), voice = pattern(300, 4);
    WriteHostFile(folder + "/music.bin", music);
    WriteHostFile(folder + "/voice.vag", voice);
    run(std::string("python3 '") + SJDF_TOOL + "' '" + tree + "/DATA.SJD' '" + folder + "/music.bin' '" + folder + "/voice.vag'");
    ASSERT_TRUE(loadImage(makeImage("")));
    SjdataDataFile = "\\DATA.SJD;1";
    // Sjdata descriptors count from 0 in open order.
    s32 fd = SjdataOpen("music.bin", 1);
    ASSERT_EQ(fd, 0);
    EXPECT_EQ(SjdataOpen("voice.vag", 1), 1);
    // Names compare by case, so "MUSIC.BIN" is not found and the open answers -1. Mode 0 answers
    // -2.
    EXPECT_EQ(SjdataOpen("MUSIC.BIN", 1), -1);
    EXPECT_EQ(SjdataOpen("voice.vag", 0), -2);
    struct Span {
        u32 position, size;
    } spans[] = {{0, 16}, {10, 4}, {0x3FF0, 0x20}, {5, 0x4100}, {0x8F00, 0x400}};
    for (const Span& s : spans) {
        EXPECT_EQ(SjdataSeek(fd, s32(s.position), 0), s32(s.position));
        // The buffer is cleared each pass, so bytes from an earlier span cannot pass the check.
        std::memset(GuestRam() + 0x200000, 0, 0x5000);
        u32 expected = std::min<u32>(s.size, 0x9000 - s.position);
        EXPECT_EQ(SjdataRead(fd, GuestBlockAt(0x200000), s.size), s32(expected)) << s.position;
        EXPECT_EQ(GuestBytes(0x200000, expected), music.substr(s.position, expected)) << s.position;
    }
    // Asking for 1000 bytes of the 300-byte voice entry returns 300, read from its start.
    EXPECT_EQ(SjdataRead(1, GuestBlockAt(0x200000), 1000), 300);
    EXPECT_EQ(GuestBytes(0x200000, 300), voice);
    EXPECT_EQ(SjdataClose(0), 0);
    EXPECT_EQ(SjdataClose(0), -1);
    // 17 is no open sjdata descriptor, so the read answers -1.
    EXPECT_EQ(SjdataRead(17, GuestBlockAt(0x200000), 1), -1);
}

}  // namespace
}  // namespace sif_test
