// Loads CDVD plugins with the dynamic loader and holds the current one's entries.
#include "plugins/sif/cdvd_plugin.h"

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "plugins/sif/nimbrel_host.h"

namespace {

using CdvdIntFn = s32 (*)();
using CdvdVoidFn = void (*)();
using CdvdReadTrackFn = s32 (*)(u8* minuteSecondFrame);
using CdvdGetBufferFn = u8* (*)();
using LibTypeFn = u32 (*)();
using LibNameFn = const char* (*)();

struct CdvdPlugin {
    void* library;
    CdvdIntFn init;
    CdvdVoidFn shutdown;
    CdvdIntFn open;
    CdvdVoidFn close;
    CdvdReadTrackFn readTrack;
    CdvdGetBufferFn getBuffer;
    void* getTN;
    void* getTD;
    CdvdVoidFn configure, about, test;
    bool discOpen;  // CDVDopen succeeded, or sectors come from entries in the process
};
CdvdPlugin cdvd;

void doNothing() {}

template <typename Fn>
Fn entry(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

bool matchesCdvdName(const std::string& name) {
    return name.size() > 7 && name.rfind("CDVD", 0) == 0 && name.compare(name.size() - 3, 3, ".so") == 0;
}

}  // namespace

bool CdvdPluginLoad(const std::string& path) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return false;
    cdvd = {};
    cdvd.library = library;
    cdvd.init = entry<CdvdIntFn>(library, "CDVDinit");
    cdvd.shutdown = entry<CdvdVoidFn>(library, "CDVDshutdown");
    cdvd.open = entry<CdvdIntFn>(library, "CDVDopen");
    cdvd.close = entry<CdvdVoidFn>(library, "CDVDclose");
    cdvd.readTrack = entry<CdvdReadTrackFn>(library, "CDVDreadTrack");
    cdvd.getBuffer = entry<CdvdGetBufferFn>(library, "CDVDgetBuffer");
    cdvd.getTN = dlsym(library, "CDVDgetTN");
    cdvd.getTD = dlsym(library, "CDVDgetTD");
    cdvd.configure = entry<CdvdVoidFn>(library, "CDVDconfigure");
    cdvd.about = entry<CdvdVoidFn>(library, "CDVDabout");
    cdvd.test = entry<CdvdVoidFn>(library, "CDVDtest");
    if (!cdvd.configure) cdvd.configure = doNothing;
    if (!cdvd.about) cdvd.about = doNothing;
    if (!cdvd.test) cdvd.test = doNothing;
    if (cdvd.init) cdvd.init();
    return true;
}

bool CdvdPluginLoaded() { return cdvd.library != nullptr; }

void CdvdPluginShutdown() {
    if (cdvd.shutdown) cdvd.shutdown();
    // The library stays mapped: nothing of it may be called any more, but
    // code it handed out (callbacks, threads) must not vanish under us.
    cdvd = {};
}

s32 CdvdPluginOpen() {
    s32 result = cdvd.open ? cdvd.open() : -1;
    cdvd.discOpen = result != -1;
    return result;
}

bool CdvdDiscPresent() { return cdvd.discOpen; }
const u8* CdvdPluginReadSector(u32 sector) {
    if (!cdvd.readTrack || !cdvd.getBuffer) return nullptr;
    if (sector > CDVD_LAST_ADDRESSABLE) {
        NimbrelPrint("[CDVD] sector %u lies past the last minute a read can address\n", sector);
        return nullptr;
    }
    u32 frames = sector + CDVD_LEAD_IN_FRAMES;
    u8 address[3] = {u8(frames / 4500), u8((frames / 75) % 60), u8(frames % 75)};
    if (cdvd.readTrack(address) == -1) return nullptr;
    return cdvd.getBuffer();
}

void CdvdPluginUseEntries(CdvdReadTrackEntry readTrack, CdvdGetBufferEntry getBuffer) {
    cdvd.readTrack = readTrack;
    cdvd.getBuffer = getBuffer;
    cdvd.discOpen = readTrack && getBuffer;
}

void CdvdPluginConfigure() {
    if (cdvd.configure) cdvd.configure();
}
void CdvdPluginAbout() {
    if (cdvd.about) cdvd.about();
}
void CdvdPluginTest() {
    if (cdvd.test) cdvd.test();
}

std::vector<CdvdCandidate> CdvdPluginCandidates(const std::string& folder) {
    std::vector<std::string> names;
    if (DIR* dir = opendir(folder.c_str())) {
        while (dirent* item = readdir(dir))
            if (matchesCdvdName(item->d_name)) names.push_back(item->d_name);
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::vector<CdvdCandidate> found;
    for (const std::string& name : names) {
        std::string path = folder + name;
        void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!library) continue;
        auto type = entry<LibTypeFn>(library, "PS2EgetLibType");
        auto libName = entry<LibNameFn>(library, "PS2EgetLibName");
        auto version = entry<LibTypeFn>(library, "PS2EgetLibVersion");
        if (type && libName && version && (type() & PS2E_LT_CDVD)) {
            u32 v = version();
            char label[256];
            std::snprintf(label, sizeof label, "%s %d.%d", libName() ? libName() : "", int((v >> 8) & 0xFF), int(v & 0xFF));
            found.push_back({label, path});
        }
        dlclose(library);
    }
    return found;
}
