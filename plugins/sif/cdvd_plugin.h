// The CDVD plugin Nimbrel reads discs through: loading one library, calling
// its entries, and listing the candidates in the plugins folder.
#pragma once

#include <string>
#include <vector>

#include "base/types.h"

constexpr const char* CDVD_PLUGIN_FOLDER = "plugins/";
constexpr const char* CDVD_DEFAULT_PLUGIN = "plugins/CDVDBin.so";
// PS2E library type bit of a CDVD plugin.
constexpr u32 PS2E_LT_CDVD = 0x08;

// Loads a library and, when it opens, calls its CDVDinit. Only a library that
// does not open fails; missing configure/about/test entries do nothing.
bool CdvdPluginLoad(const std::string& path);
bool CdvdPluginLoaded();
void CdvdPluginShutdown();
// CDVDopen's result, or -1 without a plugin.
s32 CdvdPluginOpen();
void CdvdPluginConfigure();
void CdvdPluginAbout();
void CdvdPluginTest();

// One CDVD library found in the folder: "name major.minor" and its file.
struct CdvdCandidate {
    std::string label;
    std::string path;
};
// Every CDVD*.so of the folder that reports the CDVD type bit.
std::vector<CdvdCandidate> CdvdPluginCandidates(const std::string& folder);
