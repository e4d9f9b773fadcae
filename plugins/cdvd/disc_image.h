// A disc image file served as raw 2352-byte sectors: .iso images (2048-byte
// sectors, wrapped here) and raw .bin images (read as they are).
#pragma once

#include <cstdint>
#include <string>

constexpr std::uint32_t IMAGE_RAW_SECTOR = 2352;
constexpr std::uint32_t IMAGE_ISO_SECTOR = 2048;
// Where the user data of a wrapped sector begins (after sync, header, subheader).
constexpr std::uint32_t IMAGE_USER_DATA = 24;
// Addresses count from the two-second lead-in.
constexpr std::uint32_t IMAGE_LEAD_IN = 150;

enum class ImageKind { None, Iso, RawBin };

struct DiscImage {
    int fd;
    ImageKind kind;
    std::uint64_t sectors;
    std::uint8_t raw[IMAGE_RAW_SECTOR];
};
extern DiscImage Image;

// Opens the file and tells its kind; false (with a message on standard error)
// for a file that cannot be read or is neither kind.
bool ImageOpen(const std::string& path);
void ImageClose();
// Fills Image.raw with the sector at that minute/second/frame; false past the
// image, before the lead-in's end, or on a read error.
bool ImageReadSector(const std::uint8_t* minuteSecondFrame);
// The kind a file of this size whose first bytes are head has.
ImageKind ImageKindOf(std::uint64_t size, const std::uint8_t* head, std::uint32_t headSize);
// A wrapped sector: sync pattern, BCD address, mode 2, user data at 24.
void ImageWrapSector(std::uint32_t lsn, const std::uint8_t* userData, std::uint8_t* raw);
