// The VIF0 and VIF1 register windows.
#pragma once

void VIF0Update();
void VIF1Update();
