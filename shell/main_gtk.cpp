/*
 * Hands --headless lines to the headless runner; otherwise prints a message, exits 2.
 */
#include <cstdio>

#include "shell/headless.h"

int main(int argc, char** argv) {
    if (WantsHeadless(argc, argv)) return RunHeadless(argc, argv);
    std::fprintf(stderr, "zorvan: the windowed shell is not built yet; use --headless PROGRAM.elf\n");
    return 2;
}
