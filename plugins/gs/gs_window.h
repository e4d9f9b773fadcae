// The output window's life: GSopen, GSclose and GSshutdown's window part,
// the OpenGL context and its initial state, and the message pump.
#pragma once

#include "base/types.h"

constexpr const char* GS_WINDOW_TITLE = "Taverel OpenGL Plugin";

s32 GsOpen(void* windowHandleSlot);
void GsClose();
void GsShutdownWindow();
// Takes the window's pending events: resizes, close, keys for the key window.
void GsPumpMessages();
