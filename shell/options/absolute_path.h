// Paths the user gave on the command line, made absolute against the folder
// the program was started from, before the working directory moves.
#pragma once

#include <string>

// An absolute path stays as it is (tidied); a relative one is joined to the
// current directory.
std::string AbsolutePath(const char* path);
