// Hostile images: damaged descriptors, directory records and SJDF headers
// read behind the fake host's guard page; each must fail with a line, never
// read or write outside its buffers, and never walk without end.
#include <cstring>

#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/disc_files.h"
#include "plugins/sif/disc_reader.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/sjdata_files.h"
#include "sif_test_support.h"

namespace sif_test {
namespace {

// The root directory's sector in every Image below; the primary descriptor points here.
constexpr u32 ROOT_SECTOR = 18;

// Writes a 32-bit value, low byte first, over four bytes starting at the given offset.
void putLe32(std::string& bytes, size_t at, u32 value) {
    for (int b = 0; b < 4; ++b) bytes[at + b] = char(value >> (8 * b));
}

// A directory record: length, extent, size, flags, name.
std::string record(u32 extent, u32 size, u8 flags, const std::string& name, int length = -1) {
    // A record has 33 fixed bytes and then the name, plus one pad byte when the name's length is
    // even, so the total is always even. For example, a 1-byte name gives 34 bytes and a 2-byte
    // name gives 36.
    std::string r(33 + name.size() + ((name.size() + 1) % 2), '\0');
    // Extent at offset 2 and size at offset 10, written little-endian only.
    putLe32(r, 2, extent);
    putLe32(r, 10, size);
    r[18] = 100;  // 2000
    // Flag 2 marks a directory, as used for ".", ".." and "LOOP".
    r[25] = char(flags);
    r[32] = char(name.size());
    r.replace(33, name.size(), name);
    // A length from the caller overrides the real size; this is how the damaged records are made.
    r[0] = char(length < 0 ? int(r.size()) : length);
    return r;
}

// A 16-bit big-endian name.
std::string wide(const std::string& name) {
    std::string units;
    // Each character becomes a zero byte followed by the character, so "A" becomes "\0A".
    for (char c : name) units += std::string(1, '\0') + c;
    return units;
}

// An image of sectors: a primary descriptor at 16 whose root is at 18, a
// terminator at 17, the root directory's records at 18.
struct Image {
    std::string bytes;
    // The image defaults to 24 zeroed sectors of 2048 bytes. A zero length byte ends a directory's
    // records.
    explicit Image(u32 sectors = 24) : bytes(sectors * 2048, '\0') {
        // Descriptor type 1 is the primary volume descriptor and type 255 the set terminator, as
        // in ISO 9660.
        std::string pvd = "\x01" "CD001";
        bytes.replace(16 * 2048, pvd.size(), pvd);
        setRoot(ROOT_SECTOR, 2048);
        bytes.replace(17 * 2048, 6, "\xFF" "CD001");
        // The one-byte names 0 and 1 are the "." and ".." records, and both point at the root
        // itself.
        setDirectory(ROOT_SECTOR, record(ROOT_SECTOR, 2048, 2, std::string(1, '\0')) +
                                      record(ROOT_SECTOR, 2048, 2, std::string(1, '\1')));
    }
    void setRoot(u32 sector, u32 size) {
        // The root's record sits at byte 156 of the descriptor: its extent is at +2, its size at
        // +10, and 34 is its length byte.
        putLe32(bytes, 16 * 2048 + 156 + 2, sector);
        putLe32(bytes, 16 * 2048 + 156 + 10, size);
        bytes[16 * 2048 + 156] = 34;
    }
    void setDirectory(u32 sector, const std::string& records) { bytes.replace(sector * 2048, records.size(), records); }
    void append(u32 sector, const std::string& records) {
        size_t at = sector * 2048;
        while (bytes[at] != 0) at += u8(bytes[at]);
        bytes.replace(at, records.size(), records);
    }
};

// 58 records of 34 bytes after "." and "..", then one that starts 8 bytes
// before the sector's end and claims 40.
std::string recordsToTheEnd() {
    std::string records;
    // "." and ".." take 34 bytes each, and 58 more records of 34 bytes bring the total to 60 × 34
    // = 2040. That leaves 8 bytes, and the final length byte of 40 claims a record that runs past
    // 2048.
    for (int i = 0; i < 58; ++i) records += record(20, 5, 0, "Z");
    return records + char(40);
}

class DiscHostileTest : public SifTest {
protected:
    void SetUp() override {
        SifTest::SetUp();
        // Each test gets a fresh folder for its image files.
        folder = MakeTempFolder();
    }
    bool serve(const std::string& bytes) {
        std::string path = folder + "/hostile.iso";
        WriteHostFile(path, bytes);
        // The image path is set before the library loads so that the plugin receives it. Serving
        // succeeds only if the open also answers 0.
        return CdvdPluginSetImage(path.c_str()) && CdvdPluginLoad(CDVDBIN_LIBRARY) && CdvdPluginOpen() == 0;
    }
    // Matches a substring of any logged line, because the lines carry more text than is checked.
    bool logged(const std::string& text) {
        for (const std::string& line : LogLines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    std::string folder;
};

TEST_F(DiscHostileTest, ImagesWithoutAUsableDescriptorFailTheLookup) {
    Image rootPastImage;
    // The root's extent lies far past the 24-sector image, so the descriptor is found but reading
    // the root fails.
    rootPastImage.setRoot(1000000, 2048);
    Image garbage;
    // Every byte, the descriptor sectors included, is overwritten with a repeating pattern.
    for (size_t i = 0; i < garbage.bytes.size(); ++i) garbage.bytes[i] = char(i * 37 + 11);
    struct Case {
        const char* name;
        std::string bytes;
        bool opens;
        const char* line;
    } cases[] = {
        {"sixteen sectors", std::string(16 * 2048, '\0'), true, "Could not get CD Volume Descriptor"},
        {"garbage", garbage.bytes, true, "Could not get CD Volume Descriptor"},
        {"root past the image", rootPastImage.bytes, true, "Couldn't Read from CD !"},
    };
    for (const Case& c : cases) {
        LogLines().clear();
        // The first three images open because their sizes are whole numbers of 2048-byte sectors,
        // but each fails the lookup with the listed line.
        ASSERT_EQ(serve(c.bytes), c.opens) << c.name;
        DiscEntry entry;
        EXPECT_EQ(DiscLookup("\\SYSTEM.CNF", entry), -1) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
    }
    EXPECT_FALSE(serve("")) << "an empty image does not open";
    // 5000 is a multiple of neither 2048 nor 2352, so the image's sector size cannot be told.
    EXPECT_FALSE(serve(std::string(5000, 'x'))) << "neither 2048- nor 2352-byte sectors";
    DiscEntry entry;
    // After a failed open, a lookup still answers -1.
    EXPECT_EQ(DiscLookup("\\SYSTEM.CNF", entry), -1);
}

TEST_F(DiscHostileTest, DamagedRecordsAreSkippedWithALine) {
    struct Case {
        const char* name;
        std::string records;
        const char* line;
    } cases[] = {
        {"length below 34", record(20, 5, 0, "BAD.;1", 20) + record(20, 5, 0, "A.;1"), "damaged directory record"},
        {"name past its record", record(20, 5, 0, "BADNAME.;1", 40), "name runs past its record"},
        {"record past its sector", recordsToTheEnd(), "damaged directory record"},
    };
    for (const Case& c : cases) {
        Image image;
        image.append(ROOT_SECTOR, c.records);
        ASSERT_TRUE(serve(image.bytes)) << c.name;
        LogLines().clear();
        DiscEntry entry;
        // The damaged record is logged and skipped. The lookup answers 0 (not found) rather than
        // -1 (failure), so the image stays usable.
        EXPECT_EQ(DiscLookup("\\A", entry), 0) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
    }
}

TEST_F(DiscHostileTest, LoopsAndHugeSizesEndTheWalk) {
    Image image;
    // A folder that is its own extent, and a root claiming 4 GiB of records.
    image.append(ROOT_SECTOR, record(ROOT_SECTOR, 2048, 2, "LOOP") + record(22, 0xFFFFFF00u, 0, "HUGE.BIN;1"));
    image.setRoot(ROOT_SECTOR, 0xFFFFF800u);
    ASSERT_TRUE(serve(image.bytes));
    DiscEntry entry;
    // LOOP names the root's own extent, so each component descends into the same folder. The walk
    // still ends, and answers 0 for NONE.
    EXPECT_EQ(DiscLookup("\\LOOP\\LOOP\\LOOP\\LOOP\\NONE", entry), 0);
    // HUGE.BIN is found under any number of LOOPs, because each LOOP is the root again.
    EXPECT_EQ(DiscLookup("\\LOOP\\LOOP\\HUGE.BIN", entry), 1);
    s32 fd = DiscFileOpen("\\HUGE.BIN", DISC_OPEN_READ);
    ASSERT_GE(fd, 0);
    // The file claims more than the image holds: reading into the last bytes
    // of guest RAM stops at the block and fails at the image's end.
    LogLines().clear();
    // Only 100 bytes of guest RAM remain past this address, so a request for 0x7FFFFFFF bytes is
    // cut to 100.
    EXPECT_EQ(DiscFileRead(fd, GuestBlockAt(GUEST_RAM_SIZE - 100), 0x7FFFFFFF), 100);
    // The next read runs past the image's 24 sectors and answers 0 rather than a partial count.
    EXPECT_EQ(DiscFileRead(fd, GuestBlockAt(0x100000), 0x100000), 0);
    EXPECT_TRUE(logged("Couldn't Read from file for some reason"));
}

// A disc served from memory, counting the sectors read.
const std::string* servedImage;
u32 sectorsRead;
// One raw sector; the 2048 user bytes are copied in at RAW_USER_DATA.
u8 servedRaw[CDVD_RAW_SECTOR];

s32 readServedSector(u8* msf) {
    // Converts minutes, seconds and frames to a frame count at 75 frames a second. For example,
    // 00:02:16 gives (0 × 60 + 2) × 75 + 16 = 166.
    const u32 frames = (u32(msf[0]) * 60 + msf[1]) * 75 + msf[2];
    const u64 at = u64(frames - CDVD_LEAD_IN_FRAMES) * 2048;
    // For frames below the lead-in, the unsigned subtraction above wraps, so the first test
    // refuses them. A sector past the image answers -1.
    if (frames < CDVD_LEAD_IN_FRAMES || at >= servedImage->size()) return -1;
    // Only sectors actually served count toward the read limits checked below.
    ++sectorsRead;
    std::memcpy(servedRaw + RAW_USER_DATA, servedImage->data() + at, 2048);
    return 0;
}
u8* servedBuffer() { return servedRaw; }

// A root folder claiming `sectors` sectors that lists itself as "A" in its
// last one: every component of "\A\A...\A" names the same large folder.
Image selfListingRoot(u32 sectors) {
    // The image holds ROOT_SECTOR + sectors sectors, so the whole root extent lies inside it; 64
    // gives 82 sectors.
    Image image(ROOT_SECTOR + sectors);
    image.setRoot(ROOT_SECTOR, sectors * 2048);
    // Only the root's last sector has a record, naming the root itself as "A"; the earlier sectors
    // are zero and hold no records.
    image.setDirectory(ROOT_SECTOR + sectors - 1, record(ROOT_SECTOR, sectors * 2048, 2, "A"));
    return image;
}

std::string repeatedA(u32 characters) {
    std::string path;
    while (path.size() + 2 <= characters) path += "\\A";
    return path;
}

TEST_F(DiscHostileTest, OneRequestScansABoundedNumberOfFolderSectors) {
    const std::string bigRoot = selfListingRoot(8192).bytes, smallRoot = selfListingRoot(64).bytes;
    // The volume descriptors are read besides the folders.
    constexpr u32 DESCRIPTORS = 4;
    // "cdrom0:" takes 7 characters, so the path totals 7 + 1016 = 1023.
    const std::string openPath = "cdrom0:" + repeatedA(1023 - 7);
    const std::string searchPath = repeatedA(254) + "B";
    const std::string lookupPath = repeatedA(1023);
    struct Case {
        const char* name;
        const std::string* image;
        s32 (*request)(const std::string& path);
        const std::string* path;
        s32 answer;
        u32 mostReads;
    } cases[] = {
        {"open of a 1023-character path", &bigRoot,
         [](const std::string& path) {
             // The open mode is the first word and the path text starts at offset 4.
             return s32(CallService(RPC_80000001_FileIO, 0, Send().Word(DISC_OPEN_READ).Text(4, path)));
         },
         &openPath, -1, DISC_REQUEST_SECTOR_BUDGET + DESCRIPTORS},
        {"sceCdSearchFile of a 255-character path", &bigRoot,
         [](const std::string& path) {
             Send send;
             send.Text(36, path).WordAt(292, 0x40000);
             // The request is padded to 300 bytes, the size handed to the call.
             send.bytes.resize(300);
             return s32(CallService(RPC_80000597_CdvdSearchFile, 0, send, 300));
         },
         &searchPath, 0, DISC_REQUEST_SECTOR_BUDGET + DESCRIPTORS},
        // A small folder named again and again is read from the disc once.
        {"lookup through a small folder", &smallRoot,
         [](const std::string& path) {
             DiscEntry entry;
             return DiscLookup(path, entry);
         },
         &lookupPath, 0, 64 + DESCRIPTORS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        servedImage = c.image;
        // Sector reads now come from servedImage through readServedSector, with no library loaded.
        CdvdPluginUseEntries(readServedSector, servedBuffer);
        LogLines().clear();
        sectorsRead = 0;
        EXPECT_EQ(c.request(*c.path), c.answer);
        EXPECT_LE(sectorsRead, c.mostReads);
        // Every case reaches the 8192-sector figure. In the small-folder case this comes from 511
        // components × 64 sectors = 32704 sectors scanned, even though the disc is read far less.
        EXPECT_TRUE(logged("one request scanned 8192 folder sectors: the lookup ends as not found"));
        // The limit ends the walk before any sector read fails.
        EXPECT_FALSE(logged("Couldn't Read from CD"));
    }
    CdvdPluginShutdown();
}

TEST_F(DiscHostileTest, JolietNamesAreReadFromTheirLowBytes) {
    Image image;
    // Primary at 16, supplementary at 17 (root at 19), a sector without the
    // identifier at 18 ends the search before the terminator at 20.
    image.bytes.replace(17 * 2048, 6, "\x02" "CD001");
    putLe32(image.bytes, 17 * 2048 + 156 + 2, 19);
    putLe32(image.bytes, 17 * 2048 + 156 + 10, 2048);
    image.setDirectory(19, record(19, 2048, 2, std::string(1, '\0')) + record(19, 2048, 2, std::string(1, '\1')) +
                               record(21, 7, 0, wide("Wide.txt;1")));
    image.bytes.replace(20 * 2048, 6, "\x01" "CD001");
    ASSERT_TRUE(serve(image.bytes));
    DiscEntry entry;
    ASSERT_EQ(DiscLookup("\\WIDE.TXT", entry), 1);
    // The name keeps its low bytes exactly, case and version included, while the lookup of
    // "\WIDE.TXT" still matches it.
    EXPECT_STREQ(entry.name, "Wide.txt;1");
    EXPECT_EQ(entry.sector, 21u);
}

TEST_F(DiscHostileTest, SjdfHeadersPastTheFileAreRefused) {
    struct Case {
        const char* name;
        u32 count, offset, size;
        const char* line;
    } cases[] = {
        {"count past the file", 0x10000000, 0, 0, "more than the file holds"},
        {"offset past the file", 1, 0xFFFFFFF0u, 4, "lies past the end"},
        {"size past the file", 1, 80, 0x7FFFFFFF, "lies past the end"},
    };
    for (const Case& c : cases) {
        // The file has a 16-byte header: "SJDF" at 0 and the entry count at 4. The first entry
        // starts at 16, with its name there, its offset at +56 and its size at +60.
        std::string sjdf(96, '\0');
        sjdf.replace(0, 4, "SJDF");
        putLe32(sjdf, 4, c.count);
        std::string name = "a";
        // Each name byte is stored with SJDF_NAME_SHIFT added.
        for (size_t i = 0; i < name.size(); ++i) sjdf[16 + i] = char(u8(name[i] + SJDF_NAME_SHIFT));
        // The byte after the name is the shift itself, which becomes zero once the shift is
        // removed and so ends the name.
        sjdf[17] = char(SJDF_NAME_SHIFT);
        putLe32(sjdf, 16 + 56, c.offset);
        putLe32(sjdf, 16 + 60, c.size);
        Image image;
        image.append(ROOT_SECTOR, record(22, u32(sjdf.size()), 0, "DATA.SJD;1"));
        image.bytes.replace(22 * 2048, sjdf.size(), sjdf);
        ASSERT_TRUE(serve(image.bytes)) << c.name;
        // The reset clears earlier state, and the data file is named before the open, which reads
        // its header.
        SjdataReset();
        SjdataDataFile = "\\DATA.SJD";
        LogLines().clear();
        EXPECT_EQ(SjdataOpen("a", 1), -1) << c.name;
        EXPECT_TRUE(logged(c.line)) << c.name;
        // Each refused header logs its own reason and then the general datafile line.
        EXPECT_TRUE(logged("Invalid datafile!")) << c.name;
    }
}

}  // namespace
}  // namespace sif_test
