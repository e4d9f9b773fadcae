// The command-line options the window and the headless runner share:
// --interpreter, --no-audio, --audio-out FILE.wav, --cdvd IMAGE,
// --gdb [HOST:]PORT and --host DIR.
#pragma once

struct CommonOptions {
    const char* gdbEndpoint = nullptr;  // as given
    const char* hostFolder = nullptr;   // as given; the caller makes it absolute
    const char* audioOut = nullptr;     // as given; the caller makes it absolute
};

// When argv[i] is one of them, takes it and its value (i then names the
// value) and answers true; ok turns false, with a message, when the value is
// missing.
bool TakeCommonOption(int argc, char** argv, int& i, CommonOptions& options, bool& ok);
