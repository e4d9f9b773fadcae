// CDVDBin, our CDVD plugin: the PS2E CDVD entries over one disc image, whose
// path comes from the SIF plugin (CDVDBinSetImage: "zorvan --cdvd IMAGE",
// File > Load ISO) or else from the key file zorvan/CDVDBin.ini.
#include <cstdint>
#include <cstdio>
#include <string>

#include "plugins/cdvd/disc_image.h"
#include "plugins/cdvd_entries.h"
#include "plugins/platform/desktop_present.h"
#include "plugins/platform/file_chooser.h"
#include "plugins/platform/message_box.h"
#include "plugins/platform/settings_store.h"

namespace {

constexpr const char* SETTINGS_FILE = "CDVDBin.ini";
constexpr const char* SETTINGS_GROUP = "CDVDBin";
constexpr const char* IMAGE_KEY = "Image";
constexpr std::uint32_t PS2E_LT_CDVD = 0x08;
constexpr std::uint32_t CDVDBIN_VERSION = 0x0100;

// The image the emulator gave: wins over the key file, and never asks.
std::string givenImage;

std::string chooseImage() {
    static const char* const patterns[] = {"*.iso", "*.ISO", "*.bin", "*.BIN"};
    FileChooserRequest request{"Choose a disc image", DialogParent::ActiveWindow, nullptr, "Disc images", patterns, 4};
    std::string path = ChooseFile(request);
    if (!path.empty()) SettingsStoreWriteText(SETTINGS_FILE, SETTINGS_GROUP, IMAGE_KEY, path);
    return path;
}

std::string imagePath() {
    if (!givenImage.empty()) return givenImage;
    return SettingsStoreReadText(SETTINGS_FILE, SETTINGS_GROUP, IMAGE_KEY);
}

// Track type of a data track of the console's discs.
constexpr std::uint8_t TRACK_MODE2 = 0x02;

}  // namespace

// Loader, after every successful load: nothing is opened before CDVDopen.
PS2E_EXPORT std::int32_t CDVDinit() { return 0; }
// Loader, before another plugin takes over.
PS2E_EXPORT void CDVDshutdown() { ImageClose(); }

// SIF plugin's Run_DVD (File > Load ISO, or --cdvd at start): opens the
// image, asking for one on a desktop when none is set. -1 on failure.
PS2E_EXPORT std::int32_t CDVDopen() {
    std::string path = imagePath();
    // Only a real desktop gets a file chooser; headless runs and tests never wait on one.
    if (path.empty() && DesktopPresent()) path = chooseImage();
    if (path.empty()) {
        std::fprintf(stderr, "CDVDBin: no disc image is set (zorvan --cdvd IMAGE, or the plugin's configuration)\n");
        return -1;
    }
    return ImageOpen(path) ? 0 : -1;
}

// Not called by the SIF plugin; closes the image.
PS2E_EXPORT void CDVDclose() { ImageClose(); }

// SIF plugin, per sector: minute, second, frame (plain numbers). -1 on failure.
PS2E_EXPORT std::int32_t CDVDreadTrack(std::uint8_t* minuteSecondFrame) {
    return ImageReadSector(minuteSecondFrame) ? 0 : -1;
}

// SIF plugin, after a successful CDVDreadTrack: the raw sector just read.
PS2E_EXPORT std::uint8_t* CDVDgetBuffer() { return Image.fd >= 0 ? Image.raw : nullptr; }

// SIF plugin, after its own load and whenever the emulator gives a disc:
// the image CDVDopen opens from now on (empty: the key file's again).
PS2E_EXPORT void CDVDBinSetImage(const char* path) { givenImage = path ? path : ""; }

// One data track spans the image.
PS2E_EXPORT std::int32_t CDVDgetTN(CdvdTrackCount* count) {
    if (!count) return -1;
    *count = {1, 1};
    return 0;
}

// Track 0 is the disc's end; track 1 starts at sector 0.
PS2E_EXPORT std::int32_t CDVDgetTD(std::uint8_t track, CdvdTrackStart* start) {
    if (!start || track > 1) return -1;
    *start = {track == 0 ? std::uint32_t(Image.sectors) : 0, TRACK_MODE2};
    return 0;
}

// SIF plugin's configuration dialog: chooses and keeps the image path.
PS2E_EXPORT void CDVDconfigure() {
    if (DesktopPresent()) chooseImage();
}

PS2E_EXPORT void CDVDabout() { PlatformMessageBox("CDVDBin", "CDVDBin: serves .iso and raw .bin disc images"); }

// 0 when the image that is set opens.
PS2E_EXPORT std::int32_t CDVDtest() {
    std::string path = imagePath();
    if (path.empty()) return -1;
    bool opens = ImageOpen(path);
    ImageClose();
    return opens ? 0 : -1;
}

// Plugin lists: the CDVD type bit, the name, version 1.0.
PS2E_EXPORT std::uint32_t PS2EgetLibType() { return PS2E_LT_CDVD; }
PS2E_EXPORT const char* PS2EgetLibName() { return "CDVDBin"; }
PS2E_EXPORT std::uint32_t PS2EgetLibVersion() { return CDVDBIN_VERSION; }
