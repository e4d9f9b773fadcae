#include "plugins/gs/gs_shown_frame.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <vector>

#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/platform/gl_window.h"

namespace {

// Framebuffer objects are not in OpenGL 1.x: without them the window is
// simply not repainted.
struct FramebufferEntries {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLFRAMEBUFFERTEXTURE2DPROC framebufferTexture2D;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

// One colour buffer off screen, the size of the window: a renderbuffer, or
// a texture where pixels from the window system are written in.
struct Picture {
    GLuint framebuffer, colour, texture;
};

// Longer than a frame at the slowest rate a running program shows, short
// enough that the user has not covered the window yet after pausing.
constexpr std::uint32_t kQuietMs = 100;

struct ShownFrameState {
    bool looked;  // entry points looked up (once per context)
    bool usable;
    FramebufferEntries gl;
    int width, height;  // of both pictures; 0 before the first keep
    Picture shown;      // the last picture presented (a texture)
    Picture spare;      // the back buffer, while a repaint borrows it
    bool presented;     // a present since the window was last kept
    std::uint32_t presentedAtMs;
    bool kept;  // shown holds the picture on screen
    std::vector<std::uint8_t> pixels;  // as read from the window system
};
ShownFrameState frame;

template <typename Entry>
bool lookUp(Entry& entry, const char* name) {
    entry = reinterpret_cast<Entry>(GlProcAddress(name));
    return entry != nullptr;
}

bool entriesReady() {
    if (frame.looked) return frame.usable;
    frame.looked = true;
    FramebufferEntries& gl = frame.gl;
    frame.usable = lookUp(gl.genFramebuffers, "glGenFramebuffers") &&
                   lookUp(gl.deleteFramebuffers, "glDeleteFramebuffers") &&
                   lookUp(gl.bindFramebuffer, "glBindFramebuffer") &&
                   lookUp(gl.genRenderbuffers, "glGenRenderbuffers") &&
                   lookUp(gl.deleteRenderbuffers, "glDeleteRenderbuffers") &&
                   lookUp(gl.bindRenderbuffer, "glBindRenderbuffer") &&
                   lookUp(gl.renderbufferStorage, "glRenderbufferStorage") &&
                   lookUp(gl.framebufferRenderbuffer, "glFramebufferRenderbuffer") &&
                   lookUp(gl.framebufferTexture2D, "glFramebufferTexture2D") &&
                   lookUp(gl.checkFramebufferStatus, "glCheckFramebufferStatus") &&
                   lookUp(gl.blitFramebuffer, "glBlitFramebuffer");
    return frame.usable;
}

void deletePicture(Picture& picture) {
    if (picture.framebuffer) frame.gl.deleteFramebuffers(1, &picture.framebuffer);
    if (picture.colour) frame.gl.deleteRenderbuffers(1, &picture.colour);
    if (picture.texture) glDeleteTextures(1, &picture.texture);
    picture = {};
}

// The drawing keeps its own texture bound: a picture's texture is bound only
// for a moment.
GLuint boundTexture() {
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return GLuint(bound);
}

bool createPicture(Picture& picture, int width, int height, bool texture) {
    const FramebufferEntries& gl = frame.gl;
    gl.genFramebuffers(1, &picture.framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
    if (texture) {
        const GLuint drawing = boundTexture();
        glGenTextures(1, &picture.texture);
        glBindTexture(GL_TEXTURE_2D, picture.texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, drawing);
        gl.framebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    } else {
        gl.genRenderbuffers(1, &picture.colour);
        gl.bindRenderbuffer(GL_RENDERBUFFER, picture.colour);
        gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
        gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture.colour);
    }
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// The window system's pixels into the shown picture, whatever unpacking the
// drawing had set up.
void writeShown() {
    GLint alignment = 4, rowLength = 0, skipRows = 0, skipPixels = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_UNPACK_ROW_LENGTH, &rowLength);
    glGetIntegerv(GL_UNPACK_SKIP_ROWS, &skipRows);
    glGetIntegerv(GL_UNPACK_SKIP_PIXELS, &skipPixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    const GLuint drawing = boundTexture();
    glBindTexture(GL_TEXTURE_2D, frame.shown.texture);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, frame.width, frame.height, GL_BGRA, GL_UNSIGNED_BYTE,
                    frame.pixels.data());
    glBindTexture(GL_TEXTURE_2D, drawing);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
}

// The pictures follow the window's size; false when they cannot be made.
bool picturesSized(int width, int height) {
    if (frame.shown.framebuffer && frame.width == width && frame.height == height) return true;
    deletePicture(frame.shown);
    deletePicture(frame.spare);
    frame.kept = false;
    frame.width = frame.height = 0;
    if (!createPicture(frame.shown, width, height, true) || !createPicture(frame.spare, width, height, false)) {
        deletePicture(frame.shown);
        deletePicture(frame.spare);
        return false;
    }
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0);
    return true;
}

// A copy of the whole colour buffer: the scissor test, which the drawing
// leaves on, would cut it. The window is framebuffer 0, its back buffer.
void copyPicture(GLuint from, GLuint to) {
    const GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    frame.gl.bindFramebuffer(GL_READ_FRAMEBUFFER, from);
    frame.gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    if (from == 0) glReadBuffer(GL_BACK);
    frame.gl.blitFramebuffer(0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, GL_COLOR_BUFFER_BIT,
                             GL_NEAREST);
    frame.gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_BACK);
    if (scissor) glEnable(GL_SCISSOR_TEST);
}

}  // namespace

void GsShownFramePresented(std::uint32_t nowMs) {
    frame.presented = true;
    frame.presentedAtMs = nowMs;
    frame.kept = false;
}

void GsShownFrameTick(std::uint32_t nowMs) {
    if (!frame.presented || nowMs - frame.presentedAtMs < kQuietMs) return;
    frame.presented = false;
    if (!GsPlugin.glReady || !entriesReady()) return;
    if (!picturesSized(int(GsSettings.modeWidth), int(GsSettings.modeHeight))) return;
    // What the window shows, read from the window system: the front buffer of
    // a software renderer cannot be read back through OpenGL.
    if (!GlWindowReadShown(GsPlugin.window, frame.width, frame.height, frame.pixels.data())) return;
    writeShown();
    frame.kept = true;
}

void GsRepaintShownFrame() {
    if (!GsPlugin.glReady || !frame.kept) return;
    copyPicture(0, frame.spare.framebuffer);
    copyPicture(frame.shown.framebuffer, 0);
    glFlush();
    GlWindowSwap(GsPlugin.window);
    copyPicture(frame.spare.framebuffer, 0);
}

void GsReleaseShownFrame() {
    if (frame.usable && GsPlugin.glReady) {
        deletePicture(frame.shown);
        deletePicture(frame.spare);
    }
    frame = {};
}
