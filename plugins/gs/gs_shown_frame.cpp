#include "plugins/gs/gs_shown_frame.h"

#include <GL/gl.h>
#include <GL/glext.h>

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
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;
};

// One colour buffer off screen, the size of the window.
struct Picture {
    GLuint framebuffer, colour;
};

struct ShownFrameState {
    bool looked;  // entry points looked up (once per context)
    bool usable;
    FramebufferEntries gl;
    int width, height;  // of both pictures; 0 before the first keep
    Picture shown;      // the last picture presented
    Picture spare;      // the back buffer, while a repaint borrows it
    bool kept;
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
                   lookUp(gl.checkFramebufferStatus, "glCheckFramebufferStatus") &&
                   lookUp(gl.blitFramebuffer, "glBlitFramebuffer");
    return frame.usable;
}

void deletePicture(Picture& picture) {
    if (picture.framebuffer) frame.gl.deleteFramebuffers(1, &picture.framebuffer);
    if (picture.colour) frame.gl.deleteRenderbuffers(1, &picture.colour);
    picture = {};
}

bool createPicture(Picture& picture, int width, int height) {
    const FramebufferEntries& gl = frame.gl;
    gl.genRenderbuffers(1, &picture.colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, picture.colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.genFramebuffers(1, &picture.framebuffer);
    gl.bindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
    gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, picture.colour);
    const bool complete = gl.checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    return complete;
}

// The pictures follow the window's size; false when they cannot be made.
bool picturesSized(int width, int height) {
    if (frame.shown.framebuffer && frame.width == width && frame.height == height) return true;
    deletePicture(frame.shown);
    deletePicture(frame.spare);
    frame.kept = false;
    frame.width = frame.height = 0;
    if (!createPicture(frame.shown, width, height) || !createPicture(frame.spare, width, height)) {
        deletePicture(frame.shown);
        deletePicture(frame.spare);
        return false;
    }
    frame.width = width;
    frame.height = height;
    return true;
}

// A copy of the whole colour buffer: the scissor test, which the drawing
// leaves on, would cut it; the window's back buffer is read and drawn as 0.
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

void GsKeepShownFrame() {
    if (!GsPlugin.glReady || !entriesReady()) return;
    if (!picturesSized(int(GsSettings.modeWidth), int(GsSettings.modeHeight))) return;
    copyPicture(0, frame.shown.framebuffer);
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
