// The module loader (0x80000006): modules are never loaded, only logged; the
// sjdata module's data-file path is remembered for the sjdata driver.
#include <string>

#include "plugins/sif/iop_modules.h"
#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/nimbrel_version.h"
#include "plugins/sif/sjdata_files.h"

namespace {

// The module path fills the send buffer from byte 8 up to the section name at byte 260.
constexpr u32 MODULE_PATH_OFFSET = 8;
constexpr u32 MODULE_PATH_LIMIT = 252;
constexpr u32 SECTION_NAME_OFFSET = 260;
constexpr u32 SECTION_NAME_LIMIT = 256;
// 260 plus the length of "cdromN:": the data file's path behind its device.
constexpr u32 SJDATA_PATH_OFFSET = 267;

void loadModule(const RpcCall& call) {
    std::string path = BlockText(call.send, MODULE_PATH_OFFSET, MODULE_PATH_LIMIT).text;
    if (path.find("SJDATA.IRX") != std::string::npos)
        SjdataDataFile = BlockText(call.send, SJDATA_PATH_OFFSET, SJDATA_PATH_LIMIT).text;
    IopModuleLoaded(path);
    NimbrelPrint("loadModule %s\n", path.c_str());
    size_t colon = path.find(':');
    std::string device = path.substr(0, colon);
    std::string filePath = colon == std::string::npos ? std::string() : path.substr(colon + 1);
    if (device.rfind("host", 0) == 0 || device.rfind("cdrom", 0) == 0)
        NimbrelPrint("opening host\\%s\n", filePath.c_str());
    RpcAnswer(call, 0);
}

void loadElfPart(const RpcCall& call) {
    std::string path = BlockText(call.send, MODULE_PATH_OFFSET, MODULE_PATH_LIMIT).text;
    std::string section = BlockText(call.send, SECTION_NAME_OFFSET, SECTION_NAME_LIMIT).text;
    NimbrelPrint("sceSifLoadElfPart: %s, %s\n", path.c_str(), section.c_str());
    RpcAnswer(call, 1);
}

}  // namespace

void RPC_80000006_LoadFile(void* packet, void* send, void* recv) {
    RpcCall call = RpcCallFrom(packet, send, recv);
    switch (call.function) {
    case 0: loadModule(call); break;
    case 1: loadElfPart(call); break;
    case 6:
        NimbrelPrint("sceSifLoadModuleBuffer: %X, %d\n", SendWord(call, 0), s32(call.sendSize));
        RpcAnswer(call, 1);
        break;
    case 255:
        NimbrelPrint("[RPC:loadfile] moduleVersion=%s\n", IopVersion);
        RpcAnswer(call, IopVersionWord());
        break;
    default: NimbrelPrint("module unk: %x\n", call.function); break;
    }
}
