// The CDVD plugin Nimbrel reads discs through: loading one library, calling
// its entries, and listing the candidates in the plugins folder.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"
#include "plugins/cdvd_entries.h"

constexpr const char* CDVD_PLUGIN_FOLDER = "plugins/";
constexpr const char* CDVD_DEFAULT_PLUGIN = "plugins/CDVDBin.so";
// PS2E library type bit of a CDVD plugin.
constexpr u32 PS2E_LT_CDVD = 0x08;

// Loads a library and, when it opens, calls its CDVDinit and hands it the
// disc image given to us, if any. Only a library that does not open fails:
// the loader's reason goes into *failure, or without one into the log.
// Missing configure/about/test entries do nothing; a failed CDVDinit is logged.
bool CdvdPluginLoad(const std::string& path, std::string* failure = nullptr);
// The disc image the host gave (NimbrelSetDiscImage), handed to this CDVD
// plugin and to every one loaded later. False when the plugin loaded now
// takes no image from us.
bool CdvdPluginSetImage(const char* path);
bool CdvdPluginLoaded();
void CdvdPluginShutdown();
// CDVDopen's result, or -1 without a plugin.
s32 CdvdPluginOpen();
// True once a disc opened (CdvdPluginOpen did not answer -1) or sectors are
// served from entries in the process; false after a load or shutdown.
bool CdvdDiscPresent();
// Raw sector size the CDVD plugin hands back, and where its user data begins.
constexpr u32 CDVD_RAW_SECTOR = 2352;
// Logical sector n sits n + 150 frames into the disc (the two-second lead-in).
constexpr u32 CDVD_LEAD_IN_FRAMES = 150;
// The minute is one byte: sectors past 255:59:74 cannot be addressed.
constexpr u32 CDVD_LAST_ADDRESSABLE = 256 * 4500 - 1 - CDVD_LEAD_IN_FRAMES;
// The 2352 raw bytes of a logical sector, or null (no plugin, failed read,
// sector out of reach: a log line says which). Valid until the next read.
const u8* CdvdPluginReadSector(u32 sector);
// Serves sectors from entries already in the process (a fuzz or bench
// harness) instead of a loaded library; cleared by CdvdPluginShutdown.
void CdvdPluginUseEntries(CDVDreadTrackFn readTrack, CDVDgetBufferFn getBuffer);
void CdvdPluginConfigure();
void CdvdPluginAbout();
// CDVDtest's answer (0: the plugin can serve a disc), or -1 without a plugin.
s32 CdvdPluginTest();

// One CDVD library found in the folder: "name major.minor" and its file.
struct CdvdCandidate {
    std::string label;
    std::string path;
};
// Every CDVD*.so of the folder that reports the CDVD type bit.
std::vector<CdvdCandidate> CdvdPluginCandidates(const std::string& folder);
