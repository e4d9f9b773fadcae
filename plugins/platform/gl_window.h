// One top-level window with an OpenGL compatibility context, on SDL2. The GS
// plugin draws into it; fullscreen switches the display mode. Under SDL's
// offscreen video driver the window is invisible and Mesa renders in software,
// which is how tests and headless runs draw.
#pragma once

#include <cstdint>

struct GlWindow;

// Pixel format asked of the context.
struct GlPixelFormat {
    int colourBits;  // 16 or 32
    int depthBits;
    bool doubleBuffer;
};

// Starts the video subsystem (once; later calls only count). False with the
// reason in *failure when no video driver can be started.
bool GlVideoStart(const char** failure);
void GlVideoStop();

// The desktop's size, for centring; 640 x 480 when unknown.
void GlScreenSize(int* width, int* height);

// A window with the given client size, centred at (left, top), hidden until
// shown. The pixel format must be given here: SDL fixes it with the window.
// Null with the reason in *failure when no window can be made.
GlWindow* GlWindowCreate(const char* title, int left, int top, int clientWidth, int clientHeight,
                         const GlPixelFormat& format, const char** failure);
void GlWindowDestroy(GlWindow* window);
void GlWindowShow(GlWindow* window);
void GlWindowHide(GlWindow* window);
void GlWindowRaise(GlWindow* window);  // keyboard focus
void GlWindowSetTitle(GlWindow* window, const char* title);
// Asks for a new client size; the change arrives as a resize event.
void GlWindowSetClientSize(GlWindow* window, int width, int height);
// The OpenGL context of the window, created and made current; false with the
// reason in *failure.
bool GlWindowCreateContext(GlWindow* window, const char** failure);
void GlWindowMakeNothingCurrent(GlWindow* window);
void GlWindowSwap(GlWindow* window);
// The id that event-pump notices carry for this window.
unsigned GlWindowId(const GlWindow* window);

// Fullscreen at width x height with bitsPerPixel colour. Mirrors the two
// failure points of a display-mode change: reading the current mode
// (*modeUnreadable) and switching to the new one (false); either way the
// reason is in *failure.
bool GlWindowEnterFullscreen(GlWindow* window, int width, int height, int bitsPerPixel, bool* modeUnreadable,
                             const char** failure);
void GlWindowLeaveFullscreen(GlWindow* window);
void GlShowCursor(bool visible);

// What the window shows on screen, its client area's top-left width x height
// pixels, as 4 bytes each (blue, green, red, unused) from the bottom row up,
// as OpenGL lays out an image. False when the window system cannot say (not
// X11, the area not all on screen). Costs a round trip: not for every frame.
bool GlWindowReadShown(GlWindow* window, int width, int height, std::uint8_t* pixels);

// Address of an OpenGL entry point; null when the driver lacks it.
void* GlProcAddress(const char* name);

// The display modes of the first display, in the order the system lists them.
// Fills at most capacity pairs; returns how many.
int GlListDisplayModes(int* widths, int* heights, int capacity);
