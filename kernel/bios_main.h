// Delivery of the guest's interrupt and DMA completion handlers.
#pragma once

// Runs the registered handlers of pending causes and channels.
void BiosUpdate();
