// --no-audio: the run stays silent. The SIF plugin plays sound, so the choice
// reaches it through its optional NimbrelSetAudioOff entry.
// --audio-out FILE.wav: the SIF plugin writes the program's sound, as it plays
// in emulated time, to FILE.wav; the file reaches it through its optional
// NimbrelSetAudioOut entry.
#pragma once

// --no-audio: this run is silent.
void SilenceAudio();

// The --audio-out file (an absolute path): created at once, so that a file
// that cannot be written refuses the run before it starts (false, with a
// message), then handed to the SIF plugin at each program start.
bool UseAudioOut(const char* path);
