// Semaphore table upkeep outside the kernel calls themselves.
#pragma once

// Every semaphore free, every waiter queue empty (program start).
void ResetSemaphores();
