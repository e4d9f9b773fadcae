/* Waits for 3,000 vertical blanks: far more console time than an unpaced
 * run takes on any host, however loaded. */
#define FRAMES 3000
#include "sixty_frames.c"
