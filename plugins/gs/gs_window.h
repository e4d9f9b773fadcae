// The output window's life: GSopen, GSclose and GSshutdown's window part,
// the OpenGL context and its initial state, and the message pump.
#pragma once

#include <string>

#include "base/types.h"

constexpr const char* GS_WINDOW_TITLE = "Taverel OpenGL Plugin";

// "Taverel OpenGL Plugin - NAME", or the bare title when no name is given.
std::string GsWindowTitle(const char* programName);

s32 GsOpen(void* windowHandleSlot, const char* programName);
void GsClose();
void GsShutdownWindow();
// Takes the window's pending events: resizes, close, keys for the key window.
void GsPumpMessages();
