// The SIF plugin interface of Nimbrel. The host calls every entry on its one
// thread: Initialize and BindModule at start-up, SetRPCVersion when the guest
// resets the IOP, the rest from its menus.
#include <cstdio>
#include <cstring>
#include <string>

#include "plugins/platform/desktop_present.h"
#include "plugins/platform/message_box.h"
#include "plugins/platform/message_dialog.h"
#include "plugins/sif_entries.h"
#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif/disc_state.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/iop_modules.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/nimbrel_config.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/nimbrel_version.h"
#include "plugins/sif/rpc_fileio.h"
#include "plugins/sif/sjdata_files.h"
#include "plugins/sif/sjpcm_stream.h"
#include "plugins/sif/wav_capture.h"

#define NIMBREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr const char* NIMBREL_DESCRIPTION = "Nimbrel SIF plugin";
constexpr const char* NO_DVD_PLUGIN = "Could not find DVD plugin";

void showPlainBox(const char* text) {
    if (!ShowMessageDialog(MessageKind::Information, text, text, DialogParent::ActiveWindow))
        std::fprintf(stderr, "%s\n", text);
}

}  // namespace

// Host, optional: the plugin's identity (16-bit 0x0100, 16-bit 2, then its name).
NIMBREL_EXPORT u32 GetDllInfo(void* info) {
    if (!info) return 0;
    u8* record = static_cast<u8*>(info);
    record[0] = 0x00;
    record[1] = 0x01;
    record[2] = 2;
    record[3] = 0;
    std::memcpy(record + 4, NIMBREL_DESCRIPTION, std::strlen(NIMBREL_DESCRIPTION) + 1);
    return 1;
}

// Host, never called today; should it be, a stream's device closes first.
NIMBREL_EXPORT void CloseDLL() { SjpcmReset(); }

// Host menus.
NIMBREL_EXPORT void DllAbout(void*) { showPlainBox("DllAbout"); }
NIMBREL_EXPORT void DllTest(void*) { showPlainBox("DllTest"); }
NIMBREL_EXPORT void DllConfig(void*) { NimbrelConfigDialog(); }

// Host, before Initialize when the user names a folder for guest files.
NIMBREL_EXPORT void NimbrelSetHostRoot(const char* dir) { HostFilesSetRoot(dir); }

// Host, before Initialize: whom to tell after writing guest main RAM.
NIMBREL_EXPORT void NimbrelSetMemoryWritten(NimbrelMemoryWrittenFn hook) { NimbrelMemoryWrittenHook = hook; }

// Host, before Initialize: who takes the program's writes to descriptors 1 and 2.
NIMBREL_EXPORT void NimbrelSetProgramOutput(NimbrelProgramOutputFn hook) { NimbrelProgramOutputHook = hook; }

// Host, once per run-loop turn: the emulated clock (bus cycles since the
// machine started), by which the sound stream plays.
NIMBREL_EXPORT void NimbrelAdvanceTime(u64 busCycles) { SjpcmAdvanceTime(busCycles); }

// Host, at a program's start (a file) and at its stop (null): the file that
// receives the sound stream as the program plays it. 1 when the file is
// being written (or, for null, closed), 0 when it cannot be written.
NIMBREL_EXPORT u32 NimbrelSetAudioOut(const char* path) {
    if (!path) {
        WavCaptureClose();
        return 1;
    }
    return WavCaptureOpen(path) ? 1 : 0;
}

// Host, after Initialize, before it calls Run_DVD: the disc image to serve
// (--cdvd, File > Load ISO). 0 when the CDVD plugin takes no image from us.
NIMBREL_EXPORT u32 NimbrelSetDiscImage(const char* path) { return CdvdPluginSetImage(path) ? 1 : 0; }

// Host, before Initialize (--no-audio): every stream of the process is silent.
NIMBREL_EXPORT void NimbrelSetAudioOff() { SjpcmAudioOff = true; }

// Host start-up: the callbacks, the default CDVD plugin, a fresh IOP.
NIMBREL_EXPORT void Initialize(NimbrelGetMemoryPointerFn getMemoryPointer, NimbrelSignalSemaFn signalSema,
                               NimbrelLogFn log) {
    NimbrelHost = {getMemoryPointer, signalSema, log};
    FileioReset();
    IopHeapReset();
    DiscStateReset();
    SjdataReset();
    SjpcmReset();
    IopModulesReset();
    std::string failure;
    if (!CdvdPluginLoad(CDVD_DEFAULT_PLUGIN, &failure)) {
        // Only a real desktop gets a dialog; headless runs and tests get the
        // log line. Both say why, in the loader's words.
        if (DesktopPresent())
            PlatformMessageBox("Error", (std::string(NO_DVD_PLUGIN) + "\n" + failure).c_str());
        else
            NimbrelPrint("%s: %s\n", NO_DVD_PLUGIN, failure.c_str());
    }
    IopVersionReset();
}

// Host start-up, once per server id: 1 and the handler when served.
NIMBREL_EXPORT u32 BindModule(SifBindRecord* record) { return NimbrelBindRecord(record); }

// Kernel, on the guest's IOP reset: the text after "cdrom", or null.
// A reset unloads every module the program had loaded.
NIMBREL_EXPORT void SetRPCVersion(const char* text) {
    IopModulesReset();
    IopVersionFromResetText(text);
}

// File > Load ISO: 1 when the disc does not open.
NIMBREL_EXPORT u32 Run_DVD() { return CdvdPluginOpen() == -1 ? 1 : 0; }
