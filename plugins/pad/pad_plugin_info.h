// What the plugin says of itself.
#pragma once

#include <cstdint>

constexpr const char* TESSEL_LIB_NAME = "Tessel Pad Plugin";
constexpr int TESSEL_VERSION_MAJOR = 1, TESSEL_VERSION_MINOR = 0;
// PS2E library type of a pad plugin, and the pad interface version it speaks.
constexpr std::uint32_t PS2E_LT_PAD = 0x02;
constexpr std::uint32_t PS2E_PAD_VERSION = 0x0002;
// Only the first port has a pad.
constexpr std::uint32_t TESSEL_PADS = 1;
