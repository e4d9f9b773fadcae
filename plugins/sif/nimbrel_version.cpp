// The IOP replacement version: reset text parsing and the image size table.
#include "plugins/sif/nimbrel_version.h"

#include <cstring>
#include <string>

#include "plugins/sif/disc_files.h"
#include "plugins/sif/nimbrel_host.h"

char IopVersion[5] = "2000";

namespace {

struct IopImage {
    const char* name;
    s64 size;
};
// Searched in this order; several images share a size, the first one wins.
constexpr IopImage kIopImages[] = {
    {"IOPRP15", 82741},   {"IOPRP151", 82917},  {"IOPRP153", 82949},  {"IOPRP16", 91909},   {"IOPRP165", 98901},
    {"IOPRP20", 109809},  {"IOPRP202", 110993}, {"IOPRP205", 119797}, {"IOPRP21", 126857},  {"IOPRP211", 129577},
    {"IOPRP213", 129577}, {"IOPRP214", 140945}, {"IOPRP22", 199257},  {"IOPRP221", 196937}, {"IOPRP222", 198233},
    {"IOPRP224", 201065}, {"IOPRP23", 230329},  {"IOPRP234", 247641}, {"IOPRP24", 251065},  {"IOPRP241", 251049},
    {"IOPRP242", 252409}, {"IOPRP243", 253201}, {"IOPRP252", 265233}, {"IOPRP254", 264449}, {"IOPRP255", 264449},
};
static_assert(sizeof kIopImages / sizeof kIopImages[0] == 25);

// Reset texts are short; a longer one is cut here rather than read on.
constexpr u32 RESET_TEXT_LIMIT = 1024;
// The device prefix "cdromN:" before the image path.
constexpr size_t CDROM_PREFIX_LENGTH = 7;

// The reset text lives in guest memory when the host hands it over; it is
// then read only up to the end of the store.
std::string resetText(const char* text) {
    GuestBlock block = GuestBlockOf(const_cast<char*>(text));
    if (block.data) return BlockText(block, 0, RESET_TEXT_LIMIT).text;
    return std::string(text, strnlen(text, RESET_TEXT_LIMIT));
}

}  // namespace

void IopVersionReset() { std::memcpy(IopVersion, "2000", 5); }

u32 IopVersionWord() {
    return u32(u8(IopVersion[0])) | u32(u8(IopVersion[1])) << 8 | u32(u8(IopVersion[2])) << 16 |
           u32(u8(IopVersion[3])) << 24;
}

bool IopVersionAtMost2100() { return std::strncmp(IopVersion, "2100", 4) <= 0; }

const char* IopImageNameForSize(s64 size) {
    for (const IopImage& image : kIopImages)
        if (image.size == size) return image.name;
    return nullptr;
}

void IopVersionFromResetText(const char* text) {
    if (text) {
        std::string t = resetText(text);
        if (t.size() > CDROM_PREFIX_LENGTH) {
            const char* name = IopImageNameForSize(DiscFileSize(t.c_str() + CDROM_PREFIX_LENGTH));
            if (name) t = name;
        }
        size_t at = t.find("IOPRP");
        if (at != std::string::npos) {
            size_t digit = at + 5;
            for (int place = 0; place < 4; ++place) {
                bool isDigit = digit < t.size() && t[digit] >= '0' && t[digit] <= '9';
                IopVersion[place] = isDigit ? t[digit++] : '0';
                if (!isDigit) digit = t.size();
            }
        }
    }
    NimbrelPrint("New RCP-Version %s\n", IopVersion);
}
