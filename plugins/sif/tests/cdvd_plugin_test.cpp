// Finding, loading and opening CDVD plugins, with stand-in libraries.
#include <dlfcn.h>

#include <cstring>

#include "plugins/sif/cdvd_plugin.h"
#include "plugins/sif_entries.h"
#include "sif_test_support.h"

namespace sif_test {
namespace {

// Each candidate's label is the driver's own name and version text, not its file name, and the
// candidates come back in the order checked here.
TEST(CdvdPlugin, CandidatesAreTheCdvdLibrariesOfTheFolder) {
    std::vector<CdvdCandidate> found = CdvdPluginCandidates(FAKE_CDVD_DIR);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].label, "Other 1.2");
    EXPECT_EQ(found[0].path, std::string(FAKE_CDVD_DIR) + "CDVDOther.so");
    EXPECT_EQ(found[1].label, "TestDisc Driver 1.2");
    EXPECT_EQ(found[1].path, std::string(FAKE_CDVD_DIR) + "CDVDTestDisc.so");
    // A folder that does not exist gives an empty list, not an error.
    EXPECT_TRUE(CdvdPluginCandidates("/nonexistent/folder/").empty());
}

TEST(CdvdPlugin, LoadingInitialisesAndRunDvdReportsTheOpen) {
    std::string path = std::string(FAKE_CDVD_DIR) + "CDVDTestDisc.so";
    ASSERT_TRUE(CdvdPluginLoad(path));
    // RTLD_NOLOAD returns a handle only to a library that is already loaded. The test therefore
    // reads the counters of the copy the plugin loaded, without loading a second one.
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    int* inits = static_cast<int*>(dlsym(library, "fakeCdvdInits"));
    int* shutdowns = static_cast<int*>(dlsym(library, "fakeCdvdShutdowns"));
    s32* openResult = static_cast<s32*>(dlsym(library, "fakeCdvdOpenResult"));
    // Loading calls the library's init exactly once.
    EXPECT_EQ(*inits, 1);
    *openResult = 0;
    // The open result is written straight into the library: an open answering 0 makes Run_DVD
    // answer 0, and -1 makes it answer 1.
    EXPECT_EQ(Run_DVD(), 0u);
    *openResult = -1;
    EXPECT_EQ(Run_DVD(), 1u);
    // Missing configure, about and test entries do nothing; the test answers 0.
    CdvdPluginConfigure();
    CdvdPluginAbout();
    EXPECT_EQ(CdvdPluginTest(), 0);
    // Shutdown calls the library's shutdown once and unloads the plugin. After that Run_DVD falls
    // back to 1 and the test entry to -1.
    CdvdPluginShutdown();
    EXPECT_EQ(*shutdowns, 1);
    EXPECT_FALSE(CdvdPluginLoaded());
    EXPECT_EQ(Run_DVD(), 1u);
    EXPECT_EQ(CdvdPluginTest(), -1) << "no plugin, nothing to serve a disc";
    // This drops the reference taken by the RTLD_NOLOAD dlopen above.
    dlclose(library);
}

// A CDVD plugin that cannot serve says why, once: the loader's reason for a
// library that does not open, CDVDinit's answer for one that does not start.
class CdvdPluginFailures : public SifTest {};

TEST_F(CdvdPluginFailures, EachFailureIsLoggedOnceWithItsReason) {
    const std::string broken = std::string(FAKE_CDVD_DIR) + "CDVDBroken.so";
    EXPECT_FALSE(CdvdPluginLoad(broken));
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0].rfind("[CDVD] cannot load the plugin: " + broken + ": ", 0), 0u) << LogLines()[0];

    LogLines().clear();
    std::string failure;
    // When a failure string is passed, the reason goes to the caller and nothing is logged, so the
    // same failure is not told twice.
    EXPECT_FALSE(CdvdPluginLoad(broken, &failure));
    EXPECT_TRUE(LogLines().empty()) << "the caller tells it";
    EXPECT_EQ(failure.rfind(broken + ": ", 0), 0u) << failure;

    const std::string path = std::string(FAKE_CDVD_DIR) + "CDVDTestDisc.so";
    ASSERT_TRUE(CdvdPluginLoad(path));
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    s32* initResult = static_cast<s32*>(dlsym(library, "fakeCdvdInitResult"));
    *initResult = -1;
    LogLines().clear();
    EXPECT_TRUE(CdvdPluginLoad(path)) << "a library that opens is loaded all the same";
    EXPECT_EQ(LogLines(), std::vector<std::string>{"[CDVD] CDVDinit of " + path + " failed (-1)\n"});
    *initResult = 0;
    CdvdPluginShutdown();
    dlclose(library);
}

// The host's disc image reaches the CDVD plugin that takes one, now and at
// every later load; a plugin without the entry refuses it.
TEST_F(CdvdPluginFailures, TheHostsDiscImageReachesThePluginThatTakesOne) {
    const std::string takes = std::string(FAKE_CDVD_DIR) + "CDVDTestDisc.so";
    const std::string refuses = std::string(FAKE_CDVD_DIR) + "CDVDOther.so";
    // Shutting down first leaves no plugin loaded. Setting the image still answers 1, and the path
    // is kept.
    CdvdPluginShutdown();
    EXPECT_EQ(NimbrelSetDiscImage("/discs/first.iso"), 1u) << "kept for the plugin to come";
    ASSERT_TRUE(CdvdPluginLoad(takes));
    void* library = dlopen(takes.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const char* image = static_cast<const char*>(dlsym(library, "fakeCdvdImage"));
    EXPECT_STREQ(image, "/discs/first.iso");
    EXPECT_EQ(NimbrelSetDiscImage("/discs/second.iso"), 1u);
    // With a plugin that takes images loaded, a new path reaches it at once.
    EXPECT_STREQ(image, "/discs/second.iso");

    CdvdPluginShutdown();
    ASSERT_TRUE(CdvdPluginLoad(refuses));
    // A loaded plugin without the image entry makes the call answer 0, yet the path is kept, as
    // the load of the other library below shows.
    EXPECT_EQ(NimbrelSetDiscImage("/discs/third.iso"), 0u);
    CdvdPluginShutdown();
    ASSERT_TRUE(CdvdPluginLoad(takes));
    EXPECT_STREQ(image, "/discs/third.iso") << "the next plugin that takes one gets it";
    CdvdPluginShutdown();
    // Clears the kept path, so later tests do not hand an image to the plugins they load.
    CdvdPluginSetImage(nullptr);
    dlclose(library);
}

}  // namespace
}  // namespace sif_test
