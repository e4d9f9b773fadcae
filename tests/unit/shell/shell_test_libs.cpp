/*
 * Opens the test plugin libraries by path under ZORVAN_TEST_LIB_DIR with GModule. It fills a
 * TestPlugin with pointers to each library's named control functions, then resets the library's
 * state. The module handle is never closed, so those pointers stay valid for the whole run.
 * ForgetPlugins undoes loading on the host side: it empties the plugin slots, blanks the
 * configured plugin names and clears the loaded flag and window handle, so the next test loads
 * from nothing.
 */
#include "unit/shell/shell_test_libs.h"

#include <gmodule.h>
#include <gtest/gtest.h>

#include "shell/options/Zorvan_config.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/machine_start.h"

namespace zorvan_test {

namespace {

// A missing symbol fails the test without stopping it and leaves the slot null, since symbol
// starts null. The pointer is cast to the slot's own function type.
template <typename Fn>
void resolve(GModule* library, const char* name, Fn& slot) {
    gpointer symbol = nullptr;
    EXPECT_TRUE(g_module_symbol(library, name, &symbol)) << name;
    slot = reinterpret_cast<Fn>(symbol);
}

}  // namespace

std::string TestLibPath(const char* fileName) { return std::string(ZORVAN_TEST_LIB_DIR) + "/" + fileName; }

TestPlugin OpenTestPlugin(const char* fileName) {
    TestPlugin plugin{};
    std::string path = TestLibPath(fileName);
    // Lazy binding resolves the library's own references on first use.
    GModule* library = g_module_open(path.c_str(), G_MODULE_BIND_LAZY);
    EXPECT_NE(library, nullptr) << path << ": " << g_module_error();
    // A failed open returns a TestPlugin with every control null.
    if (!library) return plugin;
    resolve(library, "TestPluginReset", plugin.Reset);
    resolve(library, "TestPluginLog", plugin.Log);
    resolve(library, "TestPluginSetInitResult", plugin.SetInitResult);
    resolve(library, "TestPluginSetOpenResult", plugin.SetOpenResult);
    resolve(library, "TestPluginSetPadsReported", plugin.SetPadsReported);
    resolve(library, "TestPluginQueueKey", plugin.QueueKey);
    resolve(library, "TestPluginSetPollBytes", plugin.SetPollBytes);
    resolve(library, "TestPluginBoundIds", plugin.BoundIds);
    resolve(library, "TestPluginHandleToken", plugin.HandleToken);
    resolve(library, "TestPluginGetMemoryPointer", plugin.GetMemoryPointer);
    resolve(library, "TestPluginSignalSema", plugin.SignalSema);
    resolve(library, "TestPluginLogCallback", plugin.LogCallback);
    // Reset is guarded because its symbol may have been missing.
    if (plugin.Reset) plugin.Reset();
    return plugin;
}

void ForgetPlugins() {
    ForgetAllPlugins();
    // Writing a terminator at index 0 empties each name buffer.
    GSPlugginToUse[0] = InputPlugginToUse[0] = SifPlugginToUse[0] = '\0';
    GSAlreadyLoad = 0;
    hWND = nullptr;
}

}  // namespace zorvan_test
