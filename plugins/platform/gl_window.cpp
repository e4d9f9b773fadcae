/*
 * Wraps SDL2 video for the plugins: a counted start and stop of SDL's video subsystem, an OpenGL
 * window that stays hidden until shown, its GL context, fullscreen switching, display modes, and
 * reading back what the window shows under X11. GlVideoStart must succeed before GlWindowCreate,
 * which only asks for the pixel format and makes the window. GlWindowCreateContext then makes and
 * binds the context that GlWindowSwap needs. GlWindowDestroy unbinds and deletes that context
 * before the window, and each function taking a window treats null as nothing to do.
 */
#include "plugins/platform/gl_window.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

// The handle the functions pass around: the SDL window and its GL context, which stays null until
// GlWindowCreateContext.
struct GlWindow {
    SDL_Window* window;
    SDL_GLContext context;
};

namespace {

// The number of successful GlVideoStart calls not yet stopped. Only the first start initialises
// SDL video, and only the last stop quits it.
int videoUsers = 0;

}  // namespace

bool GlVideoStart(const char** failure) {
    if (videoUsers == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        // failure then points at SDL's own error string.
        if (failure) *failure = SDL_GetError();
        return false;
    }
    ++videoUsers;
    return true;
}

void GlVideoStop() {
    // Extra stops are ignored, so the count never goes below zero.
    if (videoUsers == 0) return;
    if (--videoUsers == 0) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void GlScreenSize(int* width, int* height) {
    SDL_DisplayMode mode;
    // Reads display 0. An unreadable or zero-sized mode falls back to 640x480.
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
        *width = mode.w;
        *height = mode.h;
        return;
    }
    *width = 640;
    *height = 480;
}

GlWindow* GlWindowCreate(const char* title, int left, int top, int clientWidth, int clientHeight,
                         const GlPixelFormat& format, const char** failure) {
    // SDL's GL attributes are global and apply to the next window created, so earlier settings are
    // cleared first.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffer ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_RED_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_GREEN_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_BLUE_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_ACCUM_ALPHA_SIZE, 0);
    // 24 or more colour bits ask for 8 bits per channel, and fewer ask for 5: 32 gives 8, 16 gives
    // 5.
    const int channel = format.colourBits >= 24 ? 8 : 5;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, channel);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, channel);
    // Sizes below 1 are raised to 1.
    if (clientWidth < 1) clientWidth = 1;
    if (clientHeight < 1) clientHeight = 1;
    // The window is created hidden and appears only at GlWindowShow, so the caller can finish
    // setting it up first.
    SDL_Window* sdlWindow = SDL_CreateWindow(title, left, top, clientWidth, clientHeight,
                                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    if (!sdlWindow) {
        // Some drivers refuse a 16-bit request; the closest format is what
        // the caller asked for, so try again without the colour sizes.
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 0);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 0);
        sdlWindow = SDL_CreateWindow(title, left, top, clientWidth, clientHeight,
                                     SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE);
    }
    if (!sdlWindow) {
        if (failure) *failure = SDL_GetError();
        return nullptr;
    }
    // No context is made here, so GlWindowSwap does nothing until GlWindowCreateContext succeeds.
    GlWindow* window = new GlWindow{sdlWindow, nullptr};
    return window;
}

void GlWindowDestroy(GlWindow* window) {
    if (!window) return;
    if (window->context) {
        // The context is unbound before it is deleted, so it is never current while being
        // destroyed.
        SDL_GL_MakeCurrent(window->window, nullptr);
        SDL_GL_DeleteContext(window->context);
    }
    SDL_DestroyWindow(window->window);
    delete window;
}

void GlWindowShow(GlWindow* window) {
    if (window) SDL_ShowWindow(window->window);
}

void GlWindowSetTitle(GlWindow* window, const char* title) {
    if (window && title) SDL_SetWindowTitle(window->window, title);
}

void GlWindowHide(GlWindow* window) {
    if (window) SDL_HideWindow(window->window);
}

void GlWindowRaise(GlWindow* window) {
    if (window) SDL_RaiseWindow(window->window);
}

void GlWindowSetClientSize(GlWindow* window, int width, int height) {
    if (window) SDL_SetWindowSize(window->window, width, height);
}

bool GlWindowCreateContext(GlWindow* window, const char** failure) {
    if (!window) return false;
    window->context = SDL_GL_CreateContext(window->window);
    if (!window->context) {
        if (failure) *failure = SDL_GetError();
        return false;
    }
    // If binding fails the context stays stored in the window, and GlWindowDestroy deletes it
    // later.
    if (SDL_GL_MakeCurrent(window->window, window->context) != 0) {
        if (failure) *failure = SDL_GetError();
        return false;
    }
    return true;
}

void GlWindowMakeNothingCurrent(GlWindow* window) {
    if (window) SDL_GL_MakeCurrent(window->window, nullptr);
}

void GlWindowSwap(GlWindow* window) {
    if (window && window->context) SDL_GL_SwapWindow(window->window);
}

unsigned GlWindowId(const GlWindow* window) { return window ? SDL_GetWindowID(window->window) : 0; }

// Both out pointers must be non-null, since they are written at once. failure starts as a fallback
// message, and each failing step replaces it. modeUnreadable separates "the current mode could not
// be read" from "no fitting mode".
bool GlWindowEnterFullscreen(GlWindow* window, int width, int height, int bitsPerPixel, bool* modeUnreadable,
                             const char** failure) {
    *modeUnreadable = false;
    *failure = "there is no window";
    if (!window) return false;
    SDL_DisplayMode current;
    SDL_zero(current);
    int display = SDL_GetWindowDisplayIndex(window->window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &current) != 0) {
        *modeUnreadable = true;
        *failure = SDL_GetError();
        return false;
    }
    // Starts from the current mode so the fields other than size and format stay as they are. 16
    // bits or fewer ask for RGB565, and anything more asks for RGB888.
    SDL_DisplayMode wanted = current;
    wanted.w = width;
    wanted.h = height;
    wanted.format = bitsPerPixel <= 16 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888;
    SDL_DisplayMode closest;
    if (!SDL_GetClosestDisplayMode(display, &wanted, &closest)) {
        *failure = SDL_GetError();
        return false;
    }
    // SDL may return a mode of another size. Only an exact match is taken: asking for 800x600 and
    // getting 1024x768 fails.
    if (closest.w != width || closest.h != height) {
        *failure = "the display offers no mode of that width and height";
        return false;
    }
    // The display mode is set before fullscreen is entered, because SDL applies it when the window
    // goes SDL_WINDOW_FULLSCREEN.
    if (SDL_SetWindowDisplayMode(window->window, &closest) != 0 ||
        SDL_SetWindowFullscreen(window->window, SDL_WINDOW_FULLSCREEN) != 0) {
        *failure = SDL_GetError();
        return false;
    }
    return true;
}

void GlWindowLeaveFullscreen(GlWindow* window) {
    if (window) SDL_SetWindowFullscreen(window->window, 0);
}

void GlShowCursor(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void* GlProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

int GlListDisplayModes(int* widths, int* heights, int capacity) {
    int available = SDL_GetNumDisplayModes(0);
    int count = 0;
    // Fills at most capacity entries from display 0 and skips modes SDL fails to read, so count
    // may be below available. Modes of equal size with other formats or rates are listed again.
    for (int i = 0; i < available && count < capacity; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        widths[count] = mode.w;
        heights[count] = mode.h;
        ++count;
    }
    return count;
}

namespace {

// Reading a window that is not all on screen is an X protocol error, which
// would end the process through Xlib's default handler: it is caught instead.
bool readFailed = false;
int noteReadFailure(Display*, XErrorEvent*) {
    readFailed = true;
    return 0;
}

}  // namespace

// Works under X11 only and returns false elsewhere. pixels needs width * height * 4 bytes.
bool GlWindowReadShown(GlWindow* window, int width, int height, std::uint8_t* pixels) {
    if (!window || width <= 0 || height <= 0) return false;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window->window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    Display* display = info.info.x11.display;
    // Syncing before the handler goes in keeps earlier errors from being blamed on this read. The
    // second sync makes any error from XGetImage arrive while noteReadFailure is still installed.
    XSync(display, False);
    readFailed = false;
    int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(noteReadFailure);
    XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (!image) return false;
    // Only 32-bit images are copied, 4 bytes per pixel as they are. The image may be larger than
    // the size asked for.
    const bool usable = !readFailed && image->bits_per_pixel == 32 && image->width >= width && image->height >= height;
    if (usable) {
        const std::size_t rowBytes = std::size_t(width) * 4;
        for (int row = 0; row < height; ++row) {
            // Rows are written bottom first: with height 3, image row 0 goes to output row 2.
            // Source rows step by bytes_per_line, which may include padding, while each copy takes
            // width * 4 bytes.
            std::memcpy(pixels + std::size_t(height - 1 - row) * rowBytes,
                        image->data + std::size_t(row) * std::size_t(image->bytes_per_line), rowBytes);
        }
    }
    // The image is freed whenever it was made, whether or not it was usable.
    XDestroyImage(image);
    return usable;
}
