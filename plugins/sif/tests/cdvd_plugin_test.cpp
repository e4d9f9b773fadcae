// Finding, loading and opening CDVD plugins, with stand-in libraries.
#include <dlfcn.h>

#include "plugins/sif/cdvd_plugin.h"
#include "sif_test_support.h"

extern "C" u32 Run_DVD();

namespace sif_test {
namespace {

TEST(CdvdPlugin, CandidatesAreTheCdvdLibrariesOfTheFolder) {
    std::vector<CdvdCandidate> found = CdvdPluginCandidates(FAKE_CDVD_DIR);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].label, "Other 1.2");
    EXPECT_EQ(found[0].path, std::string(FAKE_CDVD_DIR) + "CDVDOther.so");
    EXPECT_EQ(found[1].label, "TestDisc Driver 1.2");
    EXPECT_EQ(found[1].path, std::string(FAKE_CDVD_DIR) + "CDVDTestDisc.so");
    EXPECT_TRUE(CdvdPluginCandidates("/nonexistent/folder/").empty());
}

TEST(CdvdPlugin, LoadingInitialisesAndRunDvdReportsTheOpen) {
    std::string path = std::string(FAKE_CDVD_DIR) + "CDVDTestDisc.so";
    ASSERT_TRUE(CdvdPluginLoad(path));
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    int* inits = static_cast<int*>(dlsym(library, "fakeCdvdInits"));
    int* shutdowns = static_cast<int*>(dlsym(library, "fakeCdvdShutdowns"));
    s32* openResult = static_cast<s32*>(dlsym(library, "fakeCdvdOpenResult"));
    EXPECT_EQ(*inits, 1);
    *openResult = 0;
    EXPECT_EQ(Run_DVD(), 0u);
    *openResult = -1;
    EXPECT_EQ(Run_DVD(), 1u);
    // Missing configure, about and test entries do nothing.
    CdvdPluginConfigure();
    CdvdPluginAbout();
    CdvdPluginTest();
    CdvdPluginShutdown();
    EXPECT_EQ(*shutdowns, 1);
    EXPECT_FALSE(CdvdPluginLoaded());
    EXPECT_EQ(Run_DVD(), 1u);
    dlclose(library);
    EXPECT_FALSE(CdvdPluginLoad(std::string(FAKE_CDVD_DIR) + "CDVDBroken.so"));
}

}  // namespace
}  // namespace sif_test
