/*
 * Saves the back buffer as a numbered 24-bit BMP file. GsMakeSnapshot first creates the prefix's
 * folder. It then asks GsSnapshotFileName for the first free snapNNN name and reads the back
 * buffer at the mode size into BGR rows padded to 4 bytes. writeBmp writes the 54 header bytes
 * from GsBmpHeaders ahead of those rows. Each failure after the folder step prints one line to
 * stderr and returns 0, and a partly written file is removed.
 */
#include "plugins/gs/gs_snapshot.h"

#include <GL/gl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <glib.h>

#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"

namespace {

constexpr u32 kHeaderBytes = 54;
// The search for a free number stops somewhere: a folder with this many
// snapshots already is full.
constexpr long kLastNumber = 999999;

// Little-endian, as BMP fields are: put16(at, 0x1234) stores 0x34, then 0x12.
void put16(u8* at, u32 value) {
    at[0] = u8(value);
    at[1] = u8(value >> 8);
}

void put32(u8* at, u32 value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

void makeFolderOf(const char* prefix) {
    const char* slash = std::strrchr(prefix, '/');
    // With no slash the file goes in the current folder, and a slash only at the start means the
    // root, so nothing is created in either case. For "shots/run/" the folder "shots/run" is made.
    if (!slash || slash == prefix) return;
    char* folder = g_strndup(prefix, gsize(slash - prefix));
    g_mkdir_with_parents(folder, 0755);
    g_free(folder);
}

// The back buffer, bottom row first, as BGR rows padded to 4 bytes.
u8* readBackBuffer(u32 width, u32 height) {
    const size_t bytes = size_t(BmpRowBytes(width)) * height;
    // Asks for at least one byte, so a zero-sized mode still yields a non-null buffer.
    u8* pixels = static_cast<u8*>(std::calloc(bytes ? bytes : 1, 1));
    if (!pixels) return nullptr;
    // Pack alignment 4 gives glReadPixels the same padded stride as BmpRowBytes. OpenGL returns
    // the bottom row first, which is the row order of a bottom-up BMP.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_RGB, GL_UNSIGNED_BYTE, pixels);
    // OpenGL gives RGB, so the first and third byte of each pixel are swapped to get BMP's BGR
    // order.
    for (u32 y = 0; y < height; ++y) {
        u8* row = pixels + size_t(y) * BmpRowBytes(width);
        for (u32 x = 0; x < width; ++x) {
            u8 red = row[3 * x];
            row[3 * x] = row[3 * x + 2];
            row[3 * x + 2] = red;
        }
    }
    return pixels;
}

// A snapshot that could not be written says which file and why, once.
void reportUnwritten(const char* name, const char* reason) {
    std::fprintf(stderr, "Quillra: cannot write the snapshot %s: %s\n", name, reason);
}

// Headers and pixels into a new file; false (after saying why, the file
// removed) when any byte did not reach the disc.
bool writeBmp(const char* name, u32 width, u32 height, const u8* pixels) {
    std::FILE* file = std::fopen(name, "wb");
    if (!file) {
        reportUnwritten(name, std::strerror(errno));
        return false;
    }
    u8 headers[kHeaderBytes];
    GsBmpHeaders(width, height, headers);
    const size_t pixelBytes = size_t(BmpRowBytes(width)) * height;
    bool written = std::fwrite(headers, 1, kHeaderBytes, file) == kHeaderBytes &&
                   std::fwrite(pixels, 1, pixelBytes, file) == pixelBytes;
    // errno is taken before fclose, which may change it.
    int error = written ? 0 : errno;
    // Buffered bytes meet a full disc only here.
    if (std::fclose(file) != 0 && written) {
        written = false;
        error = errno;
    }
    if (!written) {
        reportUnwritten(name, error ? std::strerror(error) : "the file was cut short");
        std::remove(name);
    }
    return written;
}

}  // namespace

// Width 5, height 2: rows of 16 bytes, 32 image bytes and a file size of 86. The fields left zero
// include compression, which means none.
void GsBmpHeaders(u32 width, u32 height, u8* headers) {
    const u32 imageBytes = BmpRowBytes(width) * height;
    std::memset(headers, 0, kHeaderBytes);
    headers[0] = 'B';
    headers[1] = 'M';
    put32(headers + 2, kHeaderBytes + imageBytes);  // the whole file's size
    put32(headers + 10, kHeaderBytes);
    put32(headers + 14, 40);
    put32(headers + 18, width);
    // A positive height marks the rows as bottom-up.
    put32(headers + 22, height);
    put16(headers + 26, 1);
    put16(headers + 28, 24);
    put32(headers + 34, imageBytes);
}

bool GsSnapshotFileName(const char* prefix, char* name, std::size_t size) {
    for (long number = 1; number <= kLastNumber; ++number) {
        // %03ld pads to three digits only: 7 gives snap007.bmp and 1000 gives snap1000.bmp.
        std::snprintf(name, size, "%ssnap%03ld.bmp", prefix, number);
        // A name counts as taken when it opens for reading. The first name that does not open is
        // returned.
        std::FILE* existing = std::fopen(name, "rb");
        if (!existing) return true;
        std::fclose(existing);
    }
    return false;
}

s32 GsMakeSnapshot(const char* prefix) {
    // Returns 0 without a message when there is no prefix or no GL context.
    if (!prefix || !GsPlugin.glReady) return 0;
    const u32 width = GsSettings.modeWidth, height = GsSettings.modeHeight;
    makeFolderOf(prefix);
    char name[4096];
    if (!GsSnapshotFileName(prefix, name, sizeof name)) {
        std::fprintf(stderr, "Quillra: cannot write a snapshot into %s: every number up to %ld is taken\n", prefix,
                     kLastNumber);
        return 0;
    }
    u8* pixels = readBackBuffer(width, height);
    if (!pixels) {
        reportUnwritten(name, "no memory for the picture");
        return 0;
    }
    const bool written = writeBmp(name, width, height, pixels);
    std::free(pixels);
    return written ? 1 : 0;
}
