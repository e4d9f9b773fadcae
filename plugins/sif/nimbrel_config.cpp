// The configuration dialog: the RPC servers Nimbrel answers, and the CDVD
// plugins found in the plugins folder, of which OK loads the selected one.
#include "plugins/sif/nimbrel_config.h"

#include "plugins/platform/list_choice_dialog.h"
#include "plugins/sif/cdvd_plugin.h"

namespace {

const char* const kListedServers[] = {"Wendrel",      "CDVD",      "SjPcm",     "AmigaMod",
                                      "FileIO",       "SystemMemory", "Memory Card Server", "OSD Sound",
                                      "PS2 Pad 1",    "PS2 Pad 2", "Xpad 1",    "Xpad 2"};

}  // namespace

void NimbrelConfigDialog() {
    std::vector<CdvdCandidate> candidates = CdvdPluginCandidates(CDVD_PLUGIN_FOLDER);
    ListChoiceDialog dialog;
    dialog.title = "Nimbrel Configuration";
    ListChoiceList servers{"Loaded RPC :", {}, 1};
    for (const char* name : kListedServers) servers.items.push_back(name);
    ListChoiceList discs{"DVD Plugin :", {}, candidates.empty() ? -1 : 0};
    for (const CdvdCandidate& candidate : candidates) discs.items.push_back(candidate.label);
    dialog.lists = {servers, discs};
    dialog.buttons = {{"&Configure", CdvdPluginConfigure}, {"&About", CdvdPluginAbout}, {"&Test", CdvdPluginTest}};
    if (!PlatformListChoiceDialog(dialog)) return;
    int chosen = dialog.lists[1].selected;
    if (chosen < 0 || chosen >= int(candidates.size())) return;
    // The file the entry was listed from, not one rebuilt from the library's
    // own name: that name need not match its file, nor be a safe file name.
    CdvdPluginShutdown();
    CdvdPluginLoad(candidates[size_t(chosen)].path);
}
