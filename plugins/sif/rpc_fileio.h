// State of the file service that outlives one call.
#pragma once

// Forgets the completion area and closes every file the guest left open.
void FileioReset();
