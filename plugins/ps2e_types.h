// What every PS2E plugin family shares: the key event record, the library
// queries and the way a plugin exports an entry. Each family's entries live in
// their own header beside this one (gs_entries.h, pad_entries.h,
// sif_entries.h, cdvd_entries.h), which the plugin and its host both include.
//
// Each entry is declared once, as a function type named <Entry>Entry; the
// host calls through <Entry>Fn, a pointer to that type, and a plugin's
// definitions meet the same type through the declarations each family
// header makes for the plugin side. A plugin whose entry drifts from the
// type no longer compiles ("conflicting declaration"), nor does a host call
// that passes the wrong arguments.
//
// The host's slots bear the PS2E names (GSinit, ...) themselves, so the host
// side (every target built on zorvan_core) defines ZORVAN_PLUGIN_HOST and sees
// only the types.
#pragma once

#include <cstdint>

// An entry a plugin exports: C linkage, visible outside the library.
#define PS2E_EXPORT extern "C" __attribute__((visibility("default")))

// PS2E key event: a Windows virtual-key code and the event type.
struct keyEvent {
    std::uint32_t key;
    std::uint32_t event;  // 0 none, 1 key press, 2 key release
};
constexpr std::uint32_t KEYPRESS = 1;
constexpr std::uint32_t KEYRELEASE = 2;

// Windows virtual-key codes the host reacts to.
constexpr std::uint32_t VK_TAB_CODE = 0x09;
constexpr std::uint32_t VK_ESCAPE_CODE = 0x1B;
constexpr std::uint32_t VK_F1_CODE = 0x70;
constexpr std::uint32_t VK_F2_CODE = 0x71;
constexpr std::uint32_t VK_F3_CODE = 0x72;
constexpr std::uint32_t VK_F6_CODE = 0x75;
constexpr std::uint32_t VK_F7_CODE = 0x76;
constexpr std::uint32_t VK_F8_CODE = 0x77;

// The library queries of the GS, pad and CDVD families.
extern "C" {
using PS2EgetLibTypeEntry = std::uint32_t();
using PS2EgetLibVersionEntry = std::uint32_t();  // bits 8-15 major, 0-7 minor (as printed)
using PS2EgetLibNameEntry = const char*();
}
using PS2EgetLibTypeFn = PS2EgetLibTypeEntry*;
using PS2EgetLibVersionFn = PS2EgetLibVersionEntry*;
using PS2EgetLibNameFn = PS2EgetLibNameEntry*;

#ifndef ZORVAN_PLUGIN_HOST
PS2E_EXPORT PS2EgetLibTypeEntry PS2EgetLibType;
PS2E_EXPORT PS2EgetLibVersionEntry PS2EgetLibVersion;
PS2E_EXPORT PS2EgetLibNameEntry PS2EgetLibName;
#endif

// Optional, of the GS and SIF plugins alike: the plugin's part of a save
// state, as bytes only it reads. A plugin without it makes saving refuse.
// SIZE answers the bytes a SAVE needs now; SAVE fills exactly size bytes at
// data; CHECK reads size bytes and answers whether LOAD would take them,
// changing nothing; LOAD takes bytes that passed CHECK. Every mode answers
// 0 when done, or a positive size for SIZE; -1 when refused, after giving the
// reason through the message callback (may be null) it is handed.
constexpr std::int32_t PLUGIN_STATE_SIZE = 0, PLUGIN_STATE_SAVE = 1, PLUGIN_STATE_CHECK = 2, PLUGIN_STATE_LOAD = 3;
extern "C" {
using PluginStateMessageFn = void (*)(const char* text);
using PluginFreezeStateEntry = std::int64_t(std::int32_t mode, std::uint8_t* data, std::uint64_t size,
                                            PluginStateMessageFn message);
}
using PluginFreezeStateFn = PluginFreezeStateEntry*;
