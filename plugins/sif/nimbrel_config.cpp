// The configuration dialog: the RPC servers Nimbrel answers, and the CDVD
// plugins found in the plugins folder, of which OK loads the chosen one.
#include "plugins/sif/nimbrel_config.h"

#include "plugins/platform/settings_dialog.h"

namespace {

const char* const kListedServers[] = {"Wendrel",   "CDVD",      "SjPcm",  "AmigaMod", "FileIO", "SystemMemory",
                                      "Memory Card Server", "OSD Sound", "PS2 Pad 1", "PS2 Pad 2", "Xpad 1", "Xpad 2"};
constexpr int LISTED_SERVERS = sizeof kListedServers / sizeof kListedServers[0];

// The dialog is modal: one form for the process.
NimbrelConfigForm dialogForm;

void configurePressed(void*) { CdvdPluginConfigure(); }
void aboutPressed(void*) { CdvdPluginAbout(); }
void testPressed(void*) { CdvdPluginTest(); }

}  // namespace

void NimbrelConfigFormOpen(NimbrelConfigForm& form, const char* folder) {
    form.candidates = CdvdPluginCandidates(folder);
    form.discLabels.clear();
    for (const CdvdCandidate& candidate : form.candidates) form.discLabels.push_back(candidate.label.c_str());
    form.serverChosen = 1;
    form.discChosen = 0;
}

SettingsDialog NimbrelConfigDescription(NimbrelConfigForm& form) {
    form.fields[0] =
        DialogEntriesField(DialogFieldKind::List, "Loaded RPC :", &form.serverChosen, kListedServers, LISTED_SERVERS);
    form.fields[1] = DialogEntriesField(DialogFieldKind::List, "DVD Plugin :", &form.discChosen,
                                        form.discLabels.data(), int(form.discLabels.size()));
    form.fields[2] = DialogActionField("&Configure", configurePressed, false);
    form.fields[3] = DialogActionField("&About", aboutPressed, true);
    form.fields[4] = DialogActionField("&Test", testPressed, true);
    form.buttons[0] = {"&OK", DialogButtonRole::Accept};
    return {"Nimbrel Configuration", DialogParent::ActiveWindow, form.fields, 5, form.buttons, 1, nullptr, &form};
}

void NimbrelConfigAccept(const NimbrelConfigForm& form) {
    if (form.discChosen >= form.candidates.size()) return;
    // The file the entry was listed from, not one rebuilt from the library's
    // own name: that name need not match its file, nor be a safe file name.
    CdvdPluginShutdown();
    CdvdPluginLoad(form.candidates[form.discChosen].path);
}

void NimbrelConfigDialog() {
    // Listing the candidates loads each library: only when the dialog can show.
    if (!DialogsCanShow()) return;
    NimbrelConfigFormOpen(dialogForm, CDVD_PLUGIN_FOLDER);
    if (RunSettingsDialog(NimbrelConfigDescription(dialogForm)) != DialogOutcome::Accepted) return;
    NimbrelConfigAccept(dialogForm);
}
