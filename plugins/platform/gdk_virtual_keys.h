// Virtual-key codes of GDK key values, for the key-capture dialog: the same
// codes the GS plugin posts for the same keys. Used inside plugins/platform.
#pragma once

#include <cstdint>

// 0 when the key has no virtual-key code.
std::uint32_t VirtualKeyFromGdkKeyval(unsigned keyval);
