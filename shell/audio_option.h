// --no-audio: the run stays silent. The SIF plugin plays sound, so the choice
// reaches it through the environment variable it reads when a stream starts.
#pragma once

// The name the SIF plugin reads; any value but "0" turns its audio off.
constexpr const char* NO_AUDIO_VARIABLE_NAME = "ZORVAN_NO_AUDIO";

// True when arg is --no-audio (and the run is then silent).
bool TakeNoAudioOption(const char* arg);
