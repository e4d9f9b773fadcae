// Loads CDVD plugins with the dynamic loader and holds the current one's entries.
#include "plugins/sif/cdvd_plugin.h"

#include <dirent.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>

#include "plugins/sif/nimbrel_host.h"

namespace {

// Entries resolved from the current library; any may be null. A non-null library means a plugin is
// loaded.
struct CdvdPlugin {
    void* library;
    CDVDinitFn init;
    CDVDshutdownFn shutdown;
    CDVDopenFn open;
    CDVDcloseFn close;
    CDVDreadTrackFn readTrack;
    CDVDgetBufferFn getBuffer;
    CDVDgetTNFn getTN;
    CDVDgetTDFn getTD;
    CDVDconfigureFn configure;
    CDVDaboutFn about;
    CDVDtestFn test;
    CDVDBinSetImageFn setImage;  // optional, ours
    bool discOpen;  // CDVDopen succeeded, or sectors come from entries in the process
};
// The one current plugin. It is zeroed on each load and each shutdown, so every wrapper below
// checks its entry against null before calling it.
CdvdPlugin cdvd;
// The image the host gave, for this plugin and the next ones; empty when none.
std::string givenImage;

// Fill in a missing CDVDconfigure, CDVDabout or CDVDtest. Because answerNothing returns 0, a
// plugin without CDVDtest reports that it can serve a disc.
void doNothing() {}
std::int32_t answerNothing() { return 0; }

// dlsym answers null for a symbol the library lacks, so the cast pointer is null too.
template <typename Fn>
Fn entry(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

// Requires the "CDVD" prefix, the ".so" suffix and at least one character between them: "CDVD.so"
// (7 characters) fails, "CDVDBin.so" passes.
bool matchesCdvdName(const std::string& name) {
    return name.size() > 7 && name.rfind("CDVD", 0) == 0 && name.compare(name.size() - 3, 3, ".so") == 0;
}

}  // namespace

// When dlopen fails, cdvd is left exactly as it was. Once the library opens, the load counts as a
// success even if CDVDinit fails or entries are missing.
bool CdvdPluginLoad(const std::string& path, std::string* failure) {
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* reason = dlerror();
        const std::string why = reason ? reason : path + ": the loader gives no reason";
        if (failure)
            *failure = why;
        else
            NimbrelPrint("[CDVD] cannot load the plugin: %s\n", why.c_str());
        return false;
    }
    // Clearing first means no entry of an earlier library survives, and discOpen stays false until
    // CdvdPluginOpen succeeds.
    cdvd = {};
    cdvd.library = library;
    cdvd.init = entry<CDVDinitFn>(library, "CDVDinit");
    cdvd.shutdown = entry<CDVDshutdownFn>(library, "CDVDshutdown");
    cdvd.open = entry<CDVDopenFn>(library, "CDVDopen");
    cdvd.close = entry<CDVDcloseFn>(library, "CDVDclose");
    cdvd.readTrack = entry<CDVDreadTrackFn>(library, "CDVDreadTrack");
    cdvd.getBuffer = entry<CDVDgetBufferFn>(library, "CDVDgetBuffer");
    cdvd.getTN = entry<CDVDgetTNFn>(library, "CDVDgetTN");
    cdvd.getTD = entry<CDVDgetTDFn>(library, "CDVDgetTD");
    cdvd.configure = entry<CDVDconfigureFn>(library, "CDVDconfigure");
    cdvd.about = entry<CDVDaboutFn>(library, "CDVDabout");
    cdvd.test = entry<CDVDtestFn>(library, "CDVDtest");
    cdvd.setImage = entry<CDVDBinSetImageFn>(library, "CDVDBinSetImage");
    if (!cdvd.configure) cdvd.configure = doNothing;
    if (!cdvd.about) cdvd.about = doNothing;
    if (!cdvd.test) cdvd.test = answerNothing;
    if (cdvd.init) {
        const s32 result = cdvd.init();
        if (result != 0) NimbrelPrint("[CDVD] CDVDinit of %s failed (%d)\n", path.c_str(), int(result));
    }
    // This is how an image given before the load, through CdvdPluginSetImage, reaches a plugin
    // loaded later.
    if (cdvd.setImage && !givenImage.empty()) cdvd.setImage(givenImage.c_str());
    return true;
}

// The path is stored before any check, so with no plugin loaded it still answers true and reaches
// the next load. A null path clears the stored image.
bool CdvdPluginSetImage(const char* path) {
    givenImage = path ? path : "";
    if (!cdvd.library) return true;
    if (!cdvd.setImage) return false;
    cdvd.setImage(givenImage.c_str());
    return true;
}

bool CdvdPluginLoaded() { return cdvd.library != nullptr; }

void CdvdPluginShutdown() {
    if (cdvd.shutdown) cdvd.shutdown();
    // The library stays mapped: nothing of it may be called any more, but
    // code it handed out (callbacks, threads) must not vanish under us.
    cdvd = {};
}

// Only -1 counts as failure; any other result, positive included, marks the disc open.
s32 CdvdPluginOpen() {
    s32 result = cdvd.open ? cdvd.open() : -1;
    cdvd.discOpen = result != -1;
    return result;
}

bool CdvdDiscPresent() { return cdvd.discOpen; }
// Converts the logical sector to minute, second and frame, at 75 frames a second and 4500 a
// minute. Sector 16 is 166 frames in, giving {0, 2, 16}. The returned buffer belongs to the
// plugin.
const u8* CdvdPluginReadSector(u32 sector) {
    if (!cdvd.readTrack || !cdvd.getBuffer) return nullptr;
    // At the limit, sector + 150 is 256 * 4500 - 1, whose minute is 255, the largest one byte
    // holds.
    if (sector > CDVD_LAST_ADDRESSABLE) {
        NimbrelPrint("[CDVD] sector %u lies past the last minute a read can address\n", sector);
        return nullptr;
    }
    u32 frames = sector + CDVD_LEAD_IN_FRAMES;
    u8 address[3] = {u8(frames / 4500), u8((frames / 75) % 60), u8(frames % 75)};
    if (cdvd.readTrack(address) == -1) return nullptr;
    return cdvd.getBuffer();
}

// Replaces only the two read entries. A disc counts as present only when both are non-null.
void CdvdPluginUseEntries(CDVDreadTrackFn readTrack, CDVDgetBufferFn getBuffer) {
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
s32 CdvdPluginTest() { return cdvd.test ? cdvd.test() : -1; }

// The folder is joined to each name directly, so it must end in '/' (as CDVD_PLUGIN_FOLDER does).
// Names are sorted so the list does not depend on readdir's order. Each library is opened only to
// query it and is then closed; one that fails to open, lacks a query or lacks the CDVD bit is
// skipped.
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
        auto type = entry<PS2EgetLibTypeFn>(library, "PS2EgetLibType");
        auto libName = entry<PS2EgetLibNameFn>(library, "PS2EgetLibName");
        auto version = entry<PS2EgetLibVersionFn>(library, "PS2EgetLibVersion");
        if (type && libName && version && (type() & PS2E_LT_CDVD)) {
            // The major version sits in bits 8-15 and the minor in bits 0-7: 0x0102 is shown as
            // "1.2". snprintf cuts a longer label at 255 characters.
            u32 v = version();
            char label[256];
            std::snprintf(label, sizeof label, "%s %d.%d", libName() ? libName() : "", int((v >> 8) & 0xFF), int(v & 0xFF));
            found.push_back({label, path});
        }
        dlclose(library);
    }
    return found;
}
