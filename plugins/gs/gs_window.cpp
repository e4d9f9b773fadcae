/*
 * Creates, shows, hides and destroys the output window and its OpenGL context. GsOpen reads
 * settings, replaces the key window and writes its handle into the caller's slot. The first open
 * builds the window, context, fullscreen mode and frame period, while an open after GsClose only
 * retitles, shows and re-enters fullscreen. GsClose hides the window and marks it for reuse;
 * GsShutdownWindow releases the GL resources and the window. Keys, close requests, repaints and
 * ticks arrive through the watch registered at creation, and resizes through GsPumpMessages.
 */
#include "plugins/gs/gs_window.h"

#include <GL/gl.h>

#include <string>

#include "plugins/gs/gs_font.h"
#include "plugins/gs/gs_gl_state.h"
#include "plugins/gs/gs_pacing.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_present.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_shown_frame.h"
#include "plugins/gs/gs_texture_cache.h"
#include "plugins/gs/gs_transfer.h"
#include "plugins/platform/event_pump.h"
#include "plugins/platform/gl_window.h"
#include "plugins/platform/hires_counter.h"
#include "plugins/platform/key_window.h"
#include "plugins/platform/message_box.h"

namespace {

// Sizes below 1 are ignored; any other size becomes the mode size, and the scale and view are
// rebuilt from it.
void onResized(int width, int height) {
    if (width < 1 || height < 1) return;
    GsSettings.modeWidth = u32(width);
    GsSettings.modeHeight = u32(height);
    GsUpdateScale();
    GsApplyView();
}

void destroyKeyWindow() {
    KeyWindowDestroy(GsPlugin.keyWindow);
    GsPlugin.keyWindow = nullptr;
}

// The window system failed: the fixed message, then on its own line the
// system's own reason, in one box (and one line on standard error).
void reportFailure(const char* message, const char* reason) {
    // A message that already ends in a newline, as "ChoosePixelFormat failed\n" does, gets no
    // second one; a null or empty reason is replaced by a fixed sentence.
    std::string text = message;
    if (text.back() != '\n') text += '\n';
    text += reason && reason[0] ? reason : "the window system gives no reason";
    PlatformMessageBox("Error", text.c_str());
}

void onKey(u32 virtualKey, u32 eventType) { KeyWindowPost(GsPlugin.keyWindow, virtualKey, eventType); }

// Closing the video window stops the program as Escape in it does: the host
// reads the key window, stops the machine and hides this window through
// GSclose, and the main window stays. The key window lives on until then, so
// the pad and the hot keys work to the last.
void onCloseRequested() { KeyWindowPost(GsPlugin.keyWindow, VK_ESCAPE_CODE, KEYPRESS); }

void onTick() { GsShownFrameTick(MillisecondsNow()); }

// The old key window is destroyed first, so at most one exists, and the caller's slot receives the
// new handle.
void newKeyWindow(void* windowHandleSlot) {
    destroyKeyWindow();
    GsPlugin.keyWindow = KeyWindowCreate();
    *static_cast<void**>(windowHandleSlot) = GsPlugin.keyWindow;
}

// An unreadable mode returns before the cursor is hidden; an incompatible mode posts a quit but
// still hides the cursor and clears. Two clears and swaps blank both buffers.
void enterFullscreen() {
    bool modeUnreadable = false;
    const char* failure = nullptr;
    if (GlWindowEnterFullscreen(GsPlugin.window, int(GsSettings.modeWidth), int(GsSettings.modeHeight),
                                int(GsSettings.modeBpp), &modeUnreadable, &failure)) {
        GsPlugin.fullscreenActive = true;
    } else if (modeUnreadable) {
        reportFailure("Could Not Enum Display Settings", failure);
        return;
    } else {
        reportFailure("Display Mode Not Compatible", failure);
        PostQuitEvent();
    }
    GlShowCursor(false);
    // glReady stays false when context creation failed, so no GL calls are made.
    if (!GsPlugin.glReady) return;
    for (int i = 0; i < 2; ++i) {
        glClear(GL_COLOR_BUFFER_BIT);
        GlWindowSwap(GsPlugin.window);
    }
}

// Does nothing unless fullscreen was requested or is active, so a windowed GsClose leaves the
// display mode alone.
void leaveFullscreen() {
    if (!GsSettings.fullscreen && !GsPlugin.fullscreenActive) return;
    GlWindowLeaveFullscreen(GsPlugin.window);
    GlShowCursor(true);
    GsPlugin.fullscreenActive = false;
}

// The window is centred: on a 1920 × 1080 screen, a 640 × 480 window starts at 960 − 320 = 640 and
// 540 − 240 = 300. If window creation fails, the video layer started just before is stopped again.
bool createWindow() {
    const char* failure = nullptr;
    if (!GlVideoStart(&failure)) {
        reportFailure("GetDC on main window failed", failure);
        return false;
    }
    int screenWidth = 0, screenHeight = 0;
    GlScreenSize(&screenWidth, &screenHeight);
    const int width = int(GsSettings.modeWidth), height = int(GsSettings.modeHeight);
    GlPixelFormat format = {int(GsSettings.modeBpp), 16, true};
    GsPlugin.window = GlWindowCreate(GS_WINDOW_TITLE, screenWidth / 2 - width / 2, screenHeight / 2 - height / 2,
                                     width, height, format, &failure);
    if (!GsPlugin.window) {
        reportFailure("ChoosePixelFormat failed\n", failure);
        GlVideoStop();
        return false;
    }
    WatchWindow({GlWindowId(GsPlugin.window), onKey, onCloseRequested, GsRepaintShownFrame, onTick});
    return true;
}

// glReady is set only once a context exists; the entry points, view, initial GL state and font are
// then set up in that order on it.
void createContext() {
    const char* failure = nullptr;
    if (!GlWindowCreateContext(GsPlugin.window, &failure)) {
        reportFailure("wglCreateContext failed!\n", failure);
        return;
    }
    GsPlugin.glReady = true;
    GlWindowSwap(GsPlugin.window);
    GlLoadOptionalEntryPoints();
    GsUpdateScale();
    GsApplyView();
    GlInitialState();
    GsFontBuild();
}

void showWindow() {
    GlWindowShow(GsPlugin.window);
    GlWindowRaise(GsPlugin.window);
}

// Fullscreen comes after the context, so the buffer clears in enterFullscreen have a context to
// use.
void openFirstTime() {
    if (!createWindow()) return;
    createContext();
    if (GsSettings.fullscreen) enterFullscreen();
    GsComputeFramePeriod();
    GsTextureCacheEmpty();
    GsReadbackMarkForReallocation();
    showWindow();
}

}  // namespace

// A null or empty name gives the bare title; otherwise " - " and the name are appended.
std::string GsWindowTitle(const char* programName) {
    if (!programName || programName[0] == '\0') return GS_WINDOW_TITLE;
    return std::string(GS_WINDOW_TITLE) + " - " + programName;
}

// Settings are read before the null check, so a call with no handle slot still reloads them and
// then returns -1.
s32 GsOpen(void* windowHandleSlot, const char* programName) {
    GsReadSettings();
    if (!windowHandleSlot) return -1;
    newKeyWindow(windowHandleSlot);
    // Each start may run another program: the title follows it.
    if (GsPlugin.openedOnce && GsPlugin.window) {
        GlWindowSetTitle(GsPlugin.window, GsWindowTitle(programName).c_str());
        showWindow();
        if (GsSettings.fullscreen) enterFullscreen();
        return 0;
    }
    openFirstTime();
    GlWindowSetTitle(GsPlugin.window, GsWindowTitle(programName).c_str());
    return 0;
}

// openedOnce makes the next GsOpen reuse this hidden window instead of creating another.
void GsClose() {
    GlWindowHide(GsPlugin.window);
    leaveFullscreen();
    GsPlugin.openedOnce = true;
    destroyKeyWindow();
}

// The font and texture cache are released even when no window exists; glReady is cleared before
// the context is released.
void GsShutdownWindow() {
    GsFontDelete();
    GsTextureCacheRelease();
    if (!GsPlugin.window) return;
    leaveFullscreen();
    GsReleaseShownFrame();
    GsPlugin.glReady = false;
    GlWindowMakeNothingCurrent(GsPlugin.window);
    StopWatchingWindow();
    GlWindowDestroy(GsPlugin.window);
    GsPlugin.window = nullptr;
    GlVideoStop();
}

void GsPumpMessages() {
    if (!GsPlugin.window) return;
    // Keys and close requests travel through the watch, which also works while nobody pumps.
    WindowEventHandlers handlers = {GlWindowId(GsPlugin.window), onResized, nullptr, nullptr};
    PumpWindowEvents(handlers);
}
