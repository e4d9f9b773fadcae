// The WAV writer behind --audio-out.
#include "plugins/sif/wav_capture.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "plugins/sif/nimbrel_host.h"
#include "plugins/sif/pcm_ring.h"

// The one capture state that every function below reads and writes, so at most one capture is open
// at a time; a null file means no capture.
WavCaptureRecord WavCapture;

namespace {

// 12 bytes of RIFF header, 24 of fmt chunk and 8 of data chunk header; the 36 in makeHeader is
// this total less the 8 bytes of "RIFF" and its size field.
constexpr u32 WAV_HEADER_BYTES = 44;
// Two channels of 16-bit samples, 2 x 2 bytes; it is also the block align written at offset 32.
constexpr u32 BYTES_PER_FRAME = 4;

void putLe32(u8* at, u32 value) {
    for (int i = 0; i < 4; ++i) at[i] = u8(value >> (8 * i));
}
void putLe16(u8* at, u32 value) {
    at[0] = u8(value);
    at[1] = u8(value >> 8);
}

// The canonical 44-byte header of PCM data, sized for frames.
void makeHeader(u8* header, u32 frames) {
    // No overflow while frames stays within WAV_CAPTURE_MOST_FRAMES: 1073741814 frames give
    // 4294967256 data bytes, and 36 more still fit in 32 bits.
    const u32 dataBytes = frames * BYTES_PER_FRAME;
    std::memcpy(header, "RIFF", 4);
    putLe32(header + 4, 36 + dataBytes);
    std::memcpy(header + 8, "WAVEfmt ", 8);
    putLe32(header + 16, 16);  // the fmt chunk's size
    putLe16(header + 20, 1);   // integer PCM
    putLe16(header + 22, 2);   // channels
    putLe32(header + 24, PCM_RATE);
    putLe32(header + 28, PCM_RATE * BYTES_PER_FRAME);
    putLe16(header + 32, BYTES_PER_FRAME);
    putLe16(header + 34, 16);  // bits per sample
    std::memcpy(header + 36, "data", 4);
    putLe32(header + 40, dataBytes);
}

// Samples go out little-endian whatever the host.
void toLittleEndian(const s16* samples, u32 count, u8* bytes) {
    for (u32 i = 0; i < count; ++i) putLe16(bytes + i * 2, u16(samples[i]));
}

// The message is printed before fclose, so errno still reports the stdio call that failed; nulling
// the file makes Append, flush and Close all treat the capture as ended.
void failed(const char* what) {
    NimbrelPrint("[Audio] cannot %s the sound file: %s; the capture stops here\n", what, std::strerror(errno));
    std::fclose(WavCapture.file);
    WavCapture.file = nullptr;
}

// The gathered frames, then the header's sizes; the file stays positioned at its end.
void flush() {
    if (!WavCapture.file) return;
    // Static, so 19200 bytes stay off the stack; flush therefore must not run twice at once.
    static u8 bytes[WAV_CAPTURE_BUFFER_FRAMES * BYTES_PER_FRAME];
    const u32 count = WavCapture.bufferedFrames;
    // Each frame is two interleaved samples, so count frames are count * 2 samples.
    toLittleEndian(WavCapture.buffer, count * 2, bytes);
    // Emptied before the write, so a failed write leaves no frames to send again.
    WavCapture.bufferedFrames = 0;
    // With an element size of 4, fwrite returns whole frames; zero buffered frames skip the write
    // but still rewrite the header.
    if (count && std::fwrite(bytes, BYTES_PER_FRAME, count, WavCapture.file) != count) return failed("write");
    u8 header[WAV_HEADER_BYTES];
    // Append has already counted the buffered frames in frames, so after the write above the sizes
    // match the bytes in the file.
    makeHeader(header, WavCapture.frames);
    // Back to the start for the header, then to the end so the next frames append; fflush hands
    // the bytes to the system so an abrupt exit keeps them.
    if (std::fseek(WavCapture.file, 0, SEEK_SET) != 0 || std::fwrite(header, 1, sizeof header, WavCapture.file) != sizeof header ||
        std::fseek(WavCapture.file, 0, SEEK_END) != 0 || std::fflush(WavCapture.file) != 0)
        return failed("write");
}

}  // namespace

bool WavCaptureOpen(const char* path) {
    // The file must be complete however the process ends, short of a kill.
    static bool closeAtExit = std::atexit(WavCaptureClose) == 0;
    (void)closeAtExit;
    // Finishes the header of any earlier capture before the new file replaces it.
    WavCaptureClose();
    std::FILE* file = std::fopen(path, "wb");
    if (!file) return false;
    WavCapture.file = file;
    WavCapture.frames = 0;
    WavCapture.bufferedFrames = 0;
    WavCapture.fullReported = false;
    // With nothing buffered this writes just the 44-byte header with zero sizes, so even an empty
    // capture is a valid file; a failure closes the file and makes the return false.
    flush();
    return WavCapture.file != nullptr;
}

bool WavCaptureActive() { return WavCapture.file != nullptr; }

void WavCaptureAppend(const s16* frames, u32 count) {
    while (WavCapture.file && count) {
        // Checked before any copy, so the message is printed once and frames past the cap are
        // dropped.
        if (WavCapture.frames >= WAV_CAPTURE_MOST_FRAMES) {
            if (!WavCapture.fullReported)
                NimbrelPrint("[Audio] the sound file is as long as a WAV file can be: the rest is not written\n");
            WavCapture.fullReported = true;
            return;
        }
        // The run is the least of the room left in the buffer, the frames asked for and the frames
        // left under the cap: with 4000 buffered and 2000 given, 800 fill the buffer and flush,
        // then the next turn takes the remaining 1200.
        u32 run = WAV_CAPTURE_BUFFER_FRAMES - WavCapture.bufferedFrames;
        if (run > count) run = count;
        if (run > WAV_CAPTURE_MOST_FRAMES - WavCapture.frames) run = WAV_CAPTURE_MOST_FRAMES - WavCapture.frames;
        s16* to = WavCapture.buffer + WavCapture.bufferedFrames * 2;
        if (frames) {
            std::memcpy(to, frames, run * BYTES_PER_FRAME);
            // The pointer counts s16 samples, two per frame.
            frames += run * 2;
        } else {
            std::memset(to, 0, run * BYTES_PER_FRAME);
        }
        WavCapture.bufferedFrames += run;
        WavCapture.frames += run;
        count -= run;
        // Only a full buffer is written here; a partial one waits for WavCaptureFlush or
        // WavCaptureClose.
        if (WavCapture.bufferedFrames == WAV_CAPTURE_BUFFER_FRAMES) flush();
    }
}

void WavCaptureFlush() { flush(); }

void WavCaptureClose() {
    if (!WavCapture.file) return;
    flush();
    // flush may already have closed and nulled the file after a failed write.
    if (WavCapture.file && std::fclose(WavCapture.file) != 0)
        NimbrelPrint("[Audio] cannot close the sound file: %s\n", std::strerror(errno));
    WavCapture.file = nullptr;
}
