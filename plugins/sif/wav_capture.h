// The stream as consumed in emulated time, written to a WAV file (16-bit
// stereo, 48 kHz): a capture that does not depend on the host's speed. The
// header's sizes are brought up to date at every flush, so that a run that
// ends abruptly still leaves a file that plays up to its last flush.
#pragma once

#include <cstdio>

#include "base/types.h"

// Frames gathered before a write: a tenth of a second.
constexpr u32 WAV_CAPTURE_BUFFER_FRAMES = 4800;
// The RIFF sizes are 32-bit: data stops short of 4 GiB (about six hours).
constexpr u32 WAV_CAPTURE_MOST_FRAMES = (0xFFFFFFFFu - 36) / 4;

struct WavCaptureRecord {
    std::FILE* file;
    u32 frames;          // frames in the file and the buffer
    u32 bufferedFrames;  // frames not yet written
    bool fullReported;
    s16 buffer[WAV_CAPTURE_BUFFER_FRAMES * 2];
};
extern WavCaptureRecord WavCapture;

// Starts a capture in path (truncated), closing any earlier one first.
// False, with errno set and no capture, when the file cannot be written.
bool WavCaptureOpen(const char* path);
bool WavCaptureActive();
// count interleaved frames; null frames are silence.
void WavCaptureAppend(const s16* frames, u32 count);
// Writes what is gathered and the sizes now: a stream that ends or pauses
// leaves a complete file even while the program stays loaded.
void WavCaptureFlush();
// Writes what is gathered and the final sizes, and closes the file.
void WavCaptureClose();
