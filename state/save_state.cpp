// A whole state: the machine's sections, then one section per plugin.
#include "state/save_state.h"

#include <cstring>
#include <vector>

#include "state/machine_state.h"

// A state that passed every check, with nothing of it applied yet. The decoded image is kept
// because the plugins' LOAD calls at commit read their bytes straight from its sections.
struct PreparedState {
    MachineStagingPtr machine;
    StateImage image;  // the plugins' sections are handed over at commit
    // Only plugins whose section was found and whose CHECK returned 0, in the caller's order.
    // Commit therefore relies on each entry having both a section and a freeze entry.
    std::vector<PluginStatePart> plugins;
};

void PreparedStateDeleter::operator()(PreparedState* state) const { delete state; }

namespace {

// The plugin's own reason, kept while one of its calls runs.
std::string pluginMessage;
// Callback handed to every freeze call so a plugin can give its reason; a null text is stored as
// empty. The text sits in one variable shared by all plugins, so each caller clears it before its
// call.
void keepPluginMessage(const char* text) { pluginMessage = text ? text : ""; }

bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

// Builds, for example, "the plugin X refused the state: <plugin's text>", adding the plugin's
// reason only when it gave one.
bool pluginFailure(const PluginStatePart& part, const char* doing, std::string& error) {
    error = std::string("the plugin ") + part.plugin + " " + doing;
    if (!pluginMessage.empty()) error += ": " + pluginMessage;
    return false;
}

// Takes two calls. SIZE, with no buffer, returns the byte count, and a negative count is a
// refusal. SAVE then fills a buffer of exactly that size and must return 0. The size is capped
// before allocating, at the same limit EncodeStateFile enforces.
bool savePlugin(const PluginStatePart& part, StateImage& image, std::string& error) {
    if (part.freeze == nullptr)
        return fail(error, std::string("the plugin ") + part.plugin + " cannot save its state (it has no freeze entry)");
    pluginMessage.clear();
    const std::int64_t size = part.freeze(PLUGIN_STATE_SIZE, nullptr, 0, keepPluginMessage);
    if (size < 0) return pluginFailure(part, "refused to save its state", error);
    if (u64(size) > STATE_MAX_SECTION_BYTES) return pluginFailure(part, "asks for more room than a state has", error);
    StateSection section{part.section, std::vector<u8>(size_t(size))};
    if (part.freeze(PLUGIN_STATE_SAVE, section.Bytes.data(), section.Bytes.size(), keepPluginMessage) != 0)
        return pluginFailure(part, "refused to save its state", error);
    image.Sections.push_back(std::move(section));
    return true;
}

}  // namespace

// Nothing is written unless every step succeeds, because the file is encoded and written only
// after the program hash, the machine and every plugin have produced their sections.
bool SaveStateFile(const char* path, const StateContext& context, std::string& error) {
    StateImage image;
    image.EmulatorVersion = context.emulatorVersion;
    if (!HashProgramFile(context.programPath, image.ProgramHash, error)) return false;
    // The plugins first: one that cannot save is named before the machine is copied.
    for (int i = 0; i < context.pluginCount; ++i) {
        // savePlugin always fails on a missing freeze entry, so calling it here reports the plugin
        // by name before any machine copy is made.
        if (context.plugins[i].freeze == nullptr) return savePlugin(context.plugins[i], image, error);
    }
    if (!SaveMachineSections(image, error)) return false;
    for (int i = 0; i < context.pluginCount; ++i) {
        if (!savePlugin(context.plugins[i], image, error)) return false;
    }
    std::vector<u8> file;
    if (!EncodeStateFile(image, file, error)) return false;
    return WriteWholeFile(path, file, error);
}

// On any refusal the smart pointer frees the partial state, so the running machine and plugins are
// untouched. The program hash is compared before the machine sections are staged, so a state of
// another program is named as such first.
PreparedStatePtr PrepareStateBytes(const u8* data, size_t size, const StateContext& context, std::string& error) {
    PreparedStatePtr prepared(new PreparedState());
    if (!DecodeStateFile(data, size, prepared->image, error)) return nullptr;
    u8 programHash[STATE_PROGRAM_HASH_BYTES];
    if (!HashProgramFile(context.programPath, programHash, error)) return nullptr;
    if (std::memcmp(programHash, prepared->image.ProgramHash, sizeof programHash) != 0) {
        // Only the first 8 bytes of each hash (16 hex digits) go into the message; the comparison
        // above covers the whole hash.
        error = "the state belongs to another program (hash " + ProgramHashText(prepared->image.ProgramHash, 8) +
                "..., this program's is " + ProgramHashText(programHash, 8) + "...)";
        return nullptr;
    }
    prepared->machine = StageMachineSections(prepared->image, error);
    if (!prepared->machine) return nullptr;
    for (int i = 0; i < context.pluginCount; ++i) {
        const PluginStatePart& part = context.plugins[i];
        const StateSection* section = FindStateSection(prepared->image, part.section);
        if (section == nullptr) {
            error = std::string("the state has no section for the plugin ") + part.plugin;
            return nullptr;
        }
        if (part.freeze == nullptr) {
            error = std::string("the plugin ") + part.plugin + " cannot load a state (it has no freeze entry)";
            return nullptr;
        }
        pluginMessage.clear();
        // CHECK only inspects the bytes, which stay owned by the image.
        if (part.freeze(PLUGIN_STATE_CHECK, const_cast<u8*>(section->Bytes.data()), section->Bytes.size(),
                        keepPluginMessage) != 0) {
            pluginFailure(part, "refused the state", error);
            return nullptr;
        }
        prepared->plugins.push_back(part);
    }
    return prepared;
}

PreparedStatePtr PrepareStateFile(const char* path, const StateContext& context, std::string& error) {
    std::vector<u8> bytes;
    if (!ReadWholeFile(path, bytes, error)) return nullptr;
    return PrepareStateBytes(bytes.data(), bytes.size(), context, error);
}

// The machine goes in first, then each plugin in its prepared order. The section lookup needs no
// null test because preparation refused any plugin without a section. LOAD's result and messages
// are not collected.
void CommitPreparedState(PreparedState& state) {
    CommitMachineStaging(*state.machine);
    for (const PluginStatePart& part : state.plugins) {
        const StateSection* section = FindStateSection(state.image, part.section);
        part.freeze(PLUGIN_STATE_LOAD, const_cast<u8*>(section->Bytes.data()), section->Bytes.size(), nullptr);
    }
}

bool LoadStateFile(const char* path, const StateContext& context, std::string& error) {
    PreparedStatePtr prepared = PrepareStateFile(path, context, error);
    if (!prepared) return false;
    CommitPreparedState(*prepared);
    return true;
}
