// The IOP modules a program asked the module loader for, where a module
// changes what a service id answers: the earlier SjPCM library's module
// (SJPCM) serves its stream on 0x0B0110C5, the AmigaMod player's id.
#pragma once

#include <string>

struct IopModuleState {
    bool sjpcmLoaded;
};
extern IopModuleState IopModules;

// Notes a module path the loader was given ("host:SJPCM.IRX", "cdrom0:\\IRX\\SJPCM.IRX;1").
void IopModuleLoaded(const std::string& path);
// No module loaded (a fresh plugin, an IOP reset).
void IopModulesReset();
