// Reading .iso and .bin disc images sector by sector.
#include "plugins/cdvd/disc_image.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

// Starts closed: fd -1 is what CDVDgetBuffer and ImageReadSector test for, and ImageClose puts
// every field back to these values.
DiscImage Image = {-1, ImageKind::None, 0, {}};

namespace {

// The 12-byte sync pattern: ImageKindOf looks for it at the start of a raw .bin image, and
// ImageWrapSector puts it at the start of every wrapped sector.
constexpr std::uint8_t SYNC[12] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
// The console's discs are mode 2: the header's mode byte.
constexpr std::uint8_t SECTOR_MODE = 2;

// Two decimal digits packed into one byte, e.g. 74 becomes 0x74; callers keep value below 100.
std::uint8_t bcd(std::uint32_t value) { return std::uint8_t((value / 10) << 4 | value % 10); }

// Loops because pread may return fewer bytes than asked; a zero return (end of file) or an error
// fails the whole read.
bool readAt(std::uint64_t offset, std::uint8_t* target, std::uint32_t size) {
    std::uint32_t done = 0;
    while (done < size) {
        ssize_t got = pread(Image.fd, target + done, size - done, off_t(offset + done));
        if (got <= 0) return false;
        done += std::uint32_t(got);
    }
    return true;
}

}  // namespace

// A size that divides by both sector sizes, such as 2048 * 2352, is RawBin only when the head
// starts with the sync pattern, and Iso otherwise; a head shorter than 12 bytes never counts as
// synced, and size 0 is never an image.
ImageKind ImageKindOf(std::uint64_t size, const std::uint8_t* head, std::uint32_t headSize) {
    bool synced = headSize >= sizeof SYNC && std::memcmp(head, SYNC, sizeof SYNC) == 0;
    if (size > 0 && size % IMAGE_RAW_SECTOR == 0 && synced) return ImageKind::RawBin;
    if (size > 0 && size % IMAGE_ISO_SECTOR == 0) return ImageKind::Iso;
    return ImageKind::None;
}

void ImageWrapSector(std::uint32_t lsn, const std::uint8_t* userData, std::uint8_t* raw) {
    std::memset(raw, 0, IMAGE_RAW_SECTOR);
    std::memcpy(raw, SYNC, sizeof SYNC);
    // For lsn 299: frames is 449, so minute 449 / 4500 = 0, second 449 / 75 = 5, frame 449 % 75 =
    // 74, written as 0x00 0x05 0x74.
    std::uint32_t frames = lsn + IMAGE_LEAD_IN;
    raw[12] = bcd(frames / 4500 % 100);
    raw[13] = bcd(frames / 75 % 60);
    raw[14] = bcd(frames % 75);
    raw[15] = SECTOR_MODE;
    std::memcpy(raw + IMAGE_USER_DATA, userData, IMAGE_ISO_SECTOR);
}

bool ImageOpen(const std::string& path) {
    // Whatever image was open before is closed first, so a failed open leaves none open.
    ImageClose();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        std::fprintf(stderr, "CDVDBin: cannot read the disc image '%s'\n", path.c_str());
        if (fd >= 0) close(fd);
        return false;
    }
    std::uint8_t head[sizeof SYNC] = {};
    ssize_t got = pread(fd, head, sizeof head, 0);
    std::uint64_t size = std::uint64_t(info.st_size);
    // A short or failed first read gives a headSize below 12, which leaves Iso as the only kind
    // possible.
    ImageKind kind = ImageKindOf(size, head, got > 0 ? std::uint32_t(got) : 0);
    if (kind == ImageKind::None) {
        std::fprintf(stderr, "CDVDBin: '%s' is neither a 2048-byte .iso nor a raw 2352-byte .bin image\n", path.c_str());
        close(fd);
        return false;
    }
    Image.fd = fd;
    Image.kind = kind;
    Image.sectors = size / (kind == ImageKind::Iso ? IMAGE_ISO_SECTOR : IMAGE_RAW_SECTOR);
    return true;
}

void ImageClose() {
    if (Image.fd >= 0) close(Image.fd);
    Image.fd = -1;
    Image.kind = ImageKind::None;
    Image.sectors = 0;
}

bool ImageReadSector(const std::uint8_t* minuteSecondFrame) {
    if (Image.fd < 0 || !minuteSecondFrame) return false;
    // Example: 0:2:0 gives (0 * 60 + 2) * 75 + 0 = 150 frames, the end of the lead-in, so lsn 0.
    std::uint32_t frames = (std::uint32_t(minuteSecondFrame[0]) * 60 + minuteSecondFrame[1]) * 75 + minuteSecondFrame[2];
    // The second and frame checks reject spellings such as 0:1:75, which would otherwise add up to
    // the valid count 150.
    if (frames < IMAGE_LEAD_IN || minuteSecondFrame[1] >= 60 || minuteSecondFrame[2] >= 75) return false;
    std::uint32_t lsn = frames - IMAGE_LEAD_IN;
    if (lsn >= Image.sectors) return false;
    // A raw .bin sector goes straight into Image.raw; an .iso sector is read into a stack buffer
    // and then wrapped.
    if (Image.kind == ImageKind::RawBin) return readAt(std::uint64_t(lsn) * IMAGE_RAW_SECTOR, Image.raw, IMAGE_RAW_SECTOR);
    std::uint8_t user[IMAGE_ISO_SECTOR];
    if (!readAt(std::uint64_t(lsn) * IMAGE_ISO_SECTOR, user, IMAGE_ISO_SECTOR)) return false;
    ImageWrapSector(lsn, user, Image.raw);
    return true;
}
