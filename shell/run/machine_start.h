// Program start: the plugin loading of start-up and the machine
// initialisation steps run one per idle turn, shared by the GUI and the
// headless runner.
#pragma once

#include <string>

#include "base/types.h"

constexpr int ELF_PATH_SIZE = 1024;
constexpr int ZORVAN_VERSION_MAJOR = 0, ZORVAN_VERSION_MINOR = 7, ZORVAN_VERSION_RELEASE = 0;
constexpr int ZORVAN_LAST_INIT_STEP = 16;

extern char ElfToExecute[ELF_PATH_SIZE];
extern int zorvanInitState;  // next initialisation step (0..16)
extern int IsInitOK;         // failures since the last successful start (0 = all well)
extern int GSAlreadyLoad;    // 1 once a program was started (GS and input plugins open)
extern void* hWND;           // window-handle slot filled by GSopen, handed to PADopen

// "Zorvan 0.07.0": the main window's title and the first line of each start.
const char* ZorvanVersionText();

// The chosen program's file name without its folder ("" before any).
const char* ProgramFileName();
// "Zorvan 0.07.0 - int_arith.elf": the main window's title while a program is
// chosen; the bare version text before.
std::string ProgramWindowTitle();

// Steps 6 to 8 of start-up: load, report and initialise the GS, input and SIF
// plugins named in the configuration.
void LoadConfiguredPlugins();

// Chooses the program to start: false (and nothing changes) when the path
// does not fit the 1023-character buffer.
bool SetElfToExecute(const char* path);

// One initialisation step per call; step 16 hands over to the run loop.
bool ZorvanInitProc();
// Restarts the step sequence at step 0.
void RestartInitSequence();

// Releases the memory stores and the ELF tables.
void FreeAllMemory();

// Points the memory map's device entries at the devices (the GS plugin's
// entries are set by the plugin host when it loads).
void InstallDeviceEntries();

// Step 10: the processor reset.
void ResetProcessorForProgramStart();
