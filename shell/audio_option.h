// --no-audio: the run stays silent. The SIF plugin plays sound, so the choice
// reaches it through the environment variable it reads when a stream starts.
#pragma once

// The name the SIF plugin reads; any value but "0" turns its audio off.
constexpr const char* NO_AUDIO_VARIABLE_NAME = "ZORVAN_NO_AUDIO";

// --no-audio: this run is silent.
void SilenceAudio();
